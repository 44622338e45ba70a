// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"

// The configuration window.
class TForm4 : public SecondaryWindow
{
    Q_OBJECT

  public:
    explicit TForm4(QWidget* owner);
};
