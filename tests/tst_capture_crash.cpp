// SPDX-License-Identifier: MIT
#include "CaptureBatches.h"
#include "CaptureController.h"
#include "CaptureLock.h"
#include "FakeRouter.h"
#include "HistoryNames.h"
#include "ManualClock.h"
#include "TemporaryWorkDir.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// A capture killed between a batch's flush and its renames leaves whole graphs, part files and
// its lock; the next holder of the directory's capture removes the part files.
class TestCaptureCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The child process does the capture and dies. The test process then plays the next start, so
    // what the child left on disk is all that passes between the two.
    void nextStartLeavesOnlyWholeGraphs();
};

void TestCaptureCrash::nextStartLeavesOnlyWholeGraphs()
{
    TemporaryWorkDir dir;
    FakeRouter router;
    QVERIFY(router.listen());
    // The helper reads its arguments by position: the directory, the router's node, then one queue
    // name for each queue added below.
    QStringList arguments{dir.directory().root(), QString::fromLatin1(router.node())};
    // A full first batch, then a second of 16 graphs.
    const int queues = int(CaptureBatches::MaxFiles / 4) + 4;
    // Each queue has four graphs, so the four queues beyond MaxFiles / 4 give the 4 * 4 = 16
    // graphs of the second batch.
    for (int i = 0; i < queues; ++i) {
        const QByteArray queue = "queue" + QByteArray::number(i);
        router.addQueue(queue);
        QVERIFY(QDir().mkpath(dir.directory().queueDirectory(queue)));
        arguments.append(QString::fromLatin1(queue));
    }

    QProcess helper;
    // The spy is connected before the start, so a helper that ends quickly is not missed.
    QSignalSpy ended(&helper, &QProcess::finished);
    helper.start(QStringLiteral(VQ_CAPTURE_CRASH_HELPER), arguments);
    QVERIFY(ended.wait(20000));
    // A helper that returned normally, for instance after an error of its own, would leave another
    // state on disk and stops the test here.
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    const auto history = [&dir] {
        QStringList files = filesUnder(dir.directory().root());
        files.removeIf([](const QString& file) { return !file.startsWith(u"./history/"); });
        return files;
    };
    QStringList graphs;
    QStringList parts;
    for (const QString& file : history())
        (file.endsWith(u".part") ? parts : graphs).append(file);
    QCOMPARE(graphs.size(), qsizetype(CaptureBatches::MaxFiles));
    QCOMPARE(parts.size(), 16);
    for (const QString& graph : std::as_const(graphs)) {
        QFile file(dir.directory().path(graph));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In "./history/queue0/..." section 0 is ".", section 1 "history" and section 2 the
        // queue's name.
        const QByteArray queue = graph.section(u'/', 2, 2).toLatin1();
        GraphPeriod period = GraphPeriod::Daily;
        for (const GraphPeriod each : AllGraphPeriods) {
            if (graph.endsWith(QString::fromLatin1(historyFileSuffix(each) + ".gif")))
                period = each;
        }
        QCOMPARE(file.readAll(), router.graph(queue, period));
    }

    CaptureLock lock(dir.directory());
    ManualClock clock(QDateTime::currentDateTime());
    // With no queues no router is asked, even if the test happens to run at 23:50.
    CaptureController next(clock, dir.directory(),
                           {[] { return QList<QByteArray>(); }, [] { return RouterConnection(); },
                            [] { return QStringLiteral("23:50"); }});
    next.setLock(&lock);
    QSignalSpy removed(&next, &CaptureController::leftoverPartFilesRemoved);
    next.sourceLoaded();
    QTRY_COMPARE(removed.size(), 1);
    QCOMPARE(removed.first().first().toInt(), 16);
    // The same list in the same order: the part files went and no finished graph went with them.
    QCOMPARE(history(), graphs);
}

QTEST_GUILESS_MAIN(TestCaptureCrash)
#include "tst_capture_crash.moc"
