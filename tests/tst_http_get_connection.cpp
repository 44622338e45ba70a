// SPDX-License-Identifier: MIT
#include "FakeRouter.h"
#include "HttpGetConnection.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Answers the first request of each connection a piece at a time, one piece per interval.
class TricklingServer final : public QObject
{
public:
    // The piece size is rounded up, so the answer goes out in at most the given number of pieces:
    // 55 bytes in 8 pieces gives 55 / 8 + 1 = 7, that is seven pieces of 7 bytes and a last one of
    // 6.
    TricklingServer(QByteArray answer, int pieces, int intervalMs)
        : m_answer(std::move(answer)), m_pieceSize(m_answer.size() / pieces + 1)
    {
        m_timer.setInterval(intervalMs);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            // The timer starts when the request arrives, so even the first piece comes one full
            // interval after it. Until then m_socket is set but nothing is written.
            connect(m_socket, &QTcpSocket::readyRead, &m_timer, qOverload<>(&QTimer::start));
        });
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_socket->write(m_answer.mid(m_sent, m_pieceSize));
            m_sent += m_pieceSize;
            if (m_sent >= m_answer.size())
                m_timer.stop();
        });
    }
    // Port 0 lets the system pick a free port. url() reads that port back, so it is meaningful
    // once this has succeeded.
    bool listen() { return m_server.listen(QHostAddress(QHostAddress::LocalHost), 0); }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/slow").arg(m_server.serverPort()));
    }

private:
    QTcpServer m_server;
    // Owned by m_server, as its child. The timer is started by this socket's readyRead, so it is
    // set by the time a piece is due.
    QTcpSocket* m_socket = nullptr;
    QTimer m_timer;
    // Must stay declared before m_pieceSize, whose initializer reads the size of this member after
    // the parameter has been moved from.
    QByteArray m_answer;
    qsizetype m_pieceSize;
    qsizetype m_sent = 0;
};

} // namespace

// The data tables carry these enums in QVariant columns, which needs them declared as metatypes at
// global scope, before their first use in addColumn() or QFETCH.
Q_DECLARE_METATYPE(FakeRouter::Failure)
Q_DECLARE_METATYPE(FakeRouter::AfterAnswer)

class TestHttpGetConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sendsAPlainGet_data();
    void sendsAPlainGet();
    void bracketsAnIpv6Host();
    void refusesWhatItCannotFetch_data();
    void refusesWhatItCannotFetch();
    void keepsTheConnectionWhileTheAnswerAllows_data();
    void keepsTheConnectionWhileTheAnswerAllows();
    void newConnectionForAnotherServer();
    void triesAgainOnlyOnAKeptConnectionThatSaidNothing_data();
    void triesAgainOnlyOnAKeptConnectionThatSaidNothing();
    void timeoutCountsFromTheLastProgress_data();
    void timeoutCountsFromTheLastProgress();
    void abortDropsTheConnection();
    void failsFromTheEventLoopWhenNoSocketCanBeMade();

private:
    QUrl url(const QByteArray& path, const FakeRouter& router) const
    {
        // Tolerant parsing lets a row hold characters that are not valid in an address: the blank
        // in "a b" becomes %20 instead of making the URL invalid.
        return QUrl::fromEncoded("http://" + router.node() + path, QUrl::TolerantMode);
    }
    QUrl url(const QByteArray& path) const { return url(path, *m_router); }
    // Whether the answer came whole, or nothing when finished() did not come as it should.
    std::optional<bool> fetch(const QUrl& url);

    std::unique_ptr<FakeRouter> m_router;
    std::unique_ptr<HttpGetConnection> m_connection;
    // Grows over all fetches of one test row, since fetch() does not clear it. A test that
    // compares a second body has to clear it in between.
    QByteArray m_body;
};

// Qt Test runs this before each data row, so connection counts and request lists start from
// nothing every time. The transfer timeout of 2 s lies well below the 10 s that fetch() waits, so
// a stalled transfer ends in finished(false) and not in a missing signal.
void TestHttpGetConnection::init()
{
    m_router = std::make_unique<FakeRouter>();
    QVERIFY(m_router->listen());
    m_router->addQueue("a");
    m_connection = std::make_unique<HttpGetConnection>();
    m_connection->setTransferTimeout(2000);
    m_body.clear();
    connect(m_connection.get(), &HttpGetConnection::bodyReceived, this,
            [this](const QByteArray& data) { m_body += data; });
}

