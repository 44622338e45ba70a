// SPDX-License-Identifier: MIT
#include "SecondaryWindow.h"

#include <QScreen>

SecondaryWindow::SecondaryWindow(const QString& title, QSize clientSize, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(title);
    setFixedSize(clientSize);
}

void SecondaryWindow::showInFront()
{
    if (!m_placed) {
        const QRect screenArea = screen()->availableGeometry();
        move(screenArea.center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}
