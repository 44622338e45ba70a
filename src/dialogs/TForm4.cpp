// SPDX-License-Identifier: MIT
#include "TForm4.h"

TForm4::TForm4(QWidget* owner)
    : SecondaryWindow(QStringLiteral("Configuración..."), QSize(225, 257), owner)
{
}
