// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Renames a file without ever replacing one that already has the new name, even when another
// program creates that name at the same moment.
namespace NoReplaceRename {

enum class Result
{
    Renamed,
    TargetExists,
    Failed, // reason holds the system's description
};

Result rename(const QString& from, const QString& to, QString* reason);

} // namespace NoReplaceRename
