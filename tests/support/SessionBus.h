// SPDX-License-Identifier: MIT
#pragma once

#include "ServerProcess.h"

// A private D-Bus session bus (dbus-daemon), for as long as this lives: what a desktop session
// gives every program it starts. Not started where dbus-daemon is missing or cannot run;
// address() is then empty.
class SessionBus
{
public:
    SessionBus();

    // For DBUS_SESSION_BUS_ADDRESS.
    QByteArray address() const { return m_daemon.readyLine(); }

private:
    ServerProcess m_daemon;
};
