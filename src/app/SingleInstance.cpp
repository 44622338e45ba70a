// SPDX-License-Identifier: MIT
#include "SingleInstance.h"

#include "DirectoryLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace {

constexpr int ConnectAttempts = 20;
constexpr int ConnectWaitMs = 250;
const QByteArray ComeForward = "come-forward\n";

// One name per directory, however it was reached.
QString serverNameFor(const QString& directory)
{
    const QString path = QDir(directory).canonicalPath();
    return QStringLiteral("velmora-quorvex-") +
           QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(24));
}

} // namespace

SingleInstance::SingleInstance(const QString& directory, DirectoryLock& lock, QObject* parent)
    : QObject(parent), m_serverName(serverNameFor(directory)), m_lock(lock)
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(ComeForward))
                    Q_EMIT activationRequested();
            });
        }
    });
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

// The socket a killed program left behind is ours to replace: the lock says so. Without the
// socket the program still runs; a second start then only ends.
void SingleInstance::listen()
{
    QLocalServer::removeServer(m_serverName);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_serverName))
        qWarning("velmora-quorvex: %s", qPrintable(m_server.errorString()));
}

// The running program may have the lock and not yet listen: it is asked for a little while.
void SingleInstance::askRunningToComeForward() const
{
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(ConnectWaitMs)) {
            socket.write(ComeForward);
            socket.waitForBytesWritten(ConnectWaitMs);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(ConnectWaitMs);
    }
}
