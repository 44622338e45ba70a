// SPDX-License-Identifier: MIT
#include "TForm3.h"

TForm3::TForm3(const QString& mainTitle, QWidget* owner)
    : SecondaryWindow(mainTitle, QSize(366, 214), owner)
{
}
