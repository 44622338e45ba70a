// SPDX-License-Identifier: MIT
#include "TestPlatform.h"

#include <QProcess>
#include <cstdlib>
#include <direct.h>
#include <io.h>
#include <windows.h>

// QProcess::kill() ends a process with this code, and QProcess reads it back as a crash.
constexpr UINT KilledExitCode = 0xf291;

void endAbruptly()
{
    ::TerminateProcess(::GetCurrentProcess(), KilledExitCode);
    std::abort(); // not reached: a process that terminates itself does not return
}

// Windows flushes files, not file systems; _commit() is FlushFileBuffers on the file.
int flushFileSystem(int descriptor)
{
    return ::_commit(descriptor);
}

int makeDirectoryNamed(const QByteArray& path)
{
    return ::_mkdir(path.constData());
}

void startShortLivedProcess(QProcess& process)
{
    process.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit 0")});
}
