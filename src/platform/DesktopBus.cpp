// SPDX-License-Identifier: MIT
#include "DesktopBus.h"

#ifdef VQ_HAVE_DBUS
#include <QDBusConnection>
#endif

namespace DesktopBus {

std::jthread connectAhead()
{
#ifdef VQ_HAVE_DBUS
    // The connection is Qt's one to the session bus, shared by every later caller.
    return std::jthread([] { QDBusConnection::sessionBus(); });
#else
    return {};
#endif
}

} // namespace DesktopBus
