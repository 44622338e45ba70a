// SPDX-License-Identifier: MIT
#include "StartDirectory.h"

#include <filesystem>

std::error_code enterStartDirectory(const QByteArray& directory)
{
    std::error_code error;
    // A directory that is there already, or that cannot be made, is told by the entering.
    std::filesystem::create_directory(directory.constData(), error);
    std::filesystem::current_path(directory.constData(), error);
    return error;
}
