// SPDX-License-Identifier: MIT
#include "DurableFiles.h"

#include <io.h>

// _commit() is FlushFileBuffers() on the descriptor's handle: that file's data, written through
// to the disk.
int DurableFiles::systemFlush(int descriptor)
{
    return ::_commit(descriptor);
}

// The renames are made with MOVEFILE_WRITE_THROUGH: each is on disk when it returns.
void DurableFiles::flushRenames() {}

// Each file is a flush of its own.
DurableFiles::Key DurableFiles::keyOf(int descriptor)
{
    return Key(descriptor);
}

// The file's own descriptor: nothing is flushed once the renames begin, which close the files
// (Windows renames no file that is open).
int DurableFiles::hold(int descriptor)
{
    return descriptor;
}

void DurableFiles::release(int) {}
