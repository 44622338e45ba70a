// SPDX-License-Identifier: MIT
#include "DurableFiles.h"

#include "ErrorText.h"

#include <cerrno>

DurableFiles::~DurableFiles()
{
    for (const Target& target : std::as_const(m_targets))
        release(target.descriptor);
}

void DurableFiles::add(int descriptor)
{
    const Key key = keyOf(descriptor);
    if (!m_targets.contains(key))
        m_targets.insert(key, {hold(descriptor), {}});
}

void DurableFiles::flushData()
{
    flushTargets();
}

QString DurableFiles::errorOf(int descriptor) const
{
    return m_targets.value(keyOf(descriptor)).error;
}

// A target that failed once is not flushed again: its error stands for its files.
void DurableFiles::flushTargets()
{
    for (Target& target : m_targets) {
        if (target.error.isEmpty() && m_flush(target.descriptor) != 0)
            target.error = ErrorText::systemDescription(errno);
    }
}
