// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"

// The add-queue window.
class TForm2 : public SecondaryWindow
{
    Q_OBJECT

  public:
    explicit TForm2(QWidget* owner);
};
