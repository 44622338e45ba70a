// SPDX-License-Identifier: MIT
#include "SessionBus.h"

// The daemon writes its address once it accepts clients. Its complaints about resource limits
// it may not raise are of no interest here.
SessionBus::SessionBus()
    : m_daemon(
          [](int fd) -> std::vector<std::string> {
              return {"dbus-daemon", "--session", "--nofork",
                      "--print-address=" + std::to_string(fd)};
          },
          ServerProcess::Errors::Silenced)
{
}
