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

    // While the owner is shown this window belongs to it at the window system (no taskbar
    // entry of its own); while the owner is hidden it stands alone, so it can still be reached.
    void followOwner();

private:
    bool ownerShown() const;
    void setOwnedType(bool owned);
    void linkToOwner(bool owned);

    bool m_placed = false;
};
