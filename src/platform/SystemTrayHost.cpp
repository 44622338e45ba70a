// SPDX-License-Identifier: MIT
#include "SystemTrayHost.h"

#include <QTimer>

namespace {
constexpr int WatchIntervalMs = 2000;
}

// Neither the icon nor the first look at the area is needed before the window is shown: both
// wait until the program runs.
SystemTrayHost::SystemTrayHost(QObject* parent) : TrayHost(parent), m_watch(new QTimer(this))
{
    connect(m_watch, &QTimer::timeout, this, &SystemTrayHost::watch);
    m_watch->start(WatchIntervalMs);
    QTimer::singleShot(0, this, [this] { m_wasAvailable = isAvailable(); });
}

QSystemTrayIcon& SystemTrayHost::icon()
{
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, &TrayHost::activated);
    }
    return *m_icon;
}

bool SystemTrayHost::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool SystemTrayHost::showIcon(const QIcon& icon, const QString& tip)
{
    if (!isAvailable())
        return false;
    QSystemTrayIcon& shown = this->icon();
    shown.setIcon(icon);
    shown.setToolTip(tip);
    // A hide first makes Qt dock the icon afresh in an area that was re-created.
    shown.hide();
    shown.show();
    return shown.isVisible();
}

void SystemTrayHost::hideIcon()
{
    if (m_icon)
        m_icon->hide();
}

// An icon not made yet takes its tip when first shown.
void SystemTrayHost::setTip(const QString& tip)
{
    if (m_icon)
        m_icon->setToolTip(tip);
}

void SystemTrayHost::setContextMenu(QMenu* menu)
{
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void SystemTrayHost::watch()
{
    const bool available = isAvailable();
    if (available && !m_wasAvailable)
        Q_EMIT availableAgain();
    m_wasAvailable = available;
}
