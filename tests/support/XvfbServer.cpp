// SPDX-License-Identifier: MIT
#include "XvfbServer.h"

// The server writes its display number once it accepts clients.
XvfbServer::XvfbServer(const char* screen)
    : m_server([screen](int fd) -> std::vector<std::string> {
          return {"Xvfb", "-displayfd", std::to_string(fd), "-nolisten", "tcp", "-screen",
                  "0",    screen};
      })
{
}

QByteArray XvfbServer::display() const
{
    const QByteArray number = m_server.readyLine();
    return number.isEmpty() ? number : ':' + number;
}
