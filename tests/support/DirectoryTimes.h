// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// A directory's last-write time in ns since the epoch, read and set as a user's tool would,
// apart from the program's own DirectoryStamp. Times are kept to what the file system holds.
std::optional<qint64> modifiedNsOf(const QString& directory);
bool setModifiedNs(const QString& directory, qint64 ns);
