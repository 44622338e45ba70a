// SPDX-License-Identifier: MIT
#include "FakeTrayHost.h"

#include <QIcon>

bool FakeTrayHost::showIcon(const QIcon& icon, const QString& tip)
{
    if (!m_available || m_refuse)
        return false;
    // Showing while one is shown counts as a second icon: the program must never do that.
    ++m_icons;
    m_mostIcons = qMax(m_mostIcons, m_icons);
    m_tip = tip;
    m_hasPicture = !icon.isNull();
    return true;
}

void FakeTrayHost::hideIcon()
{
    ++m_hideCalls;
    m_icons = 0;
}

void FakeTrayHost::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    if (available)
        Q_EMIT availableAgain();
    else
        m_icons = 0;
}
