// SPDX-License-Identifier: MIT
#include "DirectoryRemoval.h"

#include "IoError.h"
#include "WindowsPath.h"

#include <QFile>
#include <windows.h>

// The codes IoError names are Windows' own: RemoveDirectoryW's are given as they come.
static_assert(IoError::FileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(IoError::PathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(IoError::TooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES);
static_assert(IoError::AccessDenied == ERROR_ACCESS_DENIED);
static_assert(IoError::DirectoryNotEmpty == ERROR_DIR_NOT_EMPTY);
static_assert(IoError::NotADirectory == ERROR_DIRECTORY);

int removeEmptyDirectory(const QByteArray& path)
{
    // The bytes become the name that QFile::decodeName() gave the directory when it was made.
    if (RemoveDirectoryW(WindowsPath::of(QFile::decodeName(path)).c_str()))
        return 0;
    return int(GetLastError());
}
