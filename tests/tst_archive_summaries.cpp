// SPDX-License-Identifier: MIT
#include "ArchiveSummaries.h"
#include "DescribeArchive.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace {

// Where the reading clock is when the operator opens a window: long after the directory's last
// change, so that a summary made then tells it.
constexpr qint64 LaterNs = 10'000'000'000;

const QDate FirstDay(2025, 12, 12);
// The days are 12/12, 13/12 and 14/12/2025; the tests call the last of them FirstDay.addDays(Days
// - 1).
constexpr int Days = 3;

// The period's number is added to the seconds, so a day's graphs lie from 23:50:00 to 23:50:03 and
// form one capture. The yearly graph of 12/12/2025 is saved at 23:50:03.
QString graphName(QDate day, GraphPeriod period, int secondsLater = 0)
{
    const QDateTime at(day, QTime(23, 50, int(period) + secondsLater));
    return QString::fromLatin1(ArchivedGraph{ArchivedGraph::stampOf(at), period}.fileName());
}

// The result of fromFileName() is used unchecked, so the name must be one a graph can have.
qint64 nameStamp(std::string_view fileName)
{
    return ArchivedGraph::fromFileName(fileName)->stamp;
}

// Lists the directory itself, without any summary: the measure the summaries' readings are
// compared with. A failed scan gives a text no capture has, so it cannot pass for an empty
// archive. Without a day the whole archive is listed.
QStringList listed(const QString& directory, QDate from = {})
{
    QueueArchive archive;
    if (!QueueArchive::scan(directory, &archive, from).ok)
        return {QStringLiteral("unreadable")};
    return describe(archive);
}

// A working directory with "oficina" archived for three days, the last without its yearly
// graph, and a note beside the graphs.
class WorkDir
{
public:
    WorkDir()
    {
        const QString queue = directory();
        QVERIFY(QDir().mkpath(queue));
        for (int i = 0; i < Days; ++i) {
            for (const GraphPeriod period : AllGraphPeriods) {
                // Leaves out the yearly graph of 14/12, so 11 graphs are written. Tests that add
                // it turn the last capture from three graphs into a whole one.
                if (i + 1 < Days || period != GraphPeriod::Yearly)
                    writeFile(queue + u'/' + graphName(FirstDay.addDays(i), period), {});
            }
        }
        writeFile(queue + QStringLiteral("/notas.txt"), {});
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString directory(const QByteArray& queue = "oficina") const
    {
        return path(QStringLiteral("history/") + QFile::decodeName(queue));
    }
    QString summariesPath() const { return path(QStringLiteral("resumenes")); }
    // Summaries read at the real time shifted by shiftNs.
    ArchiveSummaries summaries(qint64 shiftNs = LaterNs) const
    {
        // The shift is captured by value because the clock is called after this method has
        // returned.
        return ArchiveSummaries(summariesPath(), [shiftNs] { return realTimeNs() + shiftNs; });
    }

    struct Read
    {
        bool ok = false;
        QString error;
        // True when the directory had to be listed, false when the summary was enough. The
        // captures alone could not show this, as both ways should give the same.
        bool listed = false;
        QStringList captures;
    };
    // Makes a new ArchiveSummaries for each reading, so nothing is carried over in memory: a
    // reading that did not list the directory got its captures from the file on disk.
    Read read(const QByteArray& queue = "oficina", QDate from = {}) const
    {
        Read result;
        QueueArchive archive;
        const QueueArchive::ScanResult scan =
            summaries().read(queue, directory(queue), &archive, from, &result.listed);
        result.ok = scan.ok;
        result.error = scan.error;
        result.captures = describe(archive);
        return result;
    }

private:
    // Removes the whole working directory, summaries included, when the WorkDir goes.
    QTemporaryDir m_dir;
};

enum class HandChange
{
    AddGraph,
    RemoveGraph,
    RenameGraph,
    RenameGraphAway,
    AddNote,
    CopyDirectory,
    AddGraphTimeSetBack
};

using Damage = std::function<void(const WorkDir&)>;

} // namespace

// Qt Test keeps the values of a table in QVariant, which needs both types declared.
Q_DECLARE_METATYPE(HandChange)
Q_DECLARE_METATYPE(Damage)

