// SPDX-License-Identifier: MIT
#include "CaptureSchedule.h"

#include <QTest>

namespace {

// The text must parse as two-digit fields: Qt gives an invalid time otherwise, and QDateTime takes
// that as midnight, so a typo would move a check instead of stopping the test.
QDateTime at(int day, const char* time)
{
    return QDateTime(QDate(2014, 12, day),
                     QTime::fromString(QString::fromLatin1(time), "HH:mm:ss"));
}

// One step of a row. A step's expected answer depends on the steps before it, because the schedule
// remembers earlier calls.
struct Check
{
    QDateTime now;
    bool due;
};

} // namespace

Q_DECLARE_METATYPE(QList<Check>)

class TestCaptureSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueOncePerSaveMinute_data()
    {
        QTest::addColumn<QString>("saveTime");
        QTest::addColumn<QList<Check>>("checks"); // in order, each at a change of minute
        QTest::newRow("exact minute") << "23:50"
                                      << QList<Check>{{at(15, "23:49:00"), false},
                                                      {at(15, "23:50:00"), true},
                                                      {at(15, "23:51:00"), false},
                                                      {at(16, "23:50:01"), true}};
        QTest::newRow("late tick") << "23:50"
                                   << QList<Check>{{at(15, "23:49:30"), false},
                                                   {at(15, "23:53:10"), true},
                                                   {at(15, "23:54:00"), false}};
        // The tick at 00:20 makes up the 15th's minute. It must not use up the 16th's, so 23:50
        // that evening is due again.
        QTest::newRow("late across midnight") << "23:50"
                                              << QList<Check>{{at(15, "23:49:30"), false},
                                                              {at(16, "00:20:00"), true},
                                                              {at(16, "23:50:00"), true}};
        QTest::newRow("save time just after midnight, late tick")
            << "00:05" << QList<Check>{{at(15, "23:59:00"), false}, {at(16, "00:07:00"), true}};
        QTest::newRow("suspended for days: one capture")
            << "23:50"
            << QList<Check>{{at(10, "22:00:00"), false},
                            {at(15, "08:00:00"), true},
                            {at(15, "08:01:00"), false}};
        // The second 23:50 of the 15th follows a capture already made for that minute and day, so
        // repeating the minute gives nothing until the 16th.
        QTest::newRow("clock set back across the save minute")
            << "23:50" << QList<Check>{{at(15, "23:50:00"), true},  {at(15, "23:52:00"), false},
                                       {at(15, "23:45:00"), false}, {at(15, "23:50:00"), false},
                                       {at(15, "23:51:00"), false}, {at(16, "23:50:00"), true}};
        // Starting at 23:59 captures nothing, so 23:50 of that day is still open when the clock
        // returns to it.
        QTest::newRow("clock set back onto a minute not yet captured")
            << "23:50" << QList<Check>{{at(15, "23:59:00"), false}, {at(15, "23:50:30"), true}};
        QTest::newRow("start inside the save minute")
            << "10:15" << QList<Check>{{at(15, "10:15:30"), true}, {at(15, "10:16:00"), false}};
        // The first call only marks where watching begins: 10:15 lies before 10:20 and is not
        // treated as a late tick.
        QTest::newRow("start after the save minute: not made up")
            << "10:15" << QList<Check>{{at(15, "10:20:00"), false}, {at(15, "10:21:00"), false}};
        // The two checks step over 07:05. Written "07:05", this would be due as a late tick, so
        // false shows that the text itself is refused.
        QTest::newRow("one-digit hour never matches")
            << "7:05" << QList<Check>{{at(15, "07:04:00"), false}, {at(15, "07:06:00"), false}};
        // The checks step over midnight, so reading 24:00 as 00:00 of the next day would show as a
        // wrong true.
        QTest::newRow("out of range never matches")
            << "24:00" << QList<Check>{{at(15, "23:59:00"), false}, {at(16, "00:01:00"), false}};
    }
    void dueOncePerSaveMinute()
    {
        QFETCH(QString, saveTime);
        QFETCH(QList<Check>, checks);
        // One schedule serves the whole row, since its memory between calls is what the row tests.
        CaptureSchedule schedule;
        for (const Check& check : checks)
            QVERIFY2(schedule.isDue(check.now, saveTime) == check.due,
                     qPrintable(check.now.toString(Qt::ISODate)));
    }

    // A save time set to a minute already passed waits for that minute of the next day.
    void changedSaveTimeStartsNothingByItself()
    {
        CaptureSchedule schedule;
        QVERIFY(!schedule.isDue(at(15, "10:15:00"), QStringLiteral("23:50")));
        // The previous call was at 10:15:00 exactly, so that minute counts as seen although
        // another save time was set then.
        QVERIFY(!schedule.isDue(at(15, "10:16:00"), QStringLiteral("10:15")));
        QVERIFY(!schedule.isDue(at(15, "10:17:00"), QStringLiteral("10:16")));
        QVERIFY(schedule.isDue(at(16, "10:16:00"), QStringLiteral("10:16")));
    }

    // A trial at another minute does not take the night's capture away.
    void eachSaveMinuteOfADayCountsApart()
    {
        CaptureSchedule schedule;
        QVERIFY(schedule.isDue(at(15, "10:16:00"), QStringLiteral("10:16")));
        QVERIFY(!schedule.isDue(at(15, "10:17:00"), QStringLiteral("23:50")));
        // The capture at 10:16 belongs to that save minute alone. A record kept per day only would
        // answer false here.
        QVERIFY(schedule.isDue(at(15, "23:50:00"), QStringLiteral("23:50")));
    }
};

QTEST_APPLESS_MAIN(TestCaptureSchedule)
#include "tst_capture_schedule.moc"
