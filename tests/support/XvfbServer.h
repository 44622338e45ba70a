// SPDX-License-Identifier: MIT
#pragma once

#include "ServerProcess.h"

// A private X server (Xvfb) on a display number it picks itself, for as long as this lives.
// Not started where Xvfb is missing or cannot run; display() is then empty.
class XvfbServer
{
public:
    explicit XvfbServer(const char* screen = "1280x800x24");

    // ":N", for DISPLAY.
    QByteArray display() const;

private:
    ServerProcess m_server;
};