class TestArchiveSummaries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsOnceThenReadsTheSummary();
    void handChangesAreSeenAtTheNextRead_data();
    void handChangesAreSeenAtTheNextRead();
    void summaryMadeWithinATickOfAChangeIsNotTrusted_data();
    void summaryMadeWithinATickOfAChangeIsNotTrusted();
    void damagedOrForeignSummaryIsMadeAgain_data();
    void damagedOrForeignSummaryIsMadeAgain();
    void holdsTheFirstAndLastTimesANameGives();
    void writingASummaryLeavesTheQueueDirectoryAlone();
    void unreadableDirectoryIsToldAndNoSummaryKept_data();
    void unreadableDirectoryIsToldAndNoSummaryKept();
    void killedWhileWritingLeavesAWholeSummary_data();
    void killedWhileWritingLeavesAWholeSummary();
};

void TestArchiveSummaries::listsOnceThenReadsTheSummary()
{
    WorkDir w;
    const QStringList expected = listed(w.directory());
    QCOMPARE(expected.size(), Days);
    const QDate lastDay = FirstDay.addDays(Days - 1);

    // The first reading finds no summary, lists the directory and writes one; the second must then
    // do without a listing.
    WorkDir::Read first = w.read();
    QVERIFY(first.ok);
    QVERIFY(first.listed);
    QCOMPARE(first.captures, expected);
    QVERIFY(QFile::exists(w.summariesPath() + QStringLiteral("/oficina")));

    WorkDir::Read second = w.read();
    QVERIFY(second.ok);
    QVERIFY(!second.listed);
    QCOMPARE(second.captures, expected);
    // The overview's recent days, the same from the summary as from a listing.
    QCOMPARE(w.read("oficina", lastDay).captures, listed(w.directory(), lastDay));
    QVERIFY(!w.read("oficina", lastDay).listed);
}

void TestArchiveSummaries::handChangesAreSeenAtTheNextRead_data()
{
    QTest::addColumn<HandChange>("change");
    QTest::newRow("a graph added") << HandChange::AddGraph;
    QTest::newRow("a graph removed") << HandChange::RemoveGraph;
    QTest::newRow("a graph renamed to another capture's time") << HandChange::RenameGraph;
    QTest::newRow("a graph renamed to a name no graph has") << HandChange::RenameGraphAway;
    QTest::newRow("a note added") << HandChange::AddNote;
    QTest::newRow("the directory replaced by a copy") << HandChange::CopyDirectory;
    // As touch -d, rsync -t or tar leave it: only the change time, which no tool sets, tells.
    QTest::newRow("a graph added, the directory's time put back")
        << HandChange::AddGraphTimeSetBack;
}

