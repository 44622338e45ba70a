// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QIcon>

namespace ProgramLook {

// Tahoma 8 pt where installed, otherwise an 11-pixel sans, so that the fixed layout fits.
QFont windowFont();
// A bust with a green plus sign: the program's icon in several sizes, and the list's picture at
// 16 x 16. Drawn when a size is first shown.
QIcon programIcon();

} // namespace ProgramLook
