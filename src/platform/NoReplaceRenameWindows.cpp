// SPDX-License-Identifier: MIT
#include "NoReplaceRename.h"

#include <QDir>
#include <windows.h>

namespace NoReplaceRename {

// Without MOVEFILE_REPLACE_EXISTING the system itself refuses a name that is taken.
Result rename(const QString& from, const QString& to, QString* reason)
{
    if (::MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                      reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()), 0))
        return Result::Renamed;
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return Result::TargetExists;
    if (reason)
        *reason = qt_error_string(int(code));
    return Result::Failed;
}

} // namespace NoReplaceRename