void TestArchiveSummaries::handChangesAreSeenAtTheNextRead()
{
    QFETCH(HandChange, change);
    WorkDir w;
    // The change is worth testing only if a summary exists and is in use beforehand. Without the
    // second check, a summary that is never used would pass every row.
    QVERIFY(w.read().listed);
    QVERIFY(!w.read().listed);
    const QStringList before = listed(w.directory());

    const QString dir = w.directory() + u'/';
    // The yearly graph of 13/12, the newest there is, since 14/12 was left without one.
    const QString lastYearly = dir + graphName(FirstDay.addDays(1), GraphPeriod::Yearly);
    switch (change) {
    case HandChange::AddGraph:
        writeFile(dir + graphName(FirstDay.addDays(Days - 1), GraphPeriod::Yearly), {});
        break;
    case HandChange::RemoveGraph:
        QVERIFY(QFile::remove(lastYearly));
        break;
    case HandChange::RenameGraph:
        // Moves the yearly graph from 13/12 to 14/12. The directory holds as many graphs as
        // before, so a count of files would miss the change.
        QVERIFY(QFile::rename(lastYearly,
                              dir + graphName(FirstDay.addDays(Days - 1), GraphPeriod::Yearly)));
        break;
    case HandChange::RenameGraphAway:
        QVERIFY(QFile::rename(lastYearly, lastYearly + QStringLiteral(".bak")));
        break;
    case HandChange::AddNote:
        writeFile(dir + QStringLiteral("otra-nota.txt"), {});
        break;
    case HandChange::CopyDirectory: {
        // The copy has the same names, the note included, and so the same captures, but it is
        // another directory: its summary has to be made again all the same.
        const QString aside = w.path(QStringLiteral("oficina-antes"));
        QVERIFY(QDir().rename(w.directory(), aside));
        QVERIFY(QDir().mkpath(w.directory()));
        for (const QString& name : QDir(aside).entryList(QDir::Files))
            QVERIFY(QFile::copy(aside + u'/' + name, dir + name));
        break;
    }
    case HandChange::AddGraphTimeSetBack: {
#ifdef Q_OS_WIN
        QSKIP("sets a directory's modification time back by its nanoseconds (utimensat)");
#else
        struct stat was = {};
        QVERIFY(::stat(QFile::encodeName(w.directory()).constData(), &was) == 0);
        // A whole tick on, so that the change time moves however coarse the clock is.
        const qint64 tickOn = QueueSummary::trustedFromNs(*DirectoryStamp::of(w.directory()));
        while (realTimeNs() < tickOn)
            QTest::qSleep(10);
        writeFile(dir + graphName(FirstDay.addDays(Days - 1), GraphPeriod::Yearly), {});
        // Puts the modification time back and leaves the access time as it is. The call itself
        // moves the change time on, and no caller can set that one.
        const timespec times[2] = {{0, UTIME_OMIT}, was.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(w.directory()).constData(), times, 0) == 0);
        // Makes sure the time really was put back to the nanosecond; otherwise the modification
        // time could give the change away and the row would prove nothing.
        QCOMPARE(DirectoryStamp::of(w.directory())->modifiedNs,
                 qint64(was.st_mtim.tv_sec) * 1'000'000'000 + was.st_mtim.tv_nsec);
        break;
#endif
    }
    }
    const QStringList after = listed(w.directory());
    // Checks the test's own change: a note or a copy leaves the captures as they were, and the
    // other changes must alter them.
    QCOMPARE(after != before, change != HandChange::AddNote && change != HandChange::CopyDirectory);

    const WorkDir::Read seen = w.read();
    // Holds for the note and the copy too: the directory's stamp decides, not whether its captures
    // differ.
    QVERIFY(seen.listed);
    QCOMPARE(seen.captures, after);
    // Written anew: the next reading needs no listing.
    const WorkDir::Read again = w.read();
    QVERIFY(!again.listed);
    QCOMPARE(again.captures, after);
}

// A file added by hand within the tick of the directory's last change leaves its stamp as the
// summary recorded it: a summary made within that tick must not be trusted. Stood in for by a
// summary that holds less than the directory, made at the given time.
void TestArchiveSummaries::summaryMadeWithinATickOfAChangeIsNotTrusted_data()
{
    // Nanoseconds before the earliest time at which a summary is trusted. 0 is that time itself
    // and still counts as trusted; -1 stands for the moment of the directory's change.
    QTest::addColumn<qint64>("madeBeforeTrustedNs");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("made a whole tick after the change") << qint64(0) << true;
    QTest::newRow("made 1 ns short of it") << qint64(1) << false;
    QTest::newRow("made as the directory changed") << qint64(-1) << false;
}

void TestArchiveSummaries::summaryMadeWithinATickOfAChangeIsNotTrusted()
{
    QFETCH(qint64, madeBeforeTrustedNs);
    QFETCH(bool, trusted);
    WorkDir w;
    const std::optional<DirectoryStamp> stamp = DirectoryStamp::of(w.directory());
    QVERIFY(stamp);
    const qint64 madeNs = madeBeforeTrustedNs < 0
                              ? stamp->changedNs
                              : QueueSummary::trustedFromNs(*stamp) - madeBeforeTrustedNs;
    // No reading has been made yet, so the summaries' directory does not exist and the file could
    // not be written without it.
    QVERIFY(QDir().mkpath(w.summariesPath()));
    writeFile(w.summariesPath() + QStringLiteral("/oficina"),
              QueueSummary{"oficina", *stamp, madeNs, {}}.encode());

    const WorkDir::Read read = w.read();
    QCOMPARE(read.listed, !trusted);
    QCOMPARE(read.captures, trusted ? QStringList() : listed(w.directory()));
}

