// SPDX-License-Identifier: MIT
#include "IoError.h"

#include <cerrno>

namespace IoError {

QString message(int code)
{
    switch (code) {
    case FileNotFound:
        return QStringLiteral("File not found");
    case PathNotFound:
        return QStringLiteral("Invalid filename");
    case TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case AccessDenied:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

int windowsCode(int errnoValue, bool parentIsDirectory)
{
    switch (errnoValue) {
    case ENOENT:
        return parentIsDirectory ? FileNotFound : PathNotFound;
    case ENOTDIR:
        // Either the name itself is a file, or a level above it is.
        return parentIsDirectory ? NotADirectory : PathNotFound;
    case EACCES:
    case EPERM:
        return AccessDenied;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case ENOTEMPTY:
    case EEXIST:
        return DirectoryNotEmpty;
    case ENOMEM:
        return 8; // ERROR_NOT_ENOUGH_MEMORY
    case EROFS:
        return 19; // ERROR_WRITE_PROTECT
    case EBUSY:
        return 32; // ERROR_SHARING_VIOLATION
    case ENAMETOOLONG:
        return 206; // ERROR_FILENAME_EXCED_RANGE
    case EIO:
        return 1117; // ERROR_IO_DEVICE; left as 5 it would read "File access denied"
    default:
        return errnoValue;
    }
}

} // namespace IoError
