// SPDX-License-Identifier: MIT
#pragma once

#include "TrayHost.h"

class QSystemTrayIcon;
class QMenu;
class QTimer;

// The desktop's notification area through QSystemTrayIcon. Qt reports no return of the area,
// so its presence is looked at every few seconds.
class SystemTrayHost final : public TrayHost
{
    Q_OBJECT

public:
    explicit SystemTrayHost(QObject* parent = nullptr);

    bool isAvailable() const override;
    bool showIcon(const QIcon& icon, const QString& tip) override;
    void hideIcon() override;
    void setTip(const QString& tip) override;
    void setContextMenu(QMenu* menu) override;

private:
    void watch();
    QSystemTrayIcon& icon();

    QSystemTrayIcon* m_icon = nullptr; // made when first shown
    QMenu* m_menu = nullptr;
    QTimer* m_watch = nullptr;
    bool m_wasAvailable = false;
};
