// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"

// The About window; its title is the main window's title at creation.
class TForm3 : public SecondaryWindow
{
    Q_OBJECT

  public:
    TForm3(const QString& mainTitle, QWidget* owner);
};