void TestArchiveSummaries::damagedOrForeignSummaryIsMadeAgain_data()
{
    QTest::addColumn<Damage>("damage");
    const auto summaryOf = [](const WorkDir& w) {
        return w.summariesPath() + QStringLiteral("/oficina");
    };
    // The lambdas copy what they capture, because the table's functions run after this one has
    // returned.
    const auto rewrite = [summaryOf](const std::function<QByteArray(QByteArray)>& change) {
        return Damage([summaryOf, change](const WorkDir& w) {
            writeFile(summaryOf(w), change(readFile(summaryOf(w))));
        });
    };
    QTest::newRow("missing") << Damage(
        [summaryOf](const WorkDir& w) { QVERIFY(QFile::remove(summaryOf(w))); });
    QTest::newRow("empty") << rewrite([](QByteArray) { return QByteArray(); });
    QTest::newRow("cut in half") << rewrite([](QByteArray b) { return b.first(b.size() / 2); });
    // Flips the lowest bit of the tenth byte from the end. The length stays the same, so the size
    // alone cannot show the damage.
    QTest::newRow("a byte changed") << rewrite([](QByteArray b) {
        b[b.size() - 10] = char(b[b.size() - 10] ^ 1);
        return b;
    });
    QTest::newRow("something else") << rewrite([](QByteArray b) { return b.fill('x'); });
    // A whole, readable summary, but of the queue "bodega". The old file is removed first because
    // QFile::copy does not overwrite.
    QTest::newRow("another queue's") << Damage([summaryOf](const WorkDir& w) {
        QVERIFY(QDir().mkpath(w.directory("bodega")));
        QVERIFY(w.read("bodega").listed);
        QVERIFY(QFile::remove(summaryOf(w)));
        QVERIFY(QFile::copy(w.summariesPath() + QStringLiteral("/bodega"), summaryOf(w)));
    });
    // Telling the directory still, but holding a time that no graph's file name gives.
    const auto holdingOnly = [rewrite](qint64 stamp, quint8 weeklyOffset) {
        // Decodes the summary, replaces its captures and encodes it again, so the queue, the stamp
        // and the making time still fit and nothing but the times held is wrong. The capture has a
        // daily graph at its own time and a weekly one weeklyOffset seconds later.
        return rewrite([stamp, weeklyOffset](QByteArray b) {
            std::optional<QueueSummary> summary = QueueSummary::decode(b);
            summary->captures = {Capture{stamp, {true, true, false, false}, {0, weeklyOffset}}};
            return summary->encode();
        });
    };
    QTest::newRow("a capture a second before the first name's")
        << holdingOnly(nameStamp("01-01-0001_00-00-00_daily.gif") - 1, 0);
    QTest::newRow("a capture a second after the last name's")
        << holdingOnly(nameStamp("31-12-9999_23-59-59_daily.gif") + 1, 0);
    // The capture itself is at 23:59:30 on the last day, a time a name can give. Its weekly graph,
    // 30 seconds later, falls one second past 23:59:59, so each graph's time has to be checked and
    // not just the capture's.
    QTest::newRow("a graph a second after the last name's")
        << holdingOnly(nameStamp("31-12-9999_23-59-59_daily.gif") - 29, 30);
    QTest::newRow("a capture past the calendar's end")
        << holdingOnly(std::numeric_limits<qint64>::max() / 2, 0);
    QTest::newRow("the same name's, from another working directory") << Damage(
        [summaryOf](const WorkDir& w) {
            // The queue's name is the same here, so the directory's stamp has to tell that the
            // summary is foreign.
            WorkDir other;
            QVERIFY(other.read().listed);
            QVERIFY(QFile::remove(summaryOf(w)));
            QVERIFY(QFile::copy(other.summariesPath() + QStringLiteral("/oficina"), summaryOf(w)));
        });
}

void TestArchiveSummaries::damagedOrForeignSummaryIsMadeAgain()
{
    QFETCH(Damage, damage);
    WorkDir w;
    QVERIFY(w.read().listed);
    damage(w);

    const WorkDir::Read read = w.read();
    QVERIFY(read.ok);
    // A summary that cannot be used is no error for the caller: the directory is listed, a new
    // summary replaces the bad one, and the next reading uses it.
    QVERIFY(read.error.isEmpty());
    QVERIFY(read.listed);
    QCOMPARE(read.captures, listed(w.directory()));
    const WorkDir::Read again = w.read();
    QVERIFY(!again.listed);
    QCOMPARE(again.captures, listed(w.directory()));
}

