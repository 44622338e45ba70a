// SPDX-License-Identifier: MIT
#include "CaptureJournal.h"
#include "JournalFormat.h"
#include "LastCaptureReader.h"
#include "TestFiles.h"
#include "WorkDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks which lines of a capture journal LastCaptureReader takes as the last capture. Apart from
// the check of underWay(), each test puts lines through the journal's own writer into a temporary
// directory, calls update() and then compares last(), which tells only what the latest update()
// found. A line begins another capture when its queue was already met in the current one, when it
// comes too long after the one before ended, or when its stamp is earlier than the one before. The
// metatype declaration lets data rows hold lists of lines, and must stand outside any namespace.
Q_DECLARE_METATYPE(CaptureJournal::Line)

namespace {

using Line = CaptureJournal::Line;

// Times fall in December 2026 so that a test can cross into another month's file on either side:
// 30 November before it, 1 January 2027 after it.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

// A complete line carries 4 and no text, a failed one 0 and a reason. The stamp is when the queue
// began; its end is the stamp plus durationMs, and pauses are counted from that end.
Line line(const QDateTime& stamp, const QByteArray& queue, bool complete = true,
          qint64 durationMs = 800)
{
    return {stamp, queue, complete ? 4 : 0,
            complete ? QString() : QStringLiteral("conexión rechazada"), durationMs};
}

// Through the capture's own writer, each line into its month's file.
void write(const QString& directory, const QList<Line>& lines)
{
    // A new writer for each call adds to what the month's file already holds, so a test can call
    // write() again to let a journal grow.
    CaptureJournal journal{WorkDirectory(directory)};
    for (const Line& each : lines)
        journal.add(each);
    // On failure QVERIFY leaves only this helper: the test is marked as failed, but its caller
    // goes on to the next statement.
    QVERIFY(journal.flush());
}

} // namespace

