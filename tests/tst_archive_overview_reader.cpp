// SPDX-License-Identifier: MIT
#include "ArchiveOverviewReader.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "CM?": the first letters of the states.
QString letters(const QByteArray& states)
{
    // Each byte indexes the five letters, so 0 gives O, 1 gives C, 2 gives P, 3 gives M and 4
    // gives ?: the bytes 3 1 3 2 3 4 read "MCMPM?". A state above 4 would index past the end.
    QString out;
    for (const char s : states)
        out += QStringLiteral("OCPM?")[int(s)];
    return out;
}

// Every row's states, in order, once the reading has finished.
QList<QByteArray> readAll(ArchiveOverviewReader::Request request)
{
    ArchiveOverviewReader reader;
    QList<QByteArray> states;
    QObject::connect(&reader, &ArchiveOverviewReader::rowsRead,
                     [&states](qsizetype, const QList<QByteArray>& rows) { states += rows; });
    // The spy is made before start(), so it is already connected whenever the signal comes.
    QSignalSpy finished(&reader, &ArchiveOverviewReader::finished);
    reader.start(std::move(request));
    // wait() runs an event loop until finished() comes or its default five seconds are over. A
    // timeout gives an empty list, which is why the callers compare the size before they index it.
    return finished.wait() ? states : QList<QByteArray>();
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the table
// for the one it is named after. Each test works in its own temporary directory, so none depends
// on what another left behind.
class TestArchiveOverviewReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryQueueInOrder();
    void readsTheSummaryWhileTheDirectoryKeepsItsStamp();
    void daysCountFromTheFirstCapture_data();
    void daysCountFromTheFirstCapture();
    void manyQueuesWithoutDirectories();
    void cancelWhileReading();
};

// Reads four queues at once: two with directories, one without, and "..", a name that leads out of
// history/. The last two must still get a row each, in their places, or the rows after them would
// belong to the wrong queues.
void TestArchiveOverviewReader::readsEveryQueueInOrder()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("history/oficina")));
    QVERIFY(root.mkpath(QStringLiteral("history/parcial")));
    // Both archives began before the days read.
    for (const char* name : {"01-11-2026_23-50-00_daily.gif", "10-12-2026_23-50-00_daily.gif",
                             "10-12-2026_23-50-01_weekly.gif", "10-12-2026_23-50-01_monthly.gif",
                             "10-12-2026_23-50-02_yearly.gif", "12-12-2026_23-50-00_daily.gif"})
        writeFile(root.filePath(QStringLiteral("history/oficina/") + QString::fromLatin1(name)),
                  {});
    writeFile(root.filePath(QStringLiteral("history/parcial/01-11-2026_23-50-00_weekly.gif")), {});
    writeFile(root.filePath(QStringLiteral("history/parcial/13-12-2026_23-50-00_weekly.gif")), {});
    QFile journal(root.filePath(QStringLiteral("capturas-2026-12.log")));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("fecha\tqueue\tresultado\tmotivo\tduracion_ms\n"
                  "2026-12-12 23:50:09\toficina\tfalló semanal\tsin respuesta\t15000\n");
    journal.close();

    ArchiveOverviewReader reader;
    QSignalSpy rows(&reader, &ArchiveOverviewReader::rowsRead);
    QSignalSpy journals(&reader, &ArchiveOverviewReader::journalRead);
    QSignalSpy finished(&reader, &ArchiveOverviewReader::finished);
    // The last day read is 14/12 and six days are read, so a row's first byte is 09/12. With false
    // for the save time, 14/12 is still pending and reads ? instead of M.
    reader.start({root.filePath(QStringLiteral("history")),
                  root.path(),
                  ArchiveSummaries(root.filePath(QStringLiteral("resumenes"))),
                  {"oficina", "sin carpeta", "parcial", ".."},
                  QDate(2026, 12, 14),
                  6,
                  false});
    QVERIFY(finished.wait());
    QVERIFY(!reader.isRunning());

    QList<QByteArray> states;
    for (const QList<QVariant>& batch : rows) {
        // A batch carries the index of its first row. Comparing it with the number of rows
        // gathered so far shows that the batches follow one another without gap or overlap,
        // however the reader splits them.
        QCOMPARE(batch[0].value<qsizetype>(), states.size());
        states += batch[1].value<QList<QByteArray>>();
    }
    // 09/12 .. 14/12, today pending; the queues without an archive have no days before it.
    QCOMPARE(states.size(), 4);
    // 10/12 has its four graphs, saved within two seconds, and reads C; 12/12 has the daily one
    // alone and reads P. The graph of 01/11 puts the archive's start before the row, so the empty
    // days are M rather than O.
    QCOMPARE(letters(states[0]), QStringLiteral("MCMPM?"));
    QCOMPARE(letters(states[1]), QStringLiteral("OOOOO?"));
    QCOMPARE(letters(states[2]), QStringLiteral("MMMMP?"));
    QCOMPARE(letters(states[3]), QStringLiteral("OOOOO?"));

    // The journal is told once for the whole reading, not once per queue.
    QCOMPARE(journals.size(), 1);
    const auto read = journals[0][0].value<std::shared_ptr<const CaptureJournalReader>>();
    QCOMPARE(read->find("oficina", QDate(2026, 12, 12))->reason, QStringLiteral("sin respuesta"));
}

