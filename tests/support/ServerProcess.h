// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <functional>
#include <string>
#include <vector>

// A server program that runs for as long as this lives and says it is ready with one line,
// written to a descriptor it is given on its command line.
class ServerProcess
{
public:
    // commandFor(fd): the program and its arguments, told to write its ready line to fd.
    using Command = std::function<std::vector<std::string>(int fd)>;
    enum class Errors
    {
        Shown,
        Silenced
    };

    explicit ServerProcess(const Command& commandFor, Errors errors = Errors::Shown);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Empty where the program is missing or could not start.
    QByteArray readyLine() const { return m_readyLine; }

private:
    long m_pid = -1;
    QByteArray m_readyLine;
};
