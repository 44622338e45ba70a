// SPDX-License-Identifier: MIT
#pragma once

#include "HttpResponseParser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;
class QUrl;

// Fetches http addresses with GET, one at a time, on the event loop. The connection is kept for
// the next request to the same host and port while the server allows it; when the server turns
// out to have closed it before answering, the request goes once more on a new connection.
class HttpGetConnection final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTransferTimeoutMs = 15000;

    explicit HttpGetConnection(QObject* parent = nullptr);
    ~HttpGetConnection() override;

    // A request that makes no progress for this long fails.
    void setTransferTimeout(int ms) { m_timeout.setInterval(ms); }

    // Sends a GET for url. False, and nothing sent, while a request runs or when url is not an
    // http address with a host. The signals follow from the event loop, never from inside get();
    // a receiver may call abort() from any of them, and get() from finished().
    bool get(const QUrl& url);
    // Drops the running request, if any, and the connection; no signal follows.
    void abort();
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // The head of the final answer was read.
    void responseStarted(int status);
    void bodyReceived(const QByteArray& data);
    // complete: the whole answer came, framed as its head said.
    void finished(bool complete);

private:
    void openConnection();
    void onConnected();
    void sendRequest();
    void onReadyRead();
    void onSocketError();
    void onTimeout();
    void finish(bool complete);
    void dropConnection();

    QTcpSocket* m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    QByteArray m_request;
    HttpResponseParser m_response;
    QTimer m_timeout;
    bool m_busy = false;
    bool m_reused = false; // the request went out on a connection kept from an earlier one
    bool m_inGet = false;
    quint64 m_run = 0; // a new number for every request and abort
};