// The summary stands for the directory until the directory changes: here it claims more than
// the directory holds, which only a reading of the summary can show.
void TestArchiveOverviewReader::readsTheSummaryWhileTheDirectoryKeepsItsStamp()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    const QString queue = root.filePath(QStringLiteral("history/oficina"));
    QVERIFY(root.mkpath(queue));
    // The archive began before the days read, with a daily graph.
    const ArchivedGraph first{ArchivedGraph::stampOf(QDateTime(QDate(2026, 12, 1), QTime(23, 50))),
                              GraphPeriod::Daily};
    std::vector<ArchivedGraph> graphs;
    for (const GraphPeriod period : AllGraphPeriods) {
        // The period's number serves as the second, so the four graphs lie at 23:50:00 to 23:50:03
        // and count as one capture.
        const QDateTime at(QDate(2026, 12, 12), QTime(23, 50, int(period)));
        graphs.push_back({ArchivedGraph::stampOf(at), period});
    }
    writeFile(queue + u'/' + QString::fromLatin1(first.fileName()), {});
    // The directory gets the daily graph of 12/12 alone, while the summary below claims all four.
    // That difference is what tells the two sources apart: C from the summary, P from a listing.
    writeFile(queue + u'/' + QString::fromLatin1(graphs[0].fileName()), {});
    // Taken after the last file is written. A later write would change the directory's stamp, and
    // the summary would no longer match it.
    const std::optional<DirectoryStamp> stamp = DirectoryStamp::of(queue);
    QVERIFY(stamp);
    const QString summaries = root.filePath(QStringLiteral("resumenes"));
    QVERIFY(root.mkpath(summaries));
    QFile summary(summaries + QStringLiteral("/oficina"));
    QVERIFY(summary.open(QIODevice::WriteOnly));
    std::vector<ArchivedGraph> claimed = graphs;
    claimed.push_back(first);
    summary.write(QueueSummary{"oficina", *stamp, QueueSummary::trustedFromNs(*stamp),
                               QueueArchive::fromGraphs(claimed).captures()}
                      .encode());
    summary.close();
    // The clock runs ten seconds ahead, so the reading falls well after the directory's change
    // without the test having to wait. The three days read are 11/12 to 13/12.
    const ArchiveOverviewReader::Request request{
        root.filePath(QStringLiteral("history")),
        root.path(),
        ArchiveSummaries(summaries, [] { return realTimeNs() + 10'000'000'000; }),
        {"oficina"},
        QDate(2026, 12, 13),
        3,
        true};

    QList<QByteArray> states = readAll(request);
    QCOMPARE(states.size(), 1);
    QCOMPARE(letters(states[0]), QStringLiteral("MCM"));
    // The weekly graph changes the directory's stamp, so the summary no longer stands for it. The
    // listing finds two graphs of four on 12/12, hence P, although the old summary claimed C.
    writeFile(queue + u'/' + QString::fromLatin1(graphs[1].fileName()), {});
    states = readAll(request);
    QCOMPARE(states.size(), 1);
    QCOMPARE(letters(states[0]), QStringLiteral("MPM"));
}

void TestArchiveOverviewReader::daysCountFromTheFirstCapture_data()
{
    QTest::addColumn<QStringList>("files"); // "dd-mm DWMY": a capture's graphs
    QTest::addColumn<QDate>("today");       // the days read: 09/12 .. 14/12/2026
    QTest::addColumn<bool>("saveTimePassed");
    QTest::addColumn<QString>("states");
    // 09/12 and 10/12 come before the first capture and read O; 11/12 is whole, 12/12 is missing,
    // 13/12 has two graphs of four, and 14/12 is today with its save time still to come.
    QTest::newRow("begun within the days read")
        << QStringList{"11-12 DWMY", "13-12 DW"} << QDate(2026, 12, 14) << false
        << QStringLiteral("OOCMP?");
    QTest::newRow("begun long before them")
        << QStringList{"01-10 D", "11-12 DWMY"} << QDate(2026, 12, 14) << false
        << QStringLiteral("MMCMM?");
    QTest::newRow("begun on the first of them")
        << QStringList{"09-12 DWMY"} << QDate(2026, 12, 14) << true << QStringLiteral("CMMMMM");
    // A capture made today starts the archive today, and its single graph already makes the day P.
    QTest::newRow("begun today") << QStringList{"14-12 W"} << QDate(2026, 12, 14) << true
                                 << QStringLiteral("OOOOOP");
    // Without a first capture no day counts, so even today reads O after its save time.
    QTest::newRow("no capture") << QStringList{} << QDate(2026, 12, 14) << true
                                << QStringLiteral("OOOOOO");
    // Here 14/12 is six days past. It reads M although the save time has not passed, because that
    // flag matters for today alone.
    QTest::newRow("days before today")
        << QStringList{"11-12 DWMY"} << QDate(2026, 12, 20) << false << QStringLiteral("OOCMMM");
    // The archive begins on 16/12, after the last day read, so its first capture must not turn the
    // days before it into M.
    QTest::newRow("days before the archive began")
        << QStringList{"16-12 DWMY"} << QDate(2026, 12, 20) << false << QStringLiteral("OOOOOO");
}

// As in the queue's calendar, a day counts from the archive's first capture on, whether that
// capture lies among the days read or long before them.
void TestArchiveOverviewReader::daysCountFromTheFirstCapture()
{
    QFETCH(QStringList, files);
    QFETCH(QDate, today);
    QFETCH(bool, saveTimePassed);
    QFETCH(QString, states);
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("history/oficina")));
    for (const QString& file : files) {
        // "11-12 DWMY" splits into the day, its first five characters, and the letters from the
        // seventh on. A letter's place in "DWMY" is its period's number.
        const QDate day =
            QDate::fromString(file.left(5) + QStringLiteral("-2026"), QStringLiteral("dd-MM-yyyy"));
        for (const GraphPeriod period : AllGraphPeriods) {
            if (file.mid(6).contains(QStringLiteral("DWMY")[int(period)]))
                writeFile(root.filePath(QStringLiteral("history/oficina/") +
                                        QString::fromLatin1(
                                            ArchivedGraph{ArchivedGraph::stampOf(QDateTime(
                                                              day, QTime(23, 50, int(period)))),
                                                          period}
                                                .fileName())),
                          {});
        }
    }
    // The last field sets today apart from the last day read, which stays 14/12 in every row of
    // the table.
    const QList<QByteArray> read = readAll({root.filePath(QStringLiteral("history")),
                                            root.path(),
                                            ArchiveSummaries(root.filePath(QStringLiteral("s"))),
                                            {"oficina"},
                                            QDate(2026, 12, 14),
                                            6,
                                            saveTimePassed,
                                            today});
    QCOMPARE(read.size(), 1);
    QCOMPARE(letters(read[0]), states);
}

