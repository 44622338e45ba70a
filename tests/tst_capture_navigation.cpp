// SPDX-License-Identifier: MIT
#include "CaptureNavigation.h"

#include <QTest>

namespace {

// Plays short scripts of moves on a CaptureNavigation and compares where it ends with an expected
// text. perform() turns each move into one call, or changes the list of times and hands over an
// archive built anew from it. shown() turns the state into text, and moves() checks after each
// step that the capture, the selected day and the row agree. The scripts leave out the year, which
// is 2014 throughout.
const QString TimeFormat = QStringLiteral("dd-MM HH:mm");

// "06-03 23:50" and "06-03" in 2014.
qint64 stampAt(const QString& time)
{
    // The year is added before parsing because Qt would otherwise take 1900: "06-03 23:50" is read
    // as "06-03 23:50 2014".
    return ArchivedGraph::stampOf(QDateTime::fromString(time + QStringLiteral(" 2014"),
                                                        TimeFormat + QStringLiteral(" yyyy")));
}

QDate dayAt(const QString& day)
{
    // A day the calendar lacks, such as "31-02", gives an invalid QDate; the row about the refused
    // day relies on it.
    return QDate::fromString(day + QStringLiteral("-2014"), QStringLiteral("dd-MM-yyyy"));
}

QueueArchive archiveOf(const QStringList& times)
{
    std::vector<Capture> captures;
    for (const QString& time : times)
        captures.push_back(Capture{stampAt(time), {true, true, true, true}});
    // A script may add an old time at the end of the list, as "add 01-02 12:00" does, so the
    // captures are put in order of time before the archive is built.
    std::sort(captures.begin(), captures.end(),
              [](const Capture& a, const Capture& b) { return a.stamp < b.stamp; });
    return QueueArchive::fromCaptures(std::move(captures));
}

// "06-03 23:50" for the capture shown, "none 05-03" for a day without one.
QString shown(const CaptureNavigation& navigation)
{
    if (const Capture* capture = navigation.shown())
        return capture->dateTime().toString(TimeFormat);
    return QStringLiteral("none ") + navigation.date().toString(QStringLiteral("dd-MM"));
}

// 03-02 complete; 04-03 complete; 05-03 nothing; 06-03 one capture at 09:00 and one at 23:50.
const QStringList SampleTimes = {QStringLiteral("03-02 23:50"), QStringLiteral("04-03 23:50"),
                                 QStringLiteral("06-03 09:00"), QStringLiteral("06-03 23:50")};

// One move of the script: "left", "right", "home", "end", "month -1", "day 05-03", "row 0";
// "add 07-03 10:16" and "remove 06-03 23:50" read the archive again with that change.
bool perform(CaptureNavigation& navigation, QStringList& times, const QString& move)
{
    const QString word = move.section(u' ', 0, 0);
    // Everything after the first space, further spaces included: "add 07-03 10:16" gives "07-03
    // 10:16".
    const QString argument = move.section(u' ', 1);
    if (word == QLatin1String("left"))
        return navigation.showPrevious();
    if (word == QLatin1String("right"))
        return navigation.showNext();
    if (word == QLatin1String("home"))
        return navigation.showFirst();
    if (word == QLatin1String("end"))
        return navigation.showLast();
    if (word == QLatin1String("month"))
        return navigation.stepMonths(argument.toInt());
    if (word == QLatin1String("day"))
        return navigation.showDay(dayAt(argument));
    if (word == QLatin1String("row"))
        return navigation.showRow(argument.toUInt());
    // The list is the caller's, so the change lasts for the later moves of the same script.
    if (word == QLatin1String("add"))
        times << argument;
    else if (word == QLatin1String("remove"))
        times.removeOne(argument);
    else
        qFatal("unknown move %s", qPrintable(move));
    // Only "add" and "remove" get here. A new archive counts as a move that went somewhere, even
    // if what is shown stays the same.
    navigation.setArchive(archiveOf(times));
    return true;
}

} // namespace

class TestCaptureNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moves_data();
    void moves();
    void anEmptyArchiveHasNowhereToGo();
};

