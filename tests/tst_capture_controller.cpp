// SPDX-License-Identifier: MIT
#include "CaptureController.h"
#include "ManualClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDate Day(2014, 3, 7);

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(Day, QTime(hour, minute, second));
}

} // namespace

// The capture's schedule as a program without windows uses it: nothing is decided before the
// catalogue and the settings are loaded, and no start loses the day.
class TestCaptureController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstCheckWaitsForTheSource_data()
    {
        QTest::addColumn<QList<QDateTime>>("minutesBeforeLoading");
        QTest::addColumn<QDateTime>("loadedAt");
        QTest::addColumn<bool>("captures");
        QTest::newRow("started in the save minute")
            << QList<QDateTime>{at(10, 15, 30)} << at(10, 15, 31) << true;
        QTest::newRow("the save minute came while loading")
            << QList<QDateTime>{at(10, 14, 59), at(10, 15, 0)} << at(10, 15, 1) << true;
        QTest::newRow("the save minute passed while loading")
            << QList<QDateTime>{at(10, 14, 50)} << at(10, 16, 10) << true;
        QTest::newRow("no save minute")
            << QList<QDateTime>{at(10, 14, 50)} << at(10, 14, 55) << false;
        QTest::newRow("no minute seen before loading")
            << QList<QDateTime>{} << at(10, 15, 30) << false;
    }
    void firstCheckWaitsForTheSource()
    {
        QFETCH(QList<QDateTime>, minutesBeforeLoading);
        QFETCH(QDateTime, loadedAt);
        QFETCH(bool, captures);

        ManualClock clock(at(10, 0, 0));
        QList<QByteArray> catalogue; // empty until loaded
        int queuesAsked = 0;
        CaptureController controller(clock, {[&] {
                                                 ++queuesAsked;
                                                 return catalogue;
                                             },
                                             [] { return RouterConnection{"127.0.0.1:1"}; },
                                             [] { return QStringLiteral("10:15"); }});
        QSignalSpy started(&controller, &CaptureController::started);
        for (const QDateTime& minute : minutesBeforeLoading) {
            clock.set(minute);
            controller.checkMinute();
        }
        QCOMPARE(started.size(), 0);

        clock.set(loadedAt);
        catalogue = {"lan1", "wifi"};
        controller.sourceLoaded();
        QCOMPARE(started.size(), captures ? 1 : 0);
        QCOMPARE(queuesAsked, started.size()); // read when the capture starts, loaded by then

        // The day's capture is taken once, whatever comes next in that minute.
        if (captures) {
            controller.checkMinute();
            QCOMPARE(started.size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestCaptureController)
#include "tst_capture_controller.moc"