// The counterpart of the rows that go one second beyond these times: the limits themselves are
// valid. A check that shut them out would list this directory at each reading.
void TestArchiveSummaries::holdsTheFirstAndLastTimesANameGives()
{
    WorkDir w;
    writeFile(w.directory() + QStringLiteral("/01-01-0001_00-00-00_daily.gif"), {});
    writeFile(w.directory() + QStringLiteral("/31-12-9999_23-59-59_weekly.gif"), {});
    QVERIFY(w.read().listed);

    const WorkDir::Read read = w.read();
    QVERIFY(!read.listed);
    QCOMPARE(read.captures, listed(w.directory()));
    QCOMPARE(read.captures.first(), QStringLiteral("01-01 00:00:00 D---"));
    QCOMPARE(read.captures.last(), QStringLiteral("31-12 23:59:59 -W--"));
}

// Kept outside history/, a summary's writing changes no queue's stamp, nor history/'s.
void TestArchiveSummaries::writingASummaryLeavesTheQueueDirectoryAlone()
{
    WorkDir w;
    const std::optional<DirectoryStamp> queue = DirectoryStamp::of(w.directory());
    const std::optional<DirectoryStamp> history =
        DirectoryStamp::of(w.path(QStringLiteral("history")));
    // Two missing stamps would compare equal below and hide a failure.
    QVERIFY(queue && history);
    QVERIFY(w.read().listed);
    QVERIFY(DirectoryStamp::of(w.directory()) == queue);
    QVERIFY(DirectoryStamp::of(w.path(QStringLiteral("history"))) == history);
    QVERIFY(!w.read().listed);
}

void TestArchiveSummaries::unreadableDirectoryIsToldAndNoSummaryKept_data()
{
    QTest::addColumn<QByteArray>("queue");
    QTest::addColumn<QString>("error");
    QTest::newRow("no directory") << QByteArray("sin carpeta")
                                  << QStringLiteral("la carpeta no existe");
    // With ".." the path leads to the working directory and with no name to history/ itself. Both
    // exist, so the name has to be refused before the directory is looked at.
    QTest::newRow("a name that leads out")
        << QByteArray("..") << QStringLiteral("el nombre no sirve como carpeta");
    QTest::newRow("no name") << QByteArray() << QStringLiteral("el nombre no sirve como carpeta");
}

void TestArchiveSummaries::unreadableDirectoryIsToldAndNoSummaryKept()
{
    QFETCH(QByteArray, queue);
    QFETCH(QString, error);
    WorkDir w;
    const WorkDir::Read read = w.read(queue);
    QVERIFY(!read.ok);
    QCOMPARE(read.error, error);
    QVERIFY(read.captures.isEmpty());
    // A failed reading does not even create the summaries' directory.
    QVERIFY(!QFile::exists(w.summariesPath()));
}

// A writer killed half-way through a summary leaves the one before it whole (or none, when
// there was none), never a part of the new one.
void TestArchiveSummaries::killedWhileWritingLeavesAWholeSummary_data()
{
    QTest::addColumn<bool>("hadOne");
    QTest::newRow("a summary made again") << true;
    QTest::newRow("the first summary") << false;
}

void TestArchiveSummaries::killedWhileWritingLeavesAWholeSummary()
{
    QFETCH(bool, hadOne);
    WorkDir w;
    const QString summary = w.summariesPath() + QStringLiteral("/oficina");
    if (hadOne)
        QVERIFY(w.read().listed);
    const QByteArray before = readFile(summary);
    // The added graph changes the directory, so a summary from before no longer stands for it and
    // the child has a new one to write.
    writeFile(w.directory() + u'/' + graphName(FirstDay.addDays(Days - 1), GraphPeriod::Yearly),
              {});

    QProcess child;
    child.start(QStringLiteral(VQ_SUMMARY_CHILD),
                {w.summariesPath(), w.directory(), QStringLiteral("oficina")});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed where it was meant to be

    QCOMPARE(QFile::exists(summary), hadOne);
    QCOMPARE(readFile(summary), before);
    // Being unchanged is not enough: the old summary must also still decode.
    if (hadOne)
        QVERIFY(QueueSummary::decode(before));
    const WorkDir::Read read = w.read();
    // The old summary is whole but out of date, or there is none. Either way the directory is
    // listed, and 14/12 now has its yearly graph.
    QVERIFY(read.listed);
    QCOMPARE(read.captures, listed(w.directory()));
    QCOMPARE(read.captures.last(), QStringLiteral("14-12 23:50:00 DWMY"));
}

QTEST_GUILESS_MAIN(TestArchiveSummaries)
#include "tst_archive_summaries.moc"
