// SPDX-License-Identifier: MIT
#include "HistoryNames.h"

#include <QTest>

// Checks that the file name of an archived graph and its parsed form, a time stamp and a period,
// convert into each other without loss. The data function fills a table of names with the expected
// results, and Qt Test runs fromFileName() once per row: a valid name must give the time and
// period and then be rebuilt byte for byte, a bad one must give no value. The last test starts
// from the other end and compares with the names HistoryFileName() makes. The tests share no
// state, so their order does not matter.
class TestArchivedGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromFileName_data();
    void fromFileName();
    void fileNameFollowsTheHistoryRule();
};

void TestArchivedGraph::fromFileName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<GraphPeriod>("period");

    const QDateTime none;
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    QTest::newRow("daily") << QByteArray("15-12-2025_23-50-01_daily.gif") << true
                           << at(2025, 12, 15, 23, 50, 1) << GraphPeriod::Daily;
    QTest::newRow("weekly") << QByteArray("01-01-2026_00-00-00_weekly.gif") << true
                            << at(2026, 1, 1, 0, 0, 0) << GraphPeriod::Weekly;
    QTest::newRow("monthly") << QByteArray("31-12-2025_23-59-59_monthly.gif") << true
                             << at(2025, 12, 31, 23, 59, 59) << GraphPeriod::Monthly;
    QTest::newRow("yearly") << QByteArray("07-03-2014_10-15-30_yearly.gif") << true
                            << at(2014, 3, 7, 10, 15, 30) << GraphPeriod::Yearly;
    QTest::newRow("leap day") << QByteArray("29-02-2024_23-50-00_daily.gif") << true
                              << at(2024, 2, 29, 23, 50, 0) << GraphPeriod::Daily;

    // A bad row still has to fill the columns for time and period; none and d are placeholders
    // that fromFileName() does not compare, since it returns first.
    const GraphPeriod d = GraphPeriod::Daily;
    // Several of these keep the length and layout of a good name, so a check of length and
    // separators alone would let them through: "+5" and "5 " fill two places, yet are not two
    // digits.
    const char* const bad[][2] = {
        {"no such day", "31-02-2025_23-50-00_daily.gif"},
        {"not a leap year", "29-02-2025_23-50-00_daily.gif"},
        {"month 13", "01-13-2025_23-50-00_daily.gif"},
        {"day zero", "00-12-2025_23-50-00_daily.gif"},
        {"year zero", "01-12-0000_23-50-00_daily.gif"},
        {"hour 24", "15-12-2025_24-00-00_daily.gif"},
        {"second 60", "15-12-2025_23-59-60_daily.gif"},
        {"period word", "15-12-2025_23-50-00_hourly.gif"},
        {"period case", "15-12-2025_23-50-00_Daily.gif"},
        {"no period", "15-12-2025_23-50-00.gif"},
        {"upper-case extension", "15-12-2025_23-50-00_daily.GIF"},
        {"other extension", "15-12-2025_23-50-00_daily.png"},
        {"temporary file", "15-12-2025_23-50-00_daily.gif.tmp"},
        {"sign in a number", "+5-12-2025_23-50-00_daily.gif"},
        {"space in a number", "15-12-2025_23-5 -00_daily.gif"},
        {"one-digit day", "5-12-2025_23-50-00_daily.gif"},
        {"wrong separator", "15_12-2025_23-50-00_daily.gif"},
        {"wrong separator in the date", "15-12_2025_23-50-00_daily.gif"},
        {"wrong separator between date and time", "15-12-2025-23-50-00_daily.gif"},
        {"wrong separator after the hour", "15-12-2025_23x50-00_daily.gif"},
        {"wrong separator after the minute", "15-12-2025_23-50_00_daily.gif"},
        {"wrong separator before the period", "15-12-2025_23-50-00-daily.gif"},
        {"date and time swapped", "23-50-00_15-12-2025_daily.gif"},
        {"prefix", "x15-12-2025_23-50-00_daily.gif"},
        {"only extension", ".gif"},
        {"empty", ""},
        {"dot", "."},
    };
    for (const auto& [label, name] : bad)
        QTest::newRow(label) << QByteArray(name) << false << none << d;
}

void TestArchivedGraph::fromFileName()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, valid);
    QFETCH(QDateTime, at);
    QFETCH(GraphPeriod, period);

    // The view borrows the bytes of name, which lives until the function returns; the empty row
    // gives a view of length 0.
    const std::optional<ArchivedGraph> graph =
        ArchivedGraph::fromFileName(std::string_view(name.constData(), std::size_t(name.size())));
    QCOMPARE(graph.has_value(), valid);
    // An empty optional must not be dereferenced below.
    if (!valid)
        return;
    QCOMPARE(graph->dateTime(), at);
    QCOMPARE(graph->period, period);
    QCOMPARE(graph->fileName(), name);
}

// The names read back are the names the capture writes.
void TestArchivedGraph::fileNameFollowsTheHistoryRule()
{
    const QDateTime at(QDate(2026, 2, 28), QTime(23, 59, 58));
    for (const GraphPeriod period : AllGraphPeriods) {
        const ArchivedGraph graph{ArchivedGraph::stampOf(at), period};
        // HistoryFileName() puts a directory in front, so only the end is compared; the separator
        // in the pattern makes the whole last part match, not just its tail.
        QVERIFY(HistoryFileName("q", at, period).endsWith("/" + graph.fileName()) ||
                HistoryFileName("q", at, period).endsWith("\\" + graph.fileName()));
        QCOMPARE(ArchivedGraph::dateOf(graph.stamp), at.date());
        QCOMPARE(graph.dateTime(), at);
    }
}

QTEST_APPLESS_MAIN(TestArchivedGraph)
#include "tst_archived_graph.moc"
