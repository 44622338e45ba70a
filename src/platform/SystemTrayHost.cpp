// SPDX-License-Identifier: MIT
#include "SystemTrayHost.h"

#include <QTimer>

namespace {
constexpr int WatchIntervalMs = 2000;
}

SystemTrayHost::SystemTrayHost(QObject* parent)
    : TrayHost(parent), m_icon(new QSystemTrayIcon(this)), m_watch(new QTimer(this)),
      m_wasAvailable(isAvailable())
{
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayHost::activated);
    connect(m_watch, &QTimer::timeout, this, &SystemTrayHost::watch);
    m_watch->start(WatchIntervalMs);
}

bool SystemTrayHost::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool SystemTrayHost::showIcon(const QIcon& icon, const QString& tip)
{
    if (!isAvailable())
        return false;
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    // A hide first makes Qt dock the icon afresh in an area that was re-created.
    m_icon->hide();
    m_icon->show();
    return m_icon->isVisible();
}

void SystemTrayHost::hideIcon()
{
    m_icon->hide();
}

void SystemTrayHost::setTip(const QString& tip)
{
    m_icon->setToolTip(tip);
}

void SystemTrayHost::setContextMenu(QMenu* menu)
{
    m_icon->setContextMenu(menu);
}

void SystemTrayHost::watch()
{
    const bool available = isAvailable();
    if (available && !m_wasAvailable)
        Q_EMIT availableAgain();
    m_wasAvailable = available;
}