void TestHttpGetConnection::cleanup()
{
    // The client goes before the server, so that the router's end cannot reach a connection that
    // is still being watched.
    m_connection.reset();
    m_router.reset();
}

// Separates a failed transfer (false) from a broken promise of the class (nothing): a refused
// address, finished() emitted from inside get(), no signal within 10 s, more than one, or a
// connection still busy after it. The spy is made before get() so that an early signal is seen.
std::optional<bool> TestHttpGetConnection::fetch(const QUrl& url)
{
    QSignalSpy finished(m_connection.get(), &HttpGetConnection::finished);
    if (!m_connection->get(url) || !finished.isEmpty())
        return std::nullopt;
    if (!finished.wait(10000) || finished.size() != 1 || m_connection->isBusy())
        return std::nullopt;
    return finished.first().first().toBool();
}

void TestHttpGetConnection::sendsAPlainGet_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::newRow("path") << QByteArray("/graphs/queue/a/daily.gif")
                          << QByteArray("GET /graphs/queue/a/daily.gif HTTP/1.1");
    QTest::newRow("query kept") << QByteArray("/g?x=1&y=a b")
                                << QByteArray("GET /g?x=1&y=a%20b HTTP/1.1");
    // An empty path must still yield a valid request line, with "/" as its target.
    QTest::newRow("no path") << QByteArray() << QByteArray("GET / HTTP/1.1");
    QTest::newRow("fragment left out")
        << QByteArray("/a.gif#top") << QByteArray("GET /a.gif HTTP/1.1");
}

// True means no more than that the answer came whole: rows such as "/" ask for something init()
// adds no queue for, and are still expected to complete.
void TestHttpGetConnection::sendsAPlainGet()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, requestLine);
    QCOMPARE(fetch(url(target)), std::optional<bool>(true));
    // The whole head is compared, so an added, missing or reordered field fails the test, as does
    // a second request.
    QCOMPARE(m_router->requestHeads(),
             QList<QByteArray>{requestLine + "\r\nHost: " + m_router->node() +
                               "\r\nConnection: keep-alive"});
}

void TestHttpGetConnection::bracketsAnIpv6Host()
{
    FakeRouter router;
    if (!router.listen(QHostAddress(QHostAddress::LocalHostIPv6)))
        QSKIP("No IPv6 loopback here");
    router.addQueue("a");
    QCOMPARE(router.node(), "[::1]:" + QByteArray::number(router.port()));

    QCOMPARE(fetch(url("/graphs/queue/a/daily.gif", router)), std::optional<bool>(true));
    QCOMPARE(m_body, router.graph("a", GraphPeriod::Daily));
    // Line ends on both sides make this match the complete field value, brackets and port
    // included. Without brackets the port could not be told from the address.
    QVERIFY(router.requestHeads().value(0).contains("\r\nHost: " + router.node() + "\r\n"));
}

void TestHttpGetConnection::refusesWhatItCannotFetch_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("https") << QUrl(QStringLiteral("https://127.0.0.1/a.gif"));
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/a.gif"));
    QTest::newRow("file") << QUrl(QStringLiteral("file:///tmp/a.gif"));
    QTest::newRow("no host") << QUrl(QStringLiteral("http:///a.gif"));
    QTest::newRow("relative") << QUrl(QStringLiteral("/a.gif"));
}

void TestHttpGetConnection::refusesWhatItCannotFetch()
{
    // The column's name hides the url() methods here, hence the this-> in the last fetch.
    QFETCH(QUrl, url);
    QSignalSpy finished(m_connection.get(), &HttpGetConnection::finished);
    QVERIFY(!m_connection->get(url));
    QVERIFY(!m_connection->isBusy());
    // Gives the event loop time to deliver a late finished(). A refusal is told by the return
    // value alone.
    QTest::qWait(20);
    QCOMPARE(finished.size(), 0);
    // Still ready for a real one.
    QCOMPARE(fetch(this->url("/graphs/queue/a/daily.gif")), std::optional<bool>(true));
}

