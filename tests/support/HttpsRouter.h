// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"
#include "NginxServer.h"
#include "RouterConnection.h"
#include "TestCertificate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// A router's web server over HTTPS on loopback: nginx presenting a self-signed certificate made
// with openssl, serving a GIF for every graph of its queues and their index at "/graphs/". A
// second certificate, with a key of its own, stands for an impostor on the path.
class HttpsRouter
{
public:
    // Serves the queues with the first key. False where nginx or openssl is missing or fails;
    // skipReason() says which.
    bool start(const QList<QByteArray>& queues);
    QString skipReason() const { return m_skipReason; }
    // The same node, now presenting the second key.
    bool presentSecondKey();

    QByteArray node() const { return m_nginx.node(); }
    const TestCertificate& firstKey() const { return *m_first; }
    const TestCertificate& secondKey() const { return *m_second; }
    // The node with the first key pinned: what trusting the router gives.
    RouterConnection trusted() const { return {node(), m_first->pinnedKey}; }
    // The requests served so far (NginxServer::requests()).
    QByteArrayList requests() const { return m_nginx.requests(); }

    // What the router serves for a graph: a GIF that names it.
    static QByteArray graph(const QByteArray& queue, GraphPeriod period);

private:
    bool skip(const QString& reason);

    QTemporaryDir m_keys;
    NginxServer m_nginx;
    std::optional<TestCertificate> m_first;
    std::optional<TestCertificate> m_second;
    QString m_skipReason;
};
