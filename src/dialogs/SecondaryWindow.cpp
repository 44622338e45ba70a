// SPDX-License-Identifier: MIT
#include "SecondaryWindow.h"

#include <QScreen>
#include <QWindow>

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
    const bool owned = ownerShown();
    setOwnedType(owned);
    if (!m_placed) {
        const QRect screenArea = screen()->availableGeometry();
        move(screenArea.center() - rect().center());
        m_placed = true;
    }
    show();
    // Qt links a window to its parent widget's whenever it makes the native window anew.
    linkToOwner(owned);
    raise();
    activateWindow();
}

void SecondaryWindow::followOwner()
{
    const bool owned = ownerShown();
    setOwnedType(owned);
    linkToOwner(owned);
}

bool SecondaryWindow::ownerShown() const
{
    return parentWidget() != nullptr && parentWidget()->isVisible();
}

// The window system's transient link is given to dialog-type windows only (X11 sets
// WM_TRANSIENT_FOR for them alone); the title bar's hints stay as they are.
void SecondaryWindow::setOwnedType(bool owned)
{
    const Qt::WindowType type = owned ? Qt::Dialog : Qt::Window;
    if (windowType() == type)
        return;
    const bool shown = isVisible();
    const QPoint where = pos();
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | type); // hides the window
    move(where);
    if (shown)
        show();
}

void SecondaryWindow::linkToOwner(bool owned)
{
    if (QWindow* window = windowHandle())
        window->setTransientParent(owned ? parentWidget()->window()->windowHandle() : nullptr);
}
