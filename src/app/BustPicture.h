// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

// The program's picture: a bust with a green plus sign, drawn side x side pixels.
QImage drawBust(int side);
