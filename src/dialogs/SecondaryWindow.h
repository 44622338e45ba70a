// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// A fixed-size tool window owned by the main window: centred the first time it is shown,
// hidden (never destroyed) when the user closes it.
class SecondaryWindow : public QWidget
{
    Q_OBJECT

public:
    SecondaryWindow(const QString& title, QSize clientSize, QWidget* owner);

    // Shows the window, or brings it to the front when it is already shown.
    void showInFront();

private:
    bool m_placed = false;
};
