// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// A private D-Bus session bus (dbus-daemon), for as long as this lives: what a desktop session
// gives every program it starts. Not started where dbus-daemon is missing or cannot run;
// address() is then empty.
class SessionBus
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    QByteArray address() const { return m_address; }

private:
    long m_pid = -1;
    QByteArray m_address;
};
