// SPDX-License-Identifier: MIT
#include "CaptureController.h"
#include "CaptureLock.h"
#include "HistoryNames.h"
#include "LeftoverLock.h"
#include "ManualClock.h"
#include "PartFile.h"
#include "TemporaryWorkDir.h"
#include "WorkDirectory.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const QDate Day(2014, 3, 7);

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(Day, QTime(hour, minute, second));
}

// Two queues from a router that refuses at once; the save time 10:15.
CaptureController::Source refusedSource()
{
    return {[] {
                return QList<QByteArray>{"lan1", "wifi"};
            },
            [] { return RouterConnection{"127.0.0.1:1"}; }, [] { return QStringLiteral("10:15"); }};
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

        TemporaryWorkDir dir; // the journal goes there
        ManualClock clock(at(10, 0, 0));
        QList<QByteArray> catalogue; // empty until loaded
        int queuesAsked = 0;
        CaptureController controller(clock, dir.directory(),
                                     {[&] {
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

    // Another program (the capture service) holds the directory's capture: nothing is captured
    // here, its save minutes are its own, and the capture is taken over at the first minute
    // after it let go.
    void captureHeldElsewhereIsTakenOverAtTheNextMinute_data()
    {
        QTest::addColumn<QDateTime>("releasedBefore");
        QTest::addColumn<int>("capturesAtTheSaveMinute");
        QTest::newRow("released after the save minute") << at(10, 16, 0) << 0;
        QTest::newRow("released before the save minute") << at(10, 15, 0) << 1;
    }
    void captureHeldElsewhereIsTakenOverAtTheNextMinute()
    {
        QFETCH(QDateTime, releasedBefore);
        QFETCH(int, capturesAtTheSaveMinute);
        TemporaryWorkDir dir; // the journal goes there
        auto service = std::make_unique<CaptureLock>(dir.directory());
        QCOMPARE(service->take(), CaptureLock::Claim::Held);

        ManualClock clock(at(10, 14, 0));
        CaptureLock lock(dir.directory());
        CaptureController controller(clock, dir.directory(), refusedSource());
        controller.setLock(&lock);
        QSignalSpy started(&controller, &CaptureController::started);
        QSignalSpy heldElsewhere(&controller, &CaptureController::heldElsewhereChanged);
        controller.checkMinute();
        controller.sourceLoaded();
        QCOMPARE(heldElsewhere.size(), 1);
        QCOMPARE(heldElsewhere.first().first().toBool(), true);
        QVERIFY(controller.isHeldElsewhere());
        controller.captureNow();
        QCOMPARE(started.size(), 0);

        for (const QDateTime& minute : {at(10, 15, 0), at(10, 16, 0), at(10, 17, 0)}) {
            if (minute == releasedBefore)
                service.reset();
            clock.set(minute);
            controller.checkMinute();
            if (minute == at(10, 15, 0))
                QCOMPARE(started.size(), capturesAtTheSaveMinute);
        }
        QCOMPARE(started.size(), capturesAtTheSaveMinute);
        QCOMPARE(heldElsewhere.size(), 2);
        QCOMPARE(heldElsewhere.last().first().toBool(), false);
        QVERIFY(lock.isHeld());
        QTRY_VERIFY(!controller.isRunning());

        // Once held, it is kept: another program cannot take it.
        CaptureLock later(dir.directory());
        QCOMPARE(later.take(), CaptureLock::Claim::HeldElsewhere);
        controller.captureNow();
        QCOMPARE(started.size(), capturesAtTheSaveMinute + 1);
    }

    // Part files are left only by a holder of the directory's capture that is gone, and they are
    // removed once this program holds the capture. A holder that let go left none; one that
    // still holds the capture is writing its own.
    void partFilesGoOnlyAfterAHolderThatIsGone_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("removed");
        QTest::newRow("gone, its lock left behind") << QStringLiteral("gone") << 1;
        QTest::newRow("let go") << QStringLiteral("let go") << 0;
        QTest::newRow("capturing until the next minute") << QStringLiteral("capturing") << 0;
    }
    void partFilesGoOnlyAfterAHolderThatIsGone()
    {
        QFETCH(QString, holder);
        QFETCH(int, removed);
        TemporaryWorkDir dir;
        const QString lockFile = dir.directory().captureLockFile();
        const QString partFile = dir.directory().path(PartFile::partName(HistoryFileName(
            "lan1", QDateTime::currentDateTime().addSecs(-60), GraphPeriod::Weekly)));
        QVERIFY(QDir().mkpath(dir.directory().queueDirectory("lan1")));
        QFile part(partFile);
        QVERIFY(part.open(QIODevice::WriteOnly) && part.write("GIF89a") == 6 && part.flush());
        QVERIFY(part.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime));
        part.close();
        std::unique_ptr<CaptureLock> otherProgram;
        if (holder == u"gone")
            QVERIFY(writeLeftoverLock(lockFile, "velmora-quorvex-capture"));
        if (holder == u"capturing") {
            otherProgram = std::make_unique<CaptureLock>(dir.directory());
            QCOMPARE(otherProgram->take(), CaptureLock::Claim::Held);
        }

        ManualClock clock(at(10, 0, 0));
        CaptureLock lock(dir.directory());
        CaptureController controller(clock, dir.directory(), refusedSource());
        controller.setLock(&lock);
        QSignalSpy looked(&controller, &CaptureController::leftoverPartFilesRemoved);
        controller.sourceLoaded();
        if (otherProgram) {
            QVERIFY(controller.isHeldElsewhere());
            QCOMPARE(looked.size(), 0);
            otherProgram.reset();
            clock.set(at(10, 1, 0));
            controller.checkMinute();
        }
        QTRY_COMPARE(looked.size(), 1);
        QCOMPARE(looked.first().first().toInt(), removed);
        QCOMPARE(QFile::exists(partFile), removed == 0);
    }

    // After a holder that is gone only its own part files go: the hidden ones it was writing
    // before the lock was taken over. The new capture's part files, written since, and a user's
    // file that merely ends in ".part" stay.
    void leftoverCleanUpRemovesOnlyTheGoneHoldersPartFiles_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("writtenAfterTakeover");
        QTest::addColumn<bool>("removed");
        const QByteArray part = PartFile::partName("07-03-2014_10-00-00_weekly.gif");
        QTest::newRow("a part file from before the takeover") << part << false << true;
        QTest::newRow("a part file written after the takeover") << part << true << false;
        QTest::newRow("a user's file ending in .part")
            << QByteArray("notes.part") << false << false;
    }
    void leftoverCleanUpRemovesOnlyTheGoneHoldersPartFiles()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, writtenAfterTakeover);
        QFETCH(bool, removed);
        TemporaryWorkDir dir;
        QVERIFY(QDir().mkpath(dir.directory().queueDirectory("lan1")));
        const QString file =
            dir.directory().queueDirectory("lan1") + u'/' + QFile::decodeName(name);
        const auto write = [&file](const QDateTime& modified) {
            QFile part(file);
            QVERIFY(part.open(QIODevice::WriteOnly) && part.write("GIF89a") == 6 && part.flush());
            if (modified.isValid())
                QVERIFY(part.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        if (!writtenAfterTakeover)
            write(QDateTime::currentDateTime().addSecs(-60));
        QVERIFY(writeLeftoverLock(dir.directory().captureLockFile(), "velmora-quorvex-capture"));
        CaptureLock lock(dir.directory());
        QCOMPARE(lock.take(), CaptureLock::Claim::Held);
        QVERIFY(lock.replacedLeftoverAt().isValid());
        if (writtenAfterTakeover)
            write({});

        ManualClock clock(at(10, 0, 0));
        CaptureController controller(clock, dir.directory(), refusedSource());
        controller.setLock(&lock);
        QSignalSpy looked(&controller, &CaptureController::leftoverPartFilesRemoved);
        controller.sourceLoaded();
        QTRY_COMPARE(looked.size(), 1);
        QCOMPARE(looked.first().first().toInt(), removed ? 1 : 0);
        QCOMPARE(QFile::exists(file), !removed);
    }

    // Where no lock can be made the capture runs as it always did.
    void withoutALockTheCaptureRunsAsBefore()
    {
        TemporaryWorkDir dir;
        ManualClock clock(at(10, 15, 0));
        CaptureLock lock(WorkDirectory(QStringLiteral("/nonexistent/directory")));
        CaptureController controller(clock, dir.directory(), refusedSource());
        controller.setLock(&lock);
        QSignalSpy started(&controller, &CaptureController::started);
        controller.checkMinute();
        controller.sourceLoaded();
        QCOMPARE(started.size(), 1);
        QVERIFY(!controller.isHeldElsewhere());
        QTRY_VERIFY(!controller.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestCaptureController)
#include "tst_capture_controller.moc"
