// SPDX-License-Identifier: MIT
#pragma once

#include "TestPlatform.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>

// The lock file a holder leaves when it is killed or the power is cut: it names a process that
// is gone, and was written an hour ago. False when none could be written.
inline bool writeLeftoverLock(const QString& path, const QByteArray& program)
{
    QProcess gone;
    startShortLivedProcess(gone);
    if (!gone.waitForStarted())
        return false;
    const qint64 pid = gone.processId();
    if (!gone.waitForFinished())
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QByteArray::number(pid) + '\n' + program + "\n\n") > 0 && file.flush() &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                            QFileDevice::FileModificationTime);
}
