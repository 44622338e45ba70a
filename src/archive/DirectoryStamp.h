// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What tells a directory and its last change apart: which directory it is, and when an entry of
// it was last added, removed or renamed (times in ns since the epoch). On Windows the same fields
// hold the file index with the volume folded in, the change time and the last-write time.
struct DirectoryStamp
{
    quint64 inode = 0;
    qint64 changedNs = 0; // status change: moves with every change of an entry, never set by hand
    qint64 modifiedNs = 0;

    // Nothing when the path is not a directory that can be looked up.
    static std::optional<DirectoryStamp> of(const QString& directory);

    friend bool operator==(const DirectoryStamp&, const DirectoryStamp&) = default;
};

// The real time, in ns since the epoch: what file system times are compared with.
qint64 realTimeNs();
