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
    QSignalSpy finished(&reader, &ArchiveOverviewReader::finished);
    reader.start(std::move(request));
    return finished.wait() ? states : QList<QByteArray>();
}

} // namespace

class TestArchiveOverviewReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryQueueInOrder();
    void readsTheSummaryWhileTheDirectoryKeepsItsStamp();
    void manyQueuesWithoutDirectories();
    void cancelWhileReading();
};

void TestArchiveOverviewReader::readsEveryQueueInOrder()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("history/oficina")));
    QVERIFY(root.mkpath(QStringLiteral("history/parcial")));
    for (const char* name : {"10-12-2026_23-50-00_daily.gif", "10-12-2026_23-50-01_weekly.gif",
                             "10-12-2026_23-50-01_monthly.gif", "10-12-2026_23-50-02_yearly.gif",
                             "12-12-2026_23-50-00_daily.gif"})
        writeFile(root.filePath(QStringLiteral("history/oficina/") + QString::fromLatin1(name)),
                  {});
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
        QCOMPARE(batch[0].value<qsizetype>(), states.size());
        states += batch[1].value<QList<QByteArray>>();
    }
    // 09/12 .. 14/12, today pending.
    QCOMPARE(states.size(), 4);
    QCOMPARE(letters(states[0]), QStringLiteral("MCMPM?"));
    QCOMPARE(letters(states[1]), QStringLiteral("MMMMM?"));
    QCOMPARE(letters(states[2]), QStringLiteral("MMMMP?"));
    QCOMPARE(letters(states[3]), QStringLiteral("MMMMM?"));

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
    std::vector<ArchivedGraph> graphs;
    for (const GraphPeriod period : AllGraphPeriods) {
        const QDateTime at(QDate(2026, 12, 12), QTime(23, 50, int(period)));
        graphs.push_back({ArchivedGraph::stampOf(at), period});
    }
    writeFile(queue + u'/' + QString::fromLatin1(graphs[0].fileName()), {});
    const std::optional<DirectoryStamp> stamp = DirectoryStamp::of(queue);
    QVERIFY(stamp);
    const QString summaries = root.filePath(QStringLiteral("resumenes"));
    QVERIFY(root.mkpath(summaries));
    QFile summary(summaries + QStringLiteral("/oficina"));
    QVERIFY(summary.open(QIODevice::WriteOnly));
    summary.write(QueueSummary{"oficina", *stamp, QueueSummary::trustedFromNs(*stamp),
                               QueueArchive::fromGraphs(graphs).captures()}
                      .encode());
    summary.close();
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
    writeFile(queue + u'/' + QString::fromLatin1(graphs[1].fileName()), {});
    states = readAll(request);
    QCOMPARE(states.size(), 1);
    QCOMPARE(letters(states[0]), QStringLiteral("MPM"));
}

void TestArchiveOverviewReader::manyQueuesWithoutDirectories()
{
    QTemporaryDir dir;
    QByteArrayList queues;
    for (int i = 0; i < 65535; ++i)
        queues << "q" + QByteArray::number(i);
    ArchiveOverviewReader reader;
    qsizetype read = 0;
    connect(&reader, &ArchiveOverviewReader::rowsRead, this,
            [&read](qsizetype, const QList<QByteArray>& states) { read += states.size(); });
    QSignalSpy finished(&reader, &ArchiveOverviewReader::finished);
    reader.start({dir.path(), dir.path(), ArchiveSummaries(dir.path()), queues, QDate(2026, 12, 14),
                  31, true});
    QVERIFY(finished.wait(60000));
    QCOMPARE(read, queues.size());
}

void TestArchiveOverviewReader::cancelWhileReading()
{
    QTemporaryDir dir;
    QByteArrayList queues(20000, "q");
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
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestArchiveOverviewReader)
#include "tst_archive_overview_reader.moc"