void TestCaptureNavigation::moves_data()
{
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("lastWent"); // whether the last move found somewhere to go

    const auto row = [](const char* name, const QStringList& moves, const char* expected,
                        bool lastWent = true) {
        QTest::newRow(name) << moves << QString::fromLatin1(expected) << lastWent;
    };
    row("opens on the newest", {}, "06-03 23:50");
    // 6 March has captures at 09:00 and 23:50; choosing the day lands on the later.
    row("a day shows its last capture", {"home", "day 06-03"}, "06-03 23:50");
    row("a day without captures", {"day 05-03"}, "none 05-03");
    row("an invalid day is refused", {"day 31-02"}, "06-03 23:50", false);
    row("left within a day", {"left"}, "06-03 09:00");
    row("left across an empty day", {"left", "left"}, "04-03 23:50");
    row("right across an empty day", {"day 04-03", "right"}, "06-03 09:00");
    row("right from an empty day: the first after it", {"day 05-03", "right"}, "06-03 09:00");
    row("left from an empty day: the last before it", {"day 05-03", "left"}, "04-03 23:50");
    row("left from before the first: nowhere", {"day 01-02", "left"}, "none 01-02", false);
    row("right from before the first", {"day 01-02", "right"}, "03-02 23:50");
    row("right from after the last: nowhere", {"day 08-03", "right"}, "none 08-03", false);
    row("left at the first: nowhere", {"home", "left"}, "03-02 23:50", false);
    row("right at the last: nowhere", {"right"}, "06-03 23:50", false);
    row("home", {"home"}, "03-02 23:50");
    row("end", {"home", "end"}, "06-03 23:50");
    // 6 February has no capture, yet the day is selected as it is and not moved to the nearest one
    // that has.
    row("a month back: the same day", {"month -1"}, "none 06-02");
    // The script leaves 6 March at 09:00 and comes back at 23:50: the place within a day is not
    // remembered.
    row("a month back and on", {"left", "month -1", "month 1"}, "06-03 23:50");
    row("a day's first row", {"row 0"}, "06-03 09:00");
    // Rows count from 0, so the two captures of 6 March are rows 0 and 1, and 2 is refused.
    row("a row past the day's captures", {"row 2"}, "06-03 23:50", false);
    row("added while the newest is shown: it comes to the front", {"add 07-03 10:16"},
        "07-03 10:16");
    row("added while an older one is shown: that one stays", {"left", "add 07-03 10:16"},
        "06-03 09:00");
    // The new capture moves the shown one from first to second place. Had the position been kept
    // as a number, "right" would land on 03-02 again instead of 04-03.
    row("added before the one shown: that one stays", {"home", "add 01-02 12:00", "right"},
        "04-03 23:50");
    row("added while a day without captures is shown: the day stays",
        {"day 05-03", "add 07-03 10:16"}, "none 05-03");
    row("the newest shown goes: the one before is the newest", {"remove 06-03 23:50"},
        "06-03 09:00");
    // The day loses its only capture and stays selected, empty; the view does not jump to a
    // neighbour.
    row("the one shown goes: its day stays", {"home", "remove 03-02 23:50"}, "none 03-02");
}

void TestCaptureNavigation::moves()
{
    QFETCH(QStringList, moves);
    QFETCH(QString, expected);
    QFETCH(bool, lastWent);

    CaptureNavigation navigation;
    // This day is empty and later than the sample's captures, yet the first archive set must move
    // on to the newest, 06-03 23:50.
    navigation.showDay(dayAt(QStringLiteral("07-03"))); // today, before the archive is read
    QStringList times = SampleTimes;
    navigation.setArchive(archiveOf(times));
    bool went = true;
    for (const QString& move : moves) {
        const QString before = shown(navigation);
        went = perform(navigation, times, move);
        // A move that reports nowhere to go must have left everything as it was.
        if (!went)
            QCOMPARE(shown(navigation), before);
        // The shown capture is always one of the selected day's, at the row given.
        if (const Capture* capture = navigation.shown()) {
            QCOMPARE(capture->date(), navigation.date());
            QVERIFY(navigation.shownRow());
            QCOMPARE(navigation.dayCaptures()[*navigation.shownRow()].stamp, capture->stamp);
        } else {
            QVERIFY(!navigation.shownRow());
        }
    }
    QCOMPARE(shown(navigation), expected);
    // Only the last move's answer is compared; the earlier ones just lead up to it.
    QCOMPARE(went, lastWent);
}

void TestCaptureNavigation::anEmptyArchiveHasNowhereToGo()
{
    CaptureNavigation navigation;
    navigation.showDay(dayAt(QStringLiteral("07-03")));
    navigation.setArchive(QueueArchive());
    // With no newest capture to go to, the day chosen before the archive came is kept.
    QCOMPARE(shown(navigation), QStringLiteral("none 07-03"));
    QVERIFY(!navigation.showPrevious());
    QVERIFY(!navigation.showNext());
    QVERIFY(!navigation.showFirst());
    QVERIFY(!navigation.showLast());
    QVERIFY(!navigation.showRow(0));
    QCOMPARE(shown(navigation), QStringLiteral("none 07-03"));
}

QTEST_APPLESS_MAIN(TestCaptureNavigation)
#include "tst_capture_navigation.moc"
