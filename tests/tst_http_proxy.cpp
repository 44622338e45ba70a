// SPDX-License-Identifier: MIT
#include "FakeRouter.h"
#include "GraphAddress.h"
#include "GraphDisplay.h"
#include "HistoryCapture.h"
#include "HistoryNames.h"
#include "ManualClock.h"
#include "TemporaryWorkDir.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A plain HTTP proxy on loopback that passes requests on to their server and notes the
// addresses it was asked for.
class CountingProxy final : public QObject
{
public:
    CountingProxy()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &CountingProxy::onNewConnection);
    }
    // No port is named, so the system picks a free one; address() is of use only once this has
    // succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QByteArray address() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort());
    }
    const QList<QByteArray>& targets() const { return m_targets; }

private:
    void onNewConnection()
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            // The onward socket is a child of the client's, so deleting the client deletes both.
            auto* server = new QTcpSocket(client);
            // A request may arrive in pieces. Its bytes collect per client, and passRequests()
            // takes out only what is complete.
            connect(client, &QTcpSocket::readyRead, this, [this, client, server] {
                m_buffers[client] += client->readAll();
                passRequests(m_buffers[client], *server);
            });
            connect(server, &QTcpSocket::readyRead, client,
                    [client, server] { client->write(server->readAll()); });
            // When the server closes its side the client is let go too, after the bytes still
            // queued for it are written.
            connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                m_buffers.remove(client);
                client->deleteLater();
            });
        }
    }

    // "GET http://host:port/path HTTP/1.1" goes on as "GET /path HTTP/1.1" to host:port.
    void passRequests(QByteArray& buffer, QTcpSocket& server)
    {
        // Each blank line ends one request, so the proxy handles only requests without a body.
        // Several in one read go on in turn, and an unfinished rest stays in the buffer for the
        // next read.
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0; buffer.remove(0, end + 4)) {
            QByteArray head = buffer.left(end + 4);
            const qsizetype lineEnd = head.indexOf("\r\n");
            const QList<QByteArray> line = head.left(lineEnd).split(' ');
            const QUrl target = QUrl::fromEncoded(line.value(1));
            m_targets.append(line.value(1));
            // The first request opens the onward connection, to port 80 if the address names none.
            // Writing need not wait for it: the socket holds the bytes until it is connected.
            if (server.state() == QAbstractSocket::UnconnectedState)
                server.connectToHost(target.host(), quint16(target.port(80)));
            // The rest of the head starts at the line end of the request line, so the headers and
            // the closing blank line follow unchanged.
            server.write(line.value(0) + ' ' + target.path(QUrl::FullyEncoded).toLatin1() + ' ' +
                         line.value(2) + head.mid(lineEnd));
        }
    }

    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QByteArray> m_targets;
    QTcpServer m_server; // goes first, with the sockets whose handlers use the members above
};

} // namespace

// The view and the capture take the proxy from the environment, as curl does.
class TestHttpProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewAndCaptureGoThroughTheProxy();
};

void TestHttpProxy::viewAndCaptureGoThroughTheProxy()
{
    TemporaryWorkDir work;
    FakeRouter router;
    QVERIFY(router.listen());
    router.addQueue("office");
    QVERIFY(QDir().mkpath(work.directory().queueDirectory("office")));
    CountingProxy proxy;
    QVERIFY(proxy.listen());
    // Set before the display and the capture exist, so both start with the proxy in place. The
    // environment belongs to the process: a test added after this one would find these values too.
    qputenv("http_proxy", proxy.address());
    qputenv("no_proxy", "");

    GraphDisplay display;
    // The spy has to be there before navigate(), or an early signal would be lost.
    QSignalSpy loaded(&display, &GraphDisplay::loaded);
    display.navigate(GraphUrl({router.node()}, "office", GraphPeriod::Weekly));
    QVERIFY(loaded.wait(10000));
    QVERIFY(display.hasPicture());

    ManualClock clock(QDateTime(QDate(2014, 3, 7), QTime(23, 50, 5)));
    HistoryCapture capture(clock, work.directory());
    QSignalSpy finished(&capture, &HistoryCapture::finished);
    QVERIFY(capture.start({"office"}, {router.node()}));
    QVERIFY(finished.wait(10000));

    // The view's weekly graph comes first, then the capture's graphs in the order of
    // AllGraphPeriods. The comparison is exact, so a repeated, missing or reordered request fails.
    QList<QByteArray> expected{GraphUrl({router.node()}, "office", GraphPeriod::Weekly)};
    for (const GraphPeriod period : AllGraphPeriods)
        expected.append(GraphUrl({router.node()}, "office", period));
    QCOMPARE(proxy.targets(), expected);
    // As many requests at the router as at the proxy means that none went around it.
    QCOMPARE(router.requests().size(), expected.size());
    // QDir counts "." and ".." as well, which are the 2; the other 4 are the entries left by the
    // capture.
    QCOMPARE(QDir(work.directory().queueDirectory("office")).count(), 2 + 4u);
}

QTEST_MAIN(TestHttpProxy)
#include "tst_http_proxy.moc"
