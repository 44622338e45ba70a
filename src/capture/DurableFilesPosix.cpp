// SPDX-License-Identifier: MIT
#include "DurableFiles.h"

#include <sys/stat.h>
#include <unistd.h>

// syncfs() writes back a file system's data and commits its journal once, with one flush of the
// device: for a batch of small files far cheaper than fdatasync() on each, which flushes the
// device every time. It reports write-back errors since the file was opened (Linux 5.8).
int DurableFiles::systemFlush(int descriptor)
{
    return ::syncfs(descriptor);
}

// The renames, and any directory made for the files, are the file system's metadata, which
// syncfs() writes back as well.
void DurableFiles::flushRenames()
{
    flushTargets();
}

DurableFiles::Key DurableFiles::keyOf(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 ? Key(status.st_dev) : Key(0);
}

// A file of the batch may be closed (discarded) before the flush after the renames.
int DurableFiles::hold(int descriptor)
{
    return ::dup(descriptor);
}

void DurableFiles::release(int descriptor)
{
    ::close(descriptor);
}
