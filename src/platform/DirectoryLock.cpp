// SPDX-License-Identifier: MIT
#include "DirectoryLock.h"

#include <QFileInfo>
#include <QThread>

DirectoryLock::DirectoryLock(const QString& path) : m_lock(path)
{
    // Only a holder that is gone makes the lock stale: a holder may run for weeks.
    m_lock.setStaleLockTime(0);
}

void DirectoryLock::takeAhead(std::function<void()> whenTried)
{
    m_takingAhead = std::jthread(takeAheadTask(std::move(whenTried)));
}

std::function<void()> DirectoryLock::takeAheadTask(std::function<void()> whenTried)
{
    // Qt takes the first thread that touches it for its main thread, for good: the caller's, the
    // thread of main() at start-up, before the one that runs the task makes a file object.
    QThread::currentThread();
    m_tookAhead = m_triedAhead.get_future().share();
    return [this, whenTried = std::move(whenTried)] {
        tryTake();
        const Claim claimed = claim();
        if (whenTried)
            whenTried();
        m_triedAhead.set_value(claimed);
    };
}

DirectoryLock::Claim DirectoryLock::tookAhead() const
{
    return m_tookAhead.valid() ? m_tookAhead.get() : Claim::Unavailable;
}

void DirectoryLock::waitForTakeAhead() const
{
    if (m_tookAhead.valid())
        m_tookAhead.wait();
}

DirectoryLock::Claim DirectoryLock::take()
{
    waitForTakeAhead();
    if (!m_lock.isLocked())
        tryTake();
    return claim();
}

// A lock file found where the lock is free was left by a holder that is gone: Qt replaces it.
// One that its holder removed in between is taken for left over too, which only costs a look.
void DirectoryLock::tryTake()
{
    const bool present = QFileInfo::exists(m_lock.fileName());
    if (m_lock.tryLock(0) && present)
        m_replacedLeftoverAt = QFileInfo(m_lock.fileName()).lastModified();
}

DirectoryLock::Claim DirectoryLock::claim() const
{
    if (m_lock.isLocked())
        return Claim::Held;
    return m_lock.error() == QLockFile::LockFailedError ? Claim::HeldElsewhere : Claim::Unavailable;
}

bool DirectoryLock::isHeld() const
{
    waitForTakeAhead();
    return m_lock.isLocked();
}

QString DirectoryLock::holder() const
{
    waitForTakeAhead();
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return {};
    return QStringLiteral("%1, pid %2").arg(program).arg(pid);
}

QDateTime DirectoryLock::replacedLeftoverAt() const
{
    waitForTakeAhead();
    return m_replacedLeftoverAt;
}

QString DirectoryLock::errorString() const
{
    waitForTakeAhead();
    switch (m_lock.error()) {
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        return {};
    case QLockFile::PermissionError:
        return QStringLiteral("sin permiso para crear %1").arg(m_lock.fileName());
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("no se pudo crear %1").arg(m_lock.fileName());
}
