// SPDX-License-Identifier: MIT
#include "XvfbServer.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#endif

XvfbServer::XvfbServer(const char* screen)
{
#ifdef Q_OS_UNIX
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 screen, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    m_pid = pid;
    // The server writes its display number once it accepts clients.
    char c;
    QByteArray number;
    while (::read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ready[0]);
    if (!number.isEmpty())
        m_display = ':' + number;
#else
    Q_UNUSED(screen);
#endif
}

XvfbServer::~XvfbServer()
{
#ifdef Q_OS_UNIX
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        ::waitpid(pid_t(m_pid), nullptr, 0);
    }
#endif
}
