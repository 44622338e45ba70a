// SPDX-License-Identifier: MIT
#pragma once

#include <QSaveFile>
#include <memory>
#include <vector>

// A queue's graphs, each written whole but not yet committed, held until the queue ends. Creating
// a file right after a flush to disk is costly on journalling file systems, so the queue's files
// are all created first and flushed together at its end. Files not committed are dropped, leaving
// nothing behind.
class PendingGraphFiles final
{
public:
    void add(std::unique_ptr<QSaveFile> file);
    // Commits the files in the order they were added, up to the first that fails; that one and
    // those after it are dropped. Returns how many were committed; afterwards none is held.
    std::size_t commit();
    std::size_t size() const { return m_files.size(); }

private:
    std::vector<std::unique_ptr<QSaveFile>> m_files;
};
