// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>

// Paths for the wide Win32 calls, made as Qt makes its own: an absolute path cleaned, with
// backslashes and "\\?\" before it, so that MAX_PATH does not stop a long queue name and a
// directory Qt made is found under the same name.
namespace WindowsPath {

// A relative path is left relative (and within MAX_PATH): "\\?\" takes only absolute ones.
std::wstring of(const QString& path);

} // namespace WindowsPath
