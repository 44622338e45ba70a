// SPDX-License-Identifier: MIT
#include "CertificateProbe.h"
#include "HttpsRouter.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Reads the certificate at the address and waits for the result.
std::optional<CertificateProbe::Result> probe(const QByteArray& address)
{
    CertificateProbe probe;
    // Half of the 10000 ms the spy waits below, so a probe that times out still gets to report
    // that itself.
    probe.setTimeout(5000);
    QSignalSpy finished(&probe, &CertificateProbe::finished);
    // A refused start, a signal sent from inside start(), and no signal at all each give no
    // result. The middle check matters because wait() looks for a new signal and would miss one
    // that had already come.
    if (!probe.start(address) || !finished.isEmpty() || !finished.wait(10000))
        return std::nullopt;
    return finished.first().first().value<CertificateProbe::Result>();
}

} // namespace

Q_DECLARE_METATYPE(HttpFailure)

class TestCertificateProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What openssl says of the certificate it made: its fingerprint, and its key's pin. Nothing
    // is asked of the router, whose key is not trusted yet.
    void readsTheKeyAndTheFingerprintAskingNothing()
    {
        HttpsRouter router;
        // A router that cannot run here skips the test instead of failing it.
        if (!router.start({"office"}))
            QSKIP(qPrintable(router.skipReason()));
        // The second pass meets another key at the same address, so a result that did not come
        // from the current handshake would not match.
        for (const TestCertificate* presented : {&router.firstKey(), &router.secondKey()}) {
            if (presented == &router.secondKey())
                QVERIFY(router.presentSecondKey());
            const auto result = probe("https://" + router.node() + "/");
            QVERIFY(result);
            QVERIFY2(result->ok(), qPrintable(result->detail));
            QCOMPARE(result->pinnedKey, presented->pinnedKey);
            QCOMPARE(result->fingerprint, presented->fingerprint);
        }
        // Checked after both probes: the handshakes alone gave the keys, and no HTTP request was
        // sent.
        QCOMPARE(router.requests(), QByteArrayList());
    }

    void failsWithoutACertificate_data()
    {
        QTest::addColumn<QByteArray>("server"); // "closed", "in the clear", or "none"
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<HttpFailure>("failure");
        QTest::newRow("nobody listens")
            << QByteArray("closed") << QByteArray("https") << HttpFailure::Refused;
        QTest::newRow("a web server without TLS")
            << QByteArray("in the clear") << QByteArray("https") << HttpFailure::Incomplete;
        QTest::newRow("an http address")
            << QByteArray("in the clear") << QByteArray("http") << HttpFailure::InvalidAddress;
        QTest::newRow("no address")
            << QByteArray("none") << QByteArray("https") << HttpFailure::InvalidAddress;
    }
    void failsWithoutACertificate()
    {
        QFETCH(QByteArray, server);
        QFETCH(QByteArray, scheme);
        QFETCH(HttpFailure, failure);
        // Answers whatever comes in the clear, as a web server does to a TLS greeting.
        QTcpServer clear;
        int connections = 0;
        connect(&clear, &QTcpServer::newConnection, this, [&clear, &connections] {
            QTcpSocket* socket = clear.nextPendingConnection();
            ++connections;
            socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
        QVERIFY(clear.listen(QHostAddress::LocalHost));
        // Taken before the close below, as a closed server gives port 0.
        QByteArray node = "127.0.0.1:" + QByteArray::number(clear.serverPort());
        if (server == "closed")
            clear.close();
        else if (server == "none")
            node.clear();
        const auto result = probe(scheme + "://" + node + "/");
        // Even an address that cannot be used is accepted by start() and reported later through
        // the signal; otherwise probe() would return nothing here.
        QVERIFY(result);
        QCOMPARE(result->failure, failure);
        QVERIFY(result->pinnedKey.isEmpty());
        QVERIFY(result->fingerprint.isEmpty());
        // The https row in the clear connects exactly once, with no second try. The http row must
        // not connect at all, although the server is listening.
        QCOMPARE(connections, server == "in the clear" && scheme == "https" ? 1 : 0);
    }

    void abortedProbeTellsNothing()
    {
        QTcpServer silent; // accepts, then never answers the handshake
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        CertificateProbe probe;
        QSignalSpy finished(&probe, &CertificateProbe::finished);
        QVERIFY(probe.start("https://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/"));
        QVERIFY(!probe.start("https://127.0.0.1:1/")); // one at a time
        // Makes sure the abort falls in the middle of a handshake, not before the connection
        // exists.
        QTRY_VERIFY(silent.hasPendingConnections());
        probe.abort();
        QVERIFY(!probe.isRunning());
        // Runs the event loop, so that a signal still queued after the abort would arrive and be
        // counted.
        QTest::qWait(200);
        QVERIFY(finished.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCertificateProbe)
#include "tst_certificate_probe.moc"
