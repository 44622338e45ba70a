// SPDX-License-Identifier: MIT
#include "FakeRouter.h"
#include "GraphAddress.h"
#include "HttpGet.h"
#include "HttpsRouter.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// GETs the address with the key pinned and waits for the outcome.
HttpOutcome get(HttpGet& http, const QByteArray& address, const QByteArray& pinnedKey)
{
    HttpGet::Options options;
    options.pinnedKey = pinnedKey;
    options.stallTimeoutMs = 5000;
    QSignalSpy finished(&http, &HttpGet::finished);
    if (!http.start(address, options) || !finished.wait(10000))
        return {HttpFailure::TimedOut, 0, {}, QStringLiteral("no end")};
    return finished.first().first().value<HttpOutcome>();
}

const QByteArray Daily = "/graphs/queue/office/daily.gif";

} // namespace

// GETs over HTTPS hold the server to its pinned key, and to nothing else of its certificate.
class TestHttpGet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The router's own self-signed certificate, for an address that is not the name in it.
    void pinnedKeyIsTheServersWholeIdentity()
    {
        HttpsRouter router;
        if (!router.start({"office"}))
            QSKIP(qPrintable(router.skipReason()));
        HttpGet http;
        const HttpOutcome outcome =
            get(http, "https://" + router.node() + Daily, router.firstKey().pinnedKey);
        QVERIFY2(outcome.ok(), qPrintable(outcome.detail));
        QCOMPARE(http.body(), HttpsRouter::graph("office", GraphPeriod::Daily));
    }

    // Another key ends the connection before the request: the server hears nothing, and
    // nothing of it is kept.
    void anotherKeyIsAskedNothing()
    {
        HttpsRouter router;
        if (!router.start({"office"}))
            QSKIP(qPrintable(router.skipReason()));
        QVERIFY(router.presentSecondKey());
        HttpGet http;
        const HttpOutcome outcome =
            get(http, "https://" + router.node() + Daily, router.firstKey().pinnedKey);
        QCOMPARE(outcome.failure, HttpFailure::KeyMismatch);
        QCOMPARE(outcome.status, 0);
        QVERIFY(http.body().isEmpty());
        QCOMPARE(router.requests(), QByteArrayList());
    }

    // libcurl keeps connections across transfers; one opened for a key is never lent to a
    // transfer that pins another, nor to one that pins none.
    void keptConnectionServesItsOwnPinOnly()
    {
        HttpsRouter router;
        if (!router.start({"office"}))
            QSKIP(qPrintable(router.skipReason()));
        HttpGet first;
        HttpGet second;
        const QByteArray address = "https://" + router.node() + Daily;
        QVERIFY(get(first, address, router.firstKey().pinnedKey).ok());
        QCOMPARE(get(second, address, router.secondKey().pinnedKey).failure,
                 HttpFailure::KeyMismatch);
        QVERIFY(!get(second, address, {}).ok()); // checked against the system's authorities
        QVERIFY(get(first, address, router.firstKey().pinnedKey).ok());
        QCOMPARE(router.requests().size(), 2);
    }

    // Without a pin, HTTPS is checked against the system's authorities as before, which a
    // router's self-signed certificate does not pass: there is no "accept any key".
    void withoutAPinASelfSignedCertificateFails()
    {
        HttpsRouter router;
        if (!router.start({"office"}))
            QSKIP(qPrintable(router.skipReason()));
        HttpGet http;
        const HttpOutcome outcome = get(http, "https://" + router.node() + Daily, {});
        QVERIFY(!outcome.ok());
        QVERIFY(outcome.failure != HttpFailure::KeyMismatch);
        QCOMPARE(router.requests(), QByteArrayList());
    }

    // With a key pinned nothing goes out in the clear.
    void pinnedKeyRefusesPlainHttp()
    {
        FakeRouter plain;
        QVERIFY(plain.listen());
        plain.addQueue("office");
        HttpGet http;
        const QByteArray pin = "sha256//" + QByteArray(32, 'k').toBase64();
        QCOMPARE(get(http, GraphUrl({plain.node()}, "office", GraphPeriod::Daily), pin).failure,
                 HttpFailure::InvalidAddress);
        QVERIFY(plain.requests().isEmpty());
        // The same transfer asks plain HTTP again once no key is pinned.
        QVERIFY(get(http, GraphUrl({plain.node()}, "office", GraphPeriod::Daily), {}).ok());
        QCOMPARE(plain.requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHttpGet)
#include "tst_http_get.moc"
