// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <system_error>

// Enters the directory the program is started for (velmora-quorvex DIRECTORY, bytes as the file
// system takes them). On Windows a missing one is made first, its last level only: the Start
// menu's shortcut names the user's data folder, made at the first start, and a shortcut cannot
// make it as the Linux menu entry's shell line does.
std::error_code enterStartDirectory(const QByteArray& directory);