void TestArchiveOverviewReader::manyQueuesWithoutDirectories()
{
    QTemporaryDir dir;
    QByteArrayList queues;
    for (int i = 0; i < 65535; ++i)
        queues << "q" + QByteArray::number(i);
    ArchiveOverviewReader reader;
    qsizetype read = 0;
    // Passing this as the context makes the lambda run in the test's own thread, so the count
    // needs no lock.
    connect(&reader, &ArchiveOverviewReader::rowsRead, this,
            [&read](qsizetype, const QList<QByteArray>& states) { read += states.size(); });
    QSignalSpy finished(&reader, &ArchiveOverviewReader::finished);
    reader.start({dir.path(), dir.path(), ArchiveSummaries(dir.path()), queues, QDate(2026, 12, 14),
                  31, true});
    // The longer limit replaces the default five seconds, as 65535 queues of 31 days each are
    // read.
    QVERIFY(finished.wait(60000));
    QCOMPARE(read, queues.size());
}

// Starting again during a reading drops the earlier one: a single finished() must come, for the
// second request. Destroying the reader during a third reading must leave nothing behind that
// still calls into it.
void TestArchiveOverviewReader::cancelWhileReading()
{
    QTemporaryDir dir;
    QByteArrayList queues(20000, "q");
    // Held by pointer so that the test can destroy the reader while it is still at work.
    auto reader = std::make_unique<ArchiveOverviewReader>();
    QSignalSpy finished(reader.get(), &ArchiveOverviewReader::finished);
    reader->start({dir.path(), dir.path(), ArchiveSummaries(dir.path()), queues,
                   QDate(2026, 12, 14), 31, true});
    reader->start({dir.path(),
                   dir.path(),
                   ArchiveSummaries(dir.path()),
                   {"a"},
                   QDate(2026, 12, 14),
                   31,
                   true});
    QVERIFY(finished.wait());
    QCOMPARE(finished.size(), 1);
    reader->start({dir.path(), dir.path(), ArchiveSummaries(dir.path()), queues,
                   QDate(2026, 12, 14), 31, true});
    reader.reset(); // waits for the thread; nothing arrives afterwards
    // Lets whatever is still queued run now that the reader is gone. Nothing is compared here; the
    // test passes by getting through this call.
    QCoreApplication::processEvents();
}

// The tests need an event loop for their signals but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestArchiveOverviewReader)
#include "tst_archive_overview_reader.moc"
