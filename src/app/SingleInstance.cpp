// SPDX-License-Identifier: MIT
#include "SingleInstance.h"

#include "DirectoryLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int RequestAttempts = 20;
constexpr int RequestWaitMs = 250;
const QByteArray ComeForward = "come-forward\n";

// One name per directory, however it was reached.
QString requestPathFor(const QString& directory)
{
    const QString path = QDir(directory).canonicalPath();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/velmora-quorvex-") + hash;
}

} // namespace

SingleInstance::SingleInstance(const QString& directory, DirectoryLock& lock, QObject* parent)
    : QObject(parent), m_requestPath(requestPathFor(directory)), m_lock(lock)
{
    connect(&m_requests, &QFileSystemWatcher::fileChanged, this, &SingleInstance::takeRequests);
}

SingleInstance::~SingleInstance()
{
    if (!m_requests.files().isEmpty())
        QFile::remove(m_requestPath);
}

SingleInstance::Claim SingleInstance::claim()
{
    switch (m_lock.take()) {
    case DirectoryLock::Claim::Held:
        listen();
        return Claim::Held;
    case DirectoryLock::Claim::HeldElsewhere:
        askRunningToComeForward();
        return Claim::HandedOver;
    case DirectoryLock::Claim::Unavailable:
        break;
    }
    return Claim::Unlocked;
}

// The file a killed program left behind is ours to replace: the lock says so. It is made anew in
// the user's own runtime directory. Without it the program still runs; a second start then only
// ends.
void SingleInstance::listen()
{
    QFile::remove(m_requestPath);
    QFile requests(m_requestPath);
    if (!requests.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qWarning("velmora-quorvex: %s", qPrintable(requests.errorString()));
        return;
    }
    if (!m_requests.addPath(m_requestPath)) {
        qWarning("velmora-quorvex: %s cannot be watched", qPrintable(m_requestPath));
        return;
    }
    takeRequests(); // one written before the watch began
}

void SingleInstance::takeRequests()
{
    QFile requests(m_requestPath);
    if (!requests.exists()) {
        listen(); // removed by a cleaner of the runtime directory
        return;
    }
    if (requests.size() == 0 || !requests.resize(0))
        return;
    Q_EMIT activationRequested();
}

// The running program may have the lock and not yet its request file: it is asked for a while.
void SingleInstance::askRunningToComeForward() const
{
    for (int attempt = 0; attempt < RequestAttempts; ++attempt) {
        QFile requests(m_requestPath);
        if (requests.open(QIODevice::Append | QIODevice::ExistingOnly)) {
            requests.write(ComeForward);
            return;
        }
        QThread::msleep(RequestWaitMs);
    }
}
