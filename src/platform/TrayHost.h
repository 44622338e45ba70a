// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QIcon;
class QMenu;

// The desktop's notification area, holding at most one icon of the program. Tests stand in
// for it.
class TrayHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    // Shows the icon, or shows it again where it was lost; false when no area took it.
    virtual bool showIcon(const QIcon& icon, const QString& tip) = 0;
    virtual void hideIcon() = 0;
    // The icon's tip, now and when it is next shown.
    virtual void setTip(const QString& tip) = 0;
    // The menu that the area opens on the icon's context button.
    virtual void setContextMenu(QMenu* menu) = 0;

Q_SIGNALS:
    // The area came back, for example after its host was restarted.
    void availableAgain();
    // A click on the icon, as the area reports it; the context menu opens by itself.
    void activated(QSystemTrayIcon::ActivationReason reason);
};
