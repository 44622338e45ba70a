// SPDX-License-Identifier: MIT
#include "CaptureJournal.h"
#include "HistoryNames.h"
#include "JournalFormat.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A capture killed at a random moment: the journal holds whole lines only, each telling of
// graphs that are on disk.
class TestCaptureKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row says how far the journal must have grown before the kill, so that one strikes near
    // the start and the other with more behind it.
    void killedCaptureLeavesWholeLinesOfStoredGraphs_data()
    {
        QTest::addColumn<int>("linesBeforeKill");
        QTest::newRow("early") << 2;
        QTest::newRow("later") << 40;
    }
    void killedCaptureLeavesWholeLinesOfStoredGraphs()
    {
        QFETCH(int, linesBeforeKill);
        // Far more queues than the kill waits for, so the child is still at work when it comes.
        // Should it finish first, the check against this number fails the test instead of letting
        // it prove nothing.
        constexpr int Queues = 3000;
        QTemporaryDir dir;
        const QString journalPath = dir.filePath(JournalFormat::fileName(QDate(2014, 12, 15)));
        QProcess child;
        child.start(QStringLiteral(VQ_CAPTURE_CHILD), {dir.path(), QString::number(Queues)});
        QVERIFY(child.waitForStarted());
        const auto lines = [&journalPath] { return readFile(journalPath).count('\n'); };
        // The second condition ends the wait when the child is gone, rather than letting it run
        // for the full minute.
        QTRY_VERIFY_WITH_TIMEOUT(lines() > linesBeforeKill || child.state() == QProcess::NotRunning,
                                 60000);
        // On Unix this is SIGKILL: the child gets no chance to flush or tidy up. Waiting for its
        // end means the files no longer change when they are read.
        child.kill();
        QVERIFY(child.waitForFinished());

        QFile file(journalPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray journal = file.readAll();
        QVERIFY(journal.endsWith('\n'));
        QList<QByteArray> records = journal.split('\n');
        // The text ends with a line break, so split() leaves an empty last item that is no record.
        records.removeLast();
        QCOMPARE(records.takeFirst() + '\n', JournalFormat::Header);
        QVERIFY(records.size() > linesBeforeKill);
        QVERIFY2(records.size() < Queues, "the capture ended before it was killed");
        for (const QByteArray& record : std::as_const(records)) {
            const QList<QByteArray> fields = record.split('\t');
            QCOMPARE(fields.size(), 5);
            const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(fields[0]),
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY(stamp.isValid());
            const bool complete = fields[2] == "completo";
            QVERIFY(complete || fields[2] == "falló diario");
            // Each graph the line tells of is there, whole.
            for (GraphPeriod period : AllGraphPeriods) {
                const QString name =
                    dir.filePath(QString::fromLocal8Bit(HistoryFileName(fields[1], stamp, period)));
                // This holds both ways: a complete line has all its graphs on disk, and a failed
                // one has left none.
                QCOMPARE(QFile::exists(name), complete);
                if (complete)
                    QVERIFY(QFileInfo(name).size() > 0);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCaptureKill)
#include "tst_capture_kill.moc"
