// SPDX-License-Identifier: MIT
#include "ArchiveDays.h"

#include <QTest>

namespace {

// A complete capture at 23:50 (all four graphs) or a partial one (daily and weekly only).
void capture(std::vector<ArchivedGraph>& out, QDate day, bool complete, QTime at = QTime(23, 50))
{
    // The graphs of a capture get this stamp plus the number of their period, so they differ
    // slightly in time, as graphs saved one after another do, and still have to be grouped as one
    // capture.
    const qint64 stamp = ArchivedGraph::stampOf(QDateTime(day, at));
    for (const GraphPeriod period : AllGraphPeriods) {
        if (complete || period == GraphPeriod::Daily || period == GraphPeriod::Weekly)
            out.push_back({stamp + qint64(period), period});
    }
}

// 26/02/2024 .. 03/03/2024 across a leap day, with a gap and a partial day:
// 26 complete, 27 missing, 28 partial, 29 complete, 1 complete twice, 2 missing, 3 partial
// then complete (a manual capture after the daily one).
QueueArchive sampleArchive()
{
    // Loose graphs go in, oldest day first, and fromGraphs does the grouping into captures that
    // the tests depend on.
    std::vector<ArchivedGraph> g;
    capture(g, QDate(2024, 2, 26), true);
    capture(g, QDate(2024, 2, 28), false);
    capture(g, QDate(2024, 2, 29), true);
    // Two full captures on one day: the day still counts once in the coverage, while its
    // description tells of 2 captures.
    capture(g, QDate(2024, 3, 1), true, QTime(9, 0));
    capture(g, QDate(2024, 3, 1), true);
    // The partial capture comes first and the full one later, so the day must be judged complete
    // by its best capture, not by its first.
    capture(g, QDate(2024, 3, 3), false, QTime(9, 0));
    capture(g, QDate(2024, 3, 3), true);
    return QueueArchive::fromGraphs(g);
}

} // namespace

// Checks how ArchiveDays judges calendar days from the captures in a QueueArchive. The state,
// coverage and description tests share the small archive built by sampleArchive and pass in
// today's date and whether the save time is over, so no result depends on the real clock. A
// separate table covers todayDecided, which tells from the time, the save time and a running
// capture whether today can be judged yet.
class TestArchiveDays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void states_data();
    void states();
    void coverage_data();
    void todayDecided_data();
    void todayDecided();
    void coverage();
    void describeSaysWhatTheDayHolds();
};

void TestArchiveDays::states_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("saveTimePassed");
    QTest::addColumn<QString>("expected"); // 25/02 .. 05/03, a letter a day

    // O outside, C complete, P partial, M missing, ? pending
    QTest::newRow("after the last capture, save time passed")
        << QDate(2024, 3, 5) << true << QStringLiteral("OCMPCCMCMM");
    // Just the last letter differs from the row above: 04/03 is past and stays missing, while
    // 05/03 may still get its capture.
    QTest::newRow("today pending") << QDate(2024, 3, 5) << false << QStringLiteral("OCMPCCMCM?");
    // A full capture settles today even before the save time. The two days after today are outside
    // the range.
    QTest::newRow("today complete before the save time")
        << QDate(2024, 3, 3) << false << QStringLiteral("OCMPCCMCOO");
    // Days after today are outside even where the archive holds captures for them, as it does for
    // 29/02 and 01/03.
    QTest::newRow("today partial before the save time")
        << QDate(2024, 2, 28) << false << QStringLiteral("OCM?OOOOOO");
    QTest::newRow("today partial after the save time")
        << QDate(2024, 2, 28) << true << QStringLiteral("OCMPOOOOOO");
}

void TestArchiveDays::states()
{
    QFETCH(QDate, today);
    QFETCH(bool, saveTimePassed);
    QFETCH(QString, expected);

    const QueueArchive archive = sampleArchive();
    const ArchiveDays days(archive, today, saveTimePassed);
    // The numeric value of a state picks its letter from "OCPM?", so that string must follow the
    // order of the enum: outside 0, complete 1, partial 2, missing 3, pending 4.
    QString letters;
    // Both ends are included, ten days in all, and addDays steps over 29/02 by itself.
    for (QDate d(2024, 2, 25); d <= QDate(2024, 3, 5); d = d.addDays(1))
        letters += QStringLiteral("OCPM?")[int(days.state(d))];
    QCOMPARE(letters, expected);
}

