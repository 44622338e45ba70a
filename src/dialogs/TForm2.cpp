// SPDX-License-Identifier: MIT
#include "TForm2.h"

TForm2::TForm2(QWidget* owner)
    : SecondaryWindow(QStringLiteral("Agregar Cliente"), QSize(225, 233), owner)
{
}
