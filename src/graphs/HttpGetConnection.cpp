// SPDX-License-Identifier: MIT
#include "HttpGetConnection.h"

#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Runs one GET at a time over a socket that may outlive the request. get() either writes to the
// kept socket or opens a new one, whose onConnected() sends the request; onReadyRead() then feeds
// the parser and passes on the body, and finish() closes the exchange. m_run changes with every
// get() and abort(), so code that resumes after a signal or from the event queue can tell whether
// its request is still current.
constexpr int HttpPort = 80;

QByteArray requestFor(const QUrl& url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 host without brackets, and they are needed here to keep its colons
    // apart from the port's. For port 8080 the field reads "[::1]:8080", while port 80 is left
    // out.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (const int port = url.port(HttpPort); port != HttpPort)
        host += ':' + QByteArray::number(port);
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: keep-alive\r\n\r\n";
}

} // namespace

HttpGetConnection::HttpGetConnection(QObject* parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(DefaultTransferTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &HttpGetConnection::onTimeout);
}

HttpGetConnection::~HttpGetConnection()
{
    dropConnection();
}

bool HttpGetConnection::get(const QUrl& url)
{
    if (m_busy || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return false;
    // While this is set, finish() queues its signal, since a socket call made below may report an
    // error before get() has returned.
    const QScopedValueRollback inGet(m_inGet, true);
    m_busy = true;
    ++m_run;
    m_request = requestFor(url);
    m_response = HttpResponseParser();
    // Started here so that the time spent connecting is limited too. Sending and every arrival of
    // data restart it, so it bounds a silent gap and not the whole transfer.
    m_timeout.start();

    const QString host = url.host(QUrl::FullyEncoded);
    const auto port = quint16(url.port(HttpPort));
    m_reused = m_socket && host == m_host && port == m_port;
    if (m_reused) {
        sendRequest();
    } else {
        dropConnection();
        m_host = host;
        m_port = port;
        openConnection();
    }
    return true;
}

void HttpGetConnection::abort()
{
    m_timeout.stop();
    m_busy = false;
    ++m_run;
    dropConnection();
}

void HttpGetConnection::openConnection()
{
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &HttpGetConnection::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpGetConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpGetConnection::onSocketError);
    m_socket->connectToHost(m_host, m_port);
}

void HttpGetConnection::onConnected()
{
    // A request is one small write; nothing is gained by holding it back.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    sendRequest();
}

void HttpGetConnection::sendRequest()
{
    m_timeout.start();
    m_socket->write(m_request);
    // Out now rather than on the next turn of the event loop.
    m_socket->flush();
}

void HttpGetConnection::onReadyRead()
{
    if (!m_busy) {
        // Nothing was asked: the connection is out of step.
        dropConnection();
        return;
    }
    m_timeout.start();
    // A receiver may call abort() from either signal below, which drops m_socket and changes
    // m_run. The comparison after each emit stops this method from carrying on with a request that
    // has ended.
    const quint64 run = m_run;
    const bool headRead = m_response.headRead();
    const QByteArray body = m_response.feed(m_socket->readAll());
    if (!headRead && m_response.headRead()) {
        Q_EMIT responseStarted(m_response.status());
        if (run != m_run)
            return;
    }
    if (m_response.state() == HttpResponseParser::State::Failed) {
        finish(false);
        return;
    }
    if (!body.isEmpty()) {
        Q_EMIT bodyReceived(body);
        if (run != m_run)
            return;
    }
    if (m_response.state() == HttpResponseParser::State::Complete)
        finish(true);
}

// Connection refused or lost, the server's close included.
void HttpGetConnection::onSocketError()
{
    if (!m_busy) {
        dropConnection();
        return;
    }
    // Retried only while no byte of the answer has come. Clearing m_reused limits this to one
    // retry, because an error on the new connection falls through to the failure path. The parser
    // is still untouched and needs no reset.
    if (m_reused && !m_response.hasStarted()) {
        // The server had given up the kept connection before it saw the request.
        m_reused = false;
        dropConnection();
        openConnection();
        return;
    }
    // A close can also be the regular end of an answer that has no length, so the parser decides
    // whether it counts as complete.
    m_response.endOfStream();
    finish(m_response.state() == HttpResponseParser::State::Complete);
}

void HttpGetConnection::onTimeout()
{
    if (m_busy)
        finish(false);
}

void HttpGetConnection::finish(bool complete)
{
    m_timeout.stop();
    // Cleared before finished() is emitted, so that a receiver can call get() straight from it. A
    // failed request always loses its socket, as late bytes of its answer would otherwise be read
    // as the next one.
    m_busy = false;
    if (!complete || !m_response.connectionReusable())
        dropConnection();
    if (!m_inGet) {
        Q_EMIT finished(complete);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run, complete] {
            if (run == m_run)
                Q_EMIT finished(complete);
        },
        Qt::QueuedConnection);
}

void HttpGetConnection::dropConnection()
{
    if (!m_socket)
        return;
    // Disconnected first, so that abort() cannot call back into onSocketError() while the socket
    // is being given up.
    m_socket->disconnect(this);
    m_socket->abort();
    // It may be the sender of the signal being handled.
    m_socket->deleteLater();
    m_socket = nullptr;
}
