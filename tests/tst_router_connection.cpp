// SPDX-License-Identifier: MIT
#include "GraphAddress.h"
#include "RouterConnection.h"

#include <QTest>

namespace {

// A pin as libcurl writes it: the base64 of a SHA-256.
const QByteArray Pin = "sha256//" + QByteArray(32, '\x5a').toBase64();

} // namespace

class TestRouterConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the pin of one key: anything that libcurl would read as more, or as nothing, is not.
    void pinnedKeys_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("pin");
        QTest::newRow("one key") << Pin << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no prefix") << Pin.mid(8) << false;
        QTest::newRow("another hash") << "sha384//" + Pin.mid(8) << false;
        QTest::newRow("upper-case prefix") << "SHA256//" + Pin.mid(8) << false;
        QTest::newRow("two keys") << Pin + ";" + Pin << false;
        QTest::newRow("key and a separator") << Pin.chopped(1) + ";" << false;
        QTest::newRow("31 bytes") << "sha256//" + QByteArray(31, 'k').toBase64() << false;
        QTest::newRow("33 bytes") << "sha256//" + QByteArray(33, 'k').toBase64() << false;
        QTest::newRow("URL-safe alphabet")
            << "sha256//" + QByteArray(32, '\xfb').toBase64(QByteArray::Base64UrlEncoding) << false;
        QTest::newRow("a file name") << QByteArray("/etc/ssl/certs/router.pem") << false;
        QTest::newRow("blank inside") << Pin.left(20) + " " + Pin.mid(21) << false;
        // libcurl compares the text: only the one spelling that it writes matches a key.
        QTest::newRow("zero bytes") << "sha256//" + QByteArray(43, 'A') + "=" << true;
        QTest::newRow("unused bits set") << "sha256//" + QByteArray(42, 'A') + "D=" << false;
    }
    void pinnedKeys()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, pin);
        QCOMPARE(RouterConnection::isPinnedKey(text), pin);
    }

    // HTTPS comes with a pinned key and only with one; the node is used as it stands.
    void addresses_data()
    {
        QTest::addColumn<QByteArray>("pinnedKey");
        QTest::addColumn<QByteArray>("base");
        QTest::newRow("plain HTTP") << QByteArray() << QByteArray("http://10.0.0.1:8443");
        QTest::newRow("pinned key") << Pin << QByteArray("https://10.0.0.1:8443");
    }
    void addresses()
    {
        QFETCH(QByteArray, pinnedKey);
        QFETCH(QByteArray, base);
        const RouterConnection router{"10.0.0.1:8443", pinnedKey};
        QCOMPARE(router.usesHttps(), !pinnedKey.isEmpty());
        QCOMPARE(routerAddress(router), base);
        QCOMPARE(graphIndexUrl(router), base + "/graphs/");
        QCOMPARE(GraphUrl(router, "lan 1", GraphPeriod::Monthly),
                 base + "/graphs/queue/lan 1/monthly.gif");
        // The certificate is read over HTTPS before any key is pinned.
        QCOMPARE(certificateAddress(router.node), QByteArray("https://10.0.0.1:8443/"));
    }
};

QTEST_APPLESS_MAIN(TestRouterConnection)
#include "tst_router_connection.moc"