// The journal's last capture, as the desktop program shows the capture service's: found from
// the journal's end, and followed as lines come.
class TestLastCaptureReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the lines in the order written, then the start, the number of lines and the
    // number of complete ones expected of the last capture.
    void findsTheLastCapture_data()
    {
        QTest::addColumn<QList<Line>>("journal");
        QTest::addColumn<QDateTime>("started");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("complete");
        QTest::newRow("no journal") << QList<Line>{} << QDateTime() << 0 << 0;
        QTest::newRow("one capture")
            << QList<Line>{line(at(15, 23, 50), "lan1"), line(at(15, 23, 50, 1), "wifi", false)}
            << at(15, 23, 50) << 2 << 1;
        QTest::newRow("the later of two days")
            << QList<Line>{line(at(14, 23, 50), "lan1"), line(at(14, 23, 50, 1), "wifi"),
                           line(at(15, 23, 50), "lan1", false), line(at(15, 23, 50, 1), "wifi")}
            << at(15, 23, 50) << 2 << 1;
        QTest::newRow("one right after another")
            << QList<Line>{line(at(15, 10, 0), "lan1"), line(at(15, 10, 0, 1), "wifi"),
                           line(at(15, 10, 0, 2), "lan1"), line(at(15, 10, 0, 3), "wifi", false)}
            << at(15, 10, 0, 2) << 2 << 1;
        // No queue repeats here, so the pause alone divides the lines: "a" ends at 10:00:01 and
        // "b" comes at 10:05:00, 299 seconds later.
        QTest::newRow("a pause between lists with no queue in common")
            << QList<Line>{line(at(15, 10, 0), "a", true, 1000), line(at(15, 10, 5), "b")}
            << at(15, 10, 5) << 1 << 1;
        // "a" takes 60 seconds and ends at 10:01:00, so "b" at 10:01:30 comes after a pause of 30
        // seconds, not 90, and still belongs to the same capture.
        QTest::newRow("a slow queue is no pause")
            << QList<Line>{line(at(15, 10, 0), "a", false, 60000), line(at(15, 10, 1, 30), "b")}
            << at(15, 10, 0) << 2 << 1;
        // The stamp goes back by a minute. The order of the lines decides which is last, not the
        // latest stamp, so the capture is "b" alone.
        QTest::newRow("the clock set back")
            << QList<Line>{line(at(15, 10, 0), "a"), line(at(15, 9, 59), "b")} << at(15, 9, 59) << 1
            << 1;
        // The capture lies in two files, one line in November's and two in December's, so reading
        // back has to go on past the start of the newest file.
        QTest::newRow("into the next month")
            << QList<Line>{line(QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)), "a"),
                           line(at(1, 0, 0), "b"), line(at(1, 0, 0, 1), "c")}
            << QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)) << 3 << 3;
    }
    void findsTheLastCapture()
    {
        QFETCH(QList<Line>, journal);
        QFETCH(QDateTime, started);
        QFETCH(int, count);
        QFETCH(int, complete);
        QTemporaryDir dir;
        write(dir.path(), journal);
        LastCaptureReader reader(dir.path());
        // With no journal there is nothing to find: update() answers false and last() keeps a null
        // start and zero counts.
        QCOMPARE(reader.update(), count > 0);
        QCOMPARE(reader.last().started, started);
        QCOMPARE(reader.last().count, count);
        QCOMPARE(reader.last().complete, complete);
        // Nothing was written since, so a second update() must report no change.
        QVERIFY(!reader.update());
    }

    // A queue met again starts another capture, wherever reading began: from the journal's end
    // at any point, or following each line as it comes.
    void readsTheSameLinesEitherWay_data()
    {
        QTest::addColumn<QList<Line>>("journal");
        QTest::addColumn<QDateTime>("started");
        QTest::addColumn<int>("count");
        // Read forwards, the lines divide as wifi, lai | wifi, so the last capture has one line.
        // Going back from the end only until a queue repeats would take lai and wifi, two lines,
        // which is the wrong answer these rows guard against.
        QTest::newRow("a queue met again")
            << QList<Line>{line(at(15, 10, 0, 1), "wifi"), line(at(15, 10, 0, 2), "lai"),
                           line(at(15, 10, 0, 3), "wifi")}
            << at(15, 10, 0, 3) << 1;
        // Forwards this gives a, b, c | a, b. Backwards the first repeat is "b" at second 2, which
        // would wrongly draw "c" into the last capture and make it three lines.
        QTest::newRow("a list begun again partway")
            << QList<Line>{line(at(15, 10, 0, 1), "a"), line(at(15, 10, 0, 2), "b"),
                           line(at(15, 10, 0, 3), "c"), line(at(15, 10, 0, 4), "a"),
                           line(at(15, 10, 0, 5), "b")}
            << at(15, 10, 0, 4) << 2;
        QTest::newRow("two queues taking turns")
            << QList<Line>{line(at(15, 10, 0, 1), "a"), line(at(15, 10, 0, 2), "b"),
                           line(at(15, 10, 0, 3), "a"), line(at(15, 10, 0, 4), "b"),
                           line(at(15, 10, 0, 5), "a")}
            << at(15, 10, 0, 5) << 1;
        // The pause after 9:00 fixes where the count of queues begins: lai | wifi, lai | wifi.
        // Without that division the lines would pair as lai, wifi | lai, wifi, and the last
        // capture would have two lines.
        QTest::newRow("met again after a pause")
            << QList<Line>{line(at(15, 9, 0), "lai"), line(at(15, 10, 0, 1), "wifi"),
                           line(at(15, 10, 0, 2), "lai"), line(at(15, 10, 0, 3), "wifi")}
            << at(15, 10, 0, 3) << 1;
        // The December file alone would read as one capture of "b" and "a". Only the "a" in
        // November's file shows that the last line meets a queue again.
        QTest::newRow("met again in the next month")
            << QList<Line>{line(QDateTime(QDate(2026, 11, 30), QTime(23, 59, 58)), "a"),
                           line(at(1, 0, 0), "b"), line(at(1, 0, 0, 2), "a")}
            << at(1, 0, 0, 2) << 1;
        // The step back from second 5 to second 1 begins a capture at "b", so the "a" after it is
        // new to that capture and the count is 2.
        QTest::newRow("met again after the clock was set back")
            << QList<Line>{line(at(15, 10, 0, 5), "a"), line(at(15, 10, 0, 1), "b"),
                           line(at(15, 10, 0, 2), "a")}
            << at(15, 10, 0, 1) << 2;
    }
    void readsTheSameLinesEitherWay()
    {
        QFETCH(QList<Line>, journal);
        QFETCH(QDateTime, started);
        QFETCH(int, count);
        QTemporaryDir dir;
        // Made before there is any journal, this reader lives through the whole loop and takes in
        // one line at a time.
        LastCaptureReader following(dir.path());
        for (const Line& each : journal) {
            write(dir.path(), {each});
            following.update();
            // A reader made anew at each step starts from the journal's end, so the two ways are
            // compared after every line and not just at the last.
            LastCaptureReader fresh(dir.path());
            fresh.update();
            QCOMPARE(fresh.last(), following.last());
        }
        QCOMPARE(following.last().started, started);
        QCOMPARE(following.last().count, count);
    }

    // A capture is under way while it has told of fewer queues than the list holds and has not
    // paused for longer than a capture does.
    void tellsACaptureUnderWay_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("listCount");
        QTest::addColumn<int>("secondsSinceItsLatest");
        QTest::addColumn<bool>("underWay");
        const int maxPause = LastCaptureReader::MaxPauseSecs;
        // A cell must have exactly the type its column declares, and a bare 1 is an int, hence the
        // qsizetype around the counts.
        QTest::newRow("part of the list, just now") << qsizetype(1) << qsizetype(2) << 1 << true;
        // The limit itself still counts as under way; one second more, in the next row, does not.
        QTest::newRow("part of the list, the longest pause")
            << qsizetype(1) << qsizetype(2) << maxPause << true;
        QTest::newRow("part of the list, silent since")
            << qsizetype(1) << qsizetype(2) << maxPause + 1 << false;
        QTest::newRow("the whole list") << qsizetype(2) << qsizetype(2) << 1 << false;
        QTest::newRow("more than the list holds now") << qsizetype(3) << qsizetype(2) << 1 << false;
        QTest::newRow("no capture") << qsizetype(0) << qsizetype(2) << 1 << false;
    }
    void tellsACaptureUnderWay()
    {
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, listCount);
        QFETCH(int, secondsSinceItsLatest);
        QFETCH(bool, underWay);
        const LastCaptureReader::Capture capture{at(15, 23, 50), count, count, at(15, 23, 51)};
        QCOMPARE(LastCaptureReader::underWay(capture, listCount,
                                             at(15, 23, 51).addSecs(secondsSinceItsLatest)),
                 underWay);
    }

    // More than one read from the end holds the capture; the one before it stays out.
    void readsALongCaptureBackWhole()
    {
        QTemporaryDir dir;
        QList<Line> lines;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray name = "queue-with-a-long-name-" + QByteArray::number(i);
            // Ten queues share each second, so the 3000 lines of a day run from 23:50:00 to
            // 23:54:59 with no pause long enough to divide them.
            lines.append(line(at(14, 23, 50).addSecs(i / 10), name));
            lines.append(line(at(15, 23, 50).addSecs(i / 10), name, i % 7 != 0));
        }
        // The loop alternates between the two days, while a journal is written in time order.
        // Unsorted, the stamps would jump back at every other line and each jump would begin a
        // capture. A stable sort keeps the queues of one second in their order.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Line& a, const Line& b) { return a.stamp < b.stamp; });
        write(dir.path(), lines);
        // Makes sure the file is past 196608 bytes, so that the test still covers several reads if
        // the line format gets shorter.
        QVERIFY(QFileInfo(dir.filePath(JournalFormat::fileName(at(15, 0, 0).date()))).size() >
                3 * 64 * 1024);
        LastCaptureReader reader(dir.path());
        QVERIFY(reader.update());
        QCOMPARE(reader.last().started, at(15, 23, 50));
        QCOMPARE(reader.last().count, 3000);
        // Lines fail where i is a multiple of 7: from 0 to 2996 that is 429 of them, which leaves
        // 2571 complete.
        QCOMPARE(reader.last().complete, 3000 - 429);
    }

    // Lines added after the first reading are read alone; a line being written counts once
    // whole; a new capture replaces the last.
    void followsTheLinesAdded()
    {
        QTemporaryDir dir;
        write(dir.path(), {line(at(15, 23, 50), "lan1")});
        const QString path = dir.filePath(JournalFormat::fileName(at(15, 0, 0).date()));
        LastCaptureReader reader(dir.path());
        QVERIFY(reader.update());
        QCOMPARE(reader.followedFile(), path);

        const QByteArray next = CaptureJournal::format(line(at(15, 23, 50, 1), "wifi", false));
        // Ten bytes without the rest stand for a line caught in the middle of being written:
        // update() must report nothing and keep the count at 1.
        appendToFile(path, next.left(10));
        QVERIFY(!reader.update());
        QCOMPARE(reader.last().count, 1);
        appendToFile(path, next.mid(10));
        QVERIFY(reader.update());
        // The fourth value is the end of the latest line, its stamp plus its 800 ms; underWay()
        // measures the silence from there.
        QCOMPARE(reader.last(), (LastCaptureReader::Capture{at(15, 23, 50), 2, 1,
                                                            at(15, 23, 50, 1).addMSecs(800)}));

        write(dir.path(), {line(at(16, 23, 50), "lan1")});
        QVERIFY(reader.update());
        QCOMPARE(reader.last(),
                 (LastCaptureReader::Capture{at(16, 23, 50), 1, 1, at(16, 23, 50).addMSecs(800)}));

        // A new month's file is followed from its start.
        write(dir.path(), {line(QDateTime(QDate(2027, 1, 1), QTime(23, 50)), "lan1", false)});
        QVERIFY(reader.update());
        QCOMPARE(reader.last().started, QDateTime(QDate(2027, 1, 1), QTime(23, 50)));
        QCOMPARE(reader.last().complete, 0);

        // A journal cut short is read again from its end.
        QFile::remove(dir.filePath(JournalFormat::fileName(QDate(2027, 1, 1))));
        // With January's file gone the reader has to drop what it knew and go back to December's,
        // where the capture of the 16th is the last again.
        QVERIFY(reader.update());
        QCOMPARE(reader.last(),
                 (LastCaptureReader::Capture{at(16, 23, 50), 1, 1, at(16, 23, 50).addMSecs(800)}));
    }
};

// The reader needs no windows, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestLastCaptureReader)
#include "tst_last_capture_reader.moc"