void TestHttpGetConnection::keepsTheConnectionWhileTheAnswerAllows_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<FakeRouter::AfterAnswer>("after");
    // Connections the router has seen after two fetches: 1 when the second reused the first one's,
    // 2 when it had to open its own.
    QTest::addColumn<int>("connections");

    const auto keep = FakeRouter::AfterAnswer::KeepOpen;
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // Empty bytes stand for an answer the router makes itself for a queue named "first".
    QTest::newRow("router's own answer") << QByteArray() << keep << 1;
    QTest::newRow("chunked") << ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"
                             << keep << 1;
    QTest::newRow("HTTP/1.0 keep-alive")
        << QByteArray("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok")
        << keep << 1;
    // The server may leave the connection open; the answer says it will not take another request.
    QTest::newRow("Connection: close")
        << ok + "Connection: close\r\nContent-Length: 2\r\n\r\nok" << keep << 2;
    QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")
                              << keep << 2;
    // Surplus bytes belong to no request. On a reused connection they would be read as the start
    // of the next answer.
    QTest::newRow("bytes after the answer") << ok + "Content-Length: 2\r\n\r\nokHTTP/1.1 200 OK\r\n"
                                            << keep << 2;
    // With neither a length nor chunks, the close marks the end of the body, so nothing is left to
    // reuse.
    QTest::newRow("until close") << ok + "\r\nok" << FakeRouter::AfterAnswer::Close << 2;
}

void TestHttpGetConnection::keepsTheConnectionWhileTheAnswerAllows()
{
    QFETCH(QByteArray, answer);
    QFETCH(FakeRouter::AfterAnswer, after);
    QFETCH(int, connections);
    if (!answer.isEmpty())
        m_router->setRawAnswer("/first", answer, after);
    else
        m_router->addQueue("first");
    const QByteArray first = answer.isEmpty() ? "/graphs/queue/first/daily.gif" : "/first";

    QCOMPARE(fetch(url(first)), std::optional<bool>(true));
    // Leaves the second body alone in m_body, so the comparison below also shows that nothing of
    // the first answer leaked into it.
    m_body.clear();
    QCOMPARE(fetch(url("/graphs/queue/a/daily.gif")), std::optional<bool>(true));
    QCOMPARE(m_body, m_router->graph("a", GraphPeriod::Daily));
    QCOMPARE(m_router->connectionCount(), connections);
}

void TestHttpGetConnection::newConnectionForAnotherServer()
{
    FakeRouter other;
    QVERIFY(other.listen());
    other.addQueue("a");
    const QByteArray path = "/graphs/queue/a/daily.gif";

    QCOMPARE(fetch(url(path)), std::optional<bool>(true));
    QCOMPARE(fetch(url(path, other)), std::optional<bool>(true));
    QCOMPARE(fetch(url(path)), std::optional<bool>(true));
    // One connection is held at a time: going to the other server gives up the first, so coming
    // back opens a second one here, while the other server has seen just one.
    QCOMPARE(m_router->connectionCount(), 2);
    QCOMPARE(other.connectionCount(), 1);
}

void TestHttpGetConnection::triesAgainOnlyOnAKeptConnectionThatSaidNothing_data()
{
    QTest::addColumn<bool>("kept");
    QTest::addColumn<FakeRouter::Failure>("failure");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("sent"); // how often the failing request went out
    QTest::addColumn<int>("connections");

    using F = FakeRouter::Failure;
    // Traced: the daily graph opens connection 1, the weekly request goes out on it and is cut
    // off, then goes out again on connection 2 and is answered. That makes two sends and two
    // connections.
    QTest::newRow("kept, closed as the request came") << true << F::CloseIfReused << true << 2 << 2;
    // The second try runs on a new connection, so when that is closed too the transfer fails
    // instead of looping.
    QTest::newRow("kept, closed twice") << true << F::CloseUnanswered << false << 2 << 2;
    // Part of the answer has arrived, and a repeat would deliver the start of the body twice.
    QTest::newRow("kept, closed in the body") << true << F::CloseMidBody << false << 1 << 1;
    QTest::newRow("new, closed unanswered") << false << F::CloseUnanswered << false << 1 << 1;
}

