// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <functional>

// Makes a batch of written files last before they are renamed into place, and the renames
// after: their data on disk first, then the names. What one flush covers depends on the system
// (a file per platform): Linux's syncfs() writes back a whole file system, data and renames,
// once for all its files; Windows flushes each file's data on its own, and its renames write
// through (MoveFileEx) with nothing to flush after them.
class DurableFiles final
{
public:
    // Writes back what a flush of the open descriptor covers: 0, or -1 with errno set.
    using Flush = std::function<int(int descriptor)>;
    // The system's: ::syncfs() (the descriptor's file system) or ::_commit() (its file).
    static int systemFlush(int descriptor);

    explicit DurableFiles(Flush flush) : m_flush(std::move(flush)) {}
    ~DurableFiles();
    DurableFiles(const DurableFiles&) = delete;
    DurableFiles& operator=(const DurableFiles&) = delete;

    // A file of the batch, open, before flushData().
    void add(int descriptor);
    // Writes back the data of every file added.
    void flushData();
    // Why the open file's data may not be on disk; empty when it is.
    QString errorOf(int descriptor) const;
    // Writes back the renames made since flushData().
    void flushRenames();

private:
    using Key = quint64;
    struct Target
    {
        int descriptor; // what is flushed
        QString error;
    };

    // The system's part: the same key for the files that one flush covers; a descriptor to
    // flush that stays open for flushRenames(), and its release.
    static Key keyOf(int descriptor);
    static int hold(int descriptor);
    static void release(int descriptor);

    void flushTargets();

    Flush m_flush;
    QHash<Key, Target> m_targets;
};
