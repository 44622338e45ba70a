// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// A private X server (Xvfb) on a display number it picks itself, for as long as this lives.
// Not started where Xvfb is missing or cannot run; display() is then empty.
class XvfbServer
{
public:
    explicit XvfbServer(const char* screen = "1280x800x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", for DISPLAY.
    QByteArray display() const { return m_display; }

private:
    long m_pid = -1;
    QByteArray m_display;
};