void TestHttpGetConnection::triesAgainOnlyOnAKeptConnectionThatSaidNothing()
{
    QFETCH(bool, kept);
    QFETCH(FakeRouter::Failure, failure);
    QFETCH(bool, complete);
    QFETCH(int, sent);
    QFETCH(int, connections);
    const QByteArray path = "/graphs/queue/a/weekly.gif";
    m_router->failPath(path, failure);
    // Leaves an idle connection behind for the request under test. The failure is set for the
    // weekly path, so this fetch is not touched by it.
    if (kept)
        QCOMPARE(fetch(url("/graphs/queue/a/daily.gif")), std::optional<bool>(true));

    QCOMPARE(fetch(url(path)), std::optional<bool>(complete));
    QCOMPARE(m_router->requests().count(path), sent);
    QCOMPARE(m_router->connectionCount(), connections);
}

void TestHttpGetConnection::timeoutCountsFromTheLastProgress_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<bool>("complete");
    // Eight pieces take twice the timeout in all, but none comes later than the timeout.
    QTest::newRow("slow but steady") << 100 << true;
    // The first piece is due after 1000 ms, long past the timeout of 400 ms.
    QTest::newRow("too long between pieces") << 1000 << false;
}

void TestHttpGetConnection::timeoutCountsFromTheLastProgress()
{
    QFETCH(int, intervalMs);
    QFETCH(bool, complete);
    // The 55 bytes go out in eight pieces, so at 100 ms apart the last comes after about 800 ms,
    // twice the timeout set below.
    TricklingServer server("HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n0123456789abcdef", 8,
                           intervalMs);
    QVERIFY(server.listen());
    m_connection->setTransferTimeout(400);

    QCOMPARE(fetch(server.url()), std::optional<bool>(complete));
}

void TestHttpGetConnection::abortDropsTheConnection()
{
    const QByteArray stalled = "/graphs/queue/a/weekly.gif";
    m_router->failPath(stalled, FakeRouter::Failure::Stall);
    QCOMPARE(fetch(url("/graphs/queue/a/daily.gif")), std::optional<bool>(true));
    QSignalSpy finished(m_connection.get(), &HttpGetConnection::finished);
    QVERIFY(m_connection->get(url(stalled)));
    // Waits until the stalled request has reached the router, after the daily one. An abort before
    // that would not test a transfer in progress.
    QTRY_COMPARE(m_router->requests().size(), 2);

    m_connection->abort();
    QVERIFY(!m_connection->isBusy());
    QTest::qWait(50);
    QCOMPARE(finished.size(), 0);
    // Needs a new connection, because the old one still owes the answer to the aborted request,
    // which would be taken for this one's.
    QCOMPARE(fetch(url("/graphs/queue/a/monthly.gif")), std::optional<bool>(true));
    QCOMPARE(m_router->connectionCount(), 2);
}

void TestHttpGetConnection::failsFromTheEventLoopWhenNoSocketCanBeMade()
{
    // With no descriptor left, the socket fails while get() is still running.
    rlimit limit{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &limit) == 0);
    const rlimit saved = limit;
    // open() returns the lowest free descriptor, so all below it are taken. With 20 as the result,
    // a limit of 20 allows 0 to 19 and leaves none for a socket, while open ones keep working.
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    limit.rlim_cur = rlim_t(lowestFree);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &limit) == 0);
    QSignalSpy finished(m_connection.get(), &HttpGetConnection::finished);
    const bool started = m_connection->get(url("/graphs/queue/a/daily.gif"));
    // Taken down before the event loop runs again. The limit is restored ahead of the checks,
    // since a failing QVERIFY returns at once and would leave the process without descriptors.
    const auto inside = finished.size();
    QVERIFY(setrlimit(RLIMIT_NOFILE, &saved) == 0);

    QVERIFY(started);
    // A caller must not get finished() before get() has returned, so the failure has to wait for
    // the event loop.
    QCOMPARE(inside, 0);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(m_router->connectionCount(), 0);
}

QTEST_GUILESS_MAIN(TestHttpGetConnection)
#include "tst_http_get_connection.moc"
