// SPDX-License-Identifier: MIT
// Runs with a libcurl.so.4 stand-in first on the library path (see CMakeLists.txt): one without
// libcurl's functions, and one older than the transfers need (VQ_CURL_REASON, the reason told).
#include "DownloadGraph.h"
#include "HttpTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMissingCurl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTransferFailsWithTheReason();
    void downloadFailsAndWritesNothing();
};

void TestMissingCurl::everyTransferFailsWithTheReason()
{
    QList<HttpOutcome> outcomes;
    HttpTransfer transfer([](const char*, qsizetype) { return true; },
                          [&](const HttpOutcome& outcome) { outcomes.append(outcome); });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(transfer.start("http://127.0.0.1:9/graphs/", false, {}));
        QVERIFY(outcomes.size() < attempt); // told from the event loop, not inside start()
        QCoreApplication::processEvents();
        QCOMPARE(outcomes.size(), attempt);
        QCOMPARE(outcomes.last().failure, HttpFailure::Refused);
        QVERIFY2(outcomes.last().detail.startsWith(QStringLiteral("No se pudo cargar libcurl: ")),
                 qPrintable(outcomes.last().detail));
        QVERIFY(outcomes.last().detail.size() > 27); // the loader's reason follows
        const QString reason = qEnvironmentVariable("VQ_CURL_REASON");
        QVERIFY2(outcomes.last().detail.contains(reason), qPrintable(outcomes.last().detail));
        QVERIFY(!transfer.isRunning());
    }
}

void TestMissingCurl::downloadFailsAndWritesNothing()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("daily.gif"));
    DownloadGraph download;
    QList<bool> stored;
    connect(&download, &DownloadGraph::finished, this, [&](bool ok) { stored.append(ok); });
    QVERIFY(
        download.start("http://127.0.0.1:9/graphs/queue/x/daily.gif", QFile::encodeName(target)));
    QTRY_COMPARE(stored, QList<bool>{false});
    QCOMPARE(download.outcome().failure, HttpFailure::Refused);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(TestMissingCurl)
#include "tst_missing_curl.moc"
