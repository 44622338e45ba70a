// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The input/output error of a failed file-system call, numbered by the Windows error codes the
// program has always reported, whatever the platform: on Windows the call's own GetLastError(),
// elsewhere what windowsCode() makes of errno.
namespace IoError {

inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3; // shown as "Invalid filename"
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int DirectoryNotEmpty = 145;
inline constexpr int NotADirectory = 267;

// The text of the error box for a code: "File not found", ..., or "I/O error N".
QString message(int code);

// The Windows code for an errno left by a call on a path. parentIsDirectory tells whether the
// directory holding the path's last name exists, which is what tells a missing name (2) from
// a missing path (3). An errno without a Windows counterpart is returned as it is.
int windowsCode(int errnoValue, bool parentIsDirectory);

} // namespace IoError
