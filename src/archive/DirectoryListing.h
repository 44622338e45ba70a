// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <string_view>

// The names of a directory's entries that are not directories, read in one listing: nothing is
// opened or looked up per entry (where the listing cannot tell a directory, the entry is
// looked up only if accept() wants its name). A name is the bytes the file system holds; on
// Windows, where names are UTF-16, the bytes QFile::encodeName() makes of it.
namespace DirectoryListing {

// False, with the system's reason in *error, when the directory cannot be read.
bool forEachFile(const QString& directory, const std::function<bool(std::string_view)>& accept,
                 const std::function<void(std::string_view)>& take, QString* error);

} // namespace DirectoryListing
