// SPDX-License-Identifier: MIT
#include "SessionBus.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#endif

SessionBus::SessionBus()
{
#ifdef Q_OS_UNIX
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        // Its complaints about resource limits it may not raise are of no interest here.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        const std::string fd = "--print-address=" + std::to_string(ready[1]);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", fd.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    m_pid = pid;
    // The daemon writes its address once it accepts clients.
    char c;
    while (::read(ready[0], &c, 1) == 1 && c != '\n')
        m_address += c;
    ::close(ready[0]);
#endif
}

SessionBus::~SessionBus()
{
#ifdef Q_OS_UNIX
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        ::waitpid(pid_t(m_pid), nullptr, 0);
    }
#endif
}
