// SPDX-License-Identifier: MIT
#pragma once

#include "TrayHost.h"

#include <QString>

// A notification area that the test switches on and off, and that counts the icons in it.
class FakeTrayHost final : public TrayHost
{
public:
    bool isAvailable() const override { return m_available; }
    bool showIcon(const QIcon& icon, const QString& tip) override;
    void hideIcon() override;
    void setTip(const QString& tip) override { m_tip = tip; }
    void setContextMenu(QMenu* menu) override { m_menu = menu; }

    // Going away loses the icon, as a host that ends takes its icons with it; coming back
    // raises availableAgain.
    void setAvailable(bool available);
    // An area that is there but does not take the icon.
    void refuseIcons() { m_refuse = true; }

    int icons() const { return m_icons; }
    int mostIcons() const { return m_mostIcons; }
    int hideCalls() const { return m_hideCalls; }
    QString tip() const { return m_tip; }
    bool hasIconPicture() const { return m_hasPicture; }
    QMenu* menu() const { return m_menu; }

private:
    bool m_available = true;
    bool m_refuse = false;
    int m_icons = 0;
    int m_mostIcons = 0;
    int m_hideCalls = 0;
    bool m_hasPicture = false;
    QString m_tip;
    QMenu* m_menu = nullptr;
};
