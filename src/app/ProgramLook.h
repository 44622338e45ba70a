// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace ProgramLook {

// Tahoma 8 pt where installed, otherwise an 11-pixel sans, so that the fixed layout fits.
QFont windowFont();
// The list's picture: a bust with a green plus sign, 16 x 16.
QPixmap queuePicture();
// The program's icon in several sizes.
QIcon programIcon();

} // namespace ProgramLook