// Today stays "pendiente" through its save minute, and after it for as long as a capture runs.
void TestArchiveDays::todayDecided_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("saveTime");
    QTest::addColumn<bool>("capturing");
    QTest::addColumn<bool>("decided");
    const QString saveTime = QStringLiteral("23:50");
    QTest::newRow("a second before") << QTime(23, 49, 59) << saveTime << false << false;
    QTest::newRow("the minute starts") << QTime(23, 50, 0) << saveTime << false << false;
    // The save time has no seconds, so its whole minute counts as not yet over: 23:50:59 is
    // undecided and 23:51:00 is decided.
    QTest::newRow("the minute's last second") << QTime(23, 50, 59) << saveTime << false << false;
    QTest::newRow("a minute after") << QTime(23, 51, 0) << saveTime << false << true;
    QTest::newRow("a minute after, capturing") << QTime(23, 51, 0) << saveTime << true << false;
    // "xx" gives no minute to wait for, so today is decided from midnight on, unless a capture is
    // running.
    QTest::newRow("unreadable save time")
        << QTime(0, 0, 0) << QStringLiteral("xx") << false << true;
    QTest::newRow("unreadable save time, capturing")
        << QTime(0, 0, 0) << QStringLiteral("xx") << true << false;
}

void TestArchiveDays::todayDecided()
{
    QFETCH(QTime, now);
    QFETCH(QString, saveTime);
    QFETCH(bool, capturing);
    QFETCH(bool, decided);
    QCOMPARE(ArchiveDays::todayDecided(now, saveTime, capturing), decided);
}

void TestArchiveDays::coverage_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("saveTimePassed");
    QTest::addColumn<QString>("text");

    // From 26/02 to 04/03 there are 8 days, of which 26/02, 29/02, 01/03 and 03/03 are complete.
    // Once today counts the total is 9 and the complete ones stay 4.
    QTest::newRow("through yesterday while today is pending")
        << QDate(2024, 3, 5) << false << QStringLiteral("4 de 8 días completos desde 26/02/2024");
    QTest::newRow("today counts once the save time passed")
        << QDate(2024, 3, 5) << true << QStringLiteral("4 de 9 días completos desde 26/02/2024");
    QTest::newRow("a complete today counts at once")
        << QDate(2024, 3, 3) << false << QStringLiteral("4 de 7 días completos desde 26/02/2024");
    // The count ends at today, so the later captures in the sample are left out of both numbers.
    QTest::newRow("only today, complete")
        << QDate(2024, 2, 26) << false << QStringLiteral("1 de 1 días completos desde 26/02/2024");
}

void TestArchiveDays::coverage()
{
    QFETCH(QDate, today);
    QFETCH(bool, saveTimePassed);
    QFETCH(QString, text);

    const QueueArchive archive = sampleArchive();
    QCOMPARE(ArchiveDays(archive, today, saveTimePassed).coverageText(), text);

    // With no capture there is no first day to count from, so a fixed text takes the place of the
    // count whatever today is.
    const QueueArchive empty;
    QCOMPARE(ArchiveDays(empty, today, saveTimePassed).coverageText(),
             QStringLiteral("Sin capturas en el historial"));
}

void TestArchiveDays::describeSaysWhatTheDayHolds()
{
    const QueueArchive archive = sampleArchive();
    const ArchiveDays days(archive, QDate(2024, 3, 5), false);
    // The number of captures follows a complete or partial day, in the singular for one; a missing
    // or pending day has none to tell.
    QCOMPARE(days.describe(QDate(2024, 3, 1)), QStringLiteral("01/03/2024: completo (2 capturas)"));
    QCOMPARE(days.describe(QDate(2024, 2, 28)), QStringLiteral("28/02/2024: parcial (1 captura)"));
    QCOMPARE(days.describe(QDate(2024, 2, 27)), QStringLiteral("27/02/2024: falta"));
    QCOMPARE(days.describe(QDate(2024, 3, 5)), QStringLiteral("05/03/2024: pendiente"));
}

// ArchiveDays is plain computation, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestArchiveDays)
#include "tst_archive_days.moc"
