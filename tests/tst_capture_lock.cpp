// SPDX-License-Identifier: MIT
#include "CaptureLock.h"
#include "LeftoverLock.h"
#include "WithoutAccessOverride.h"
#include "WorkDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <sys/stat.h>
#include <thread>

// One capturer per directory: the lock is held by one object at a time, a holder that is gone
// leaves it to the next (which is told so), and a directory where none can be made says so. Taken
// ahead on a thread of its own or of the caller's, it is the same lock.
class TestCaptureLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneHolderAtATime()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<CaptureLock>(WorkDirectory(dir.path()));
        CaptureLock second(WorkDirectory(dir.path()));
        QCOMPARE(first->take(), CaptureLock::Claim::Held);
        QCOMPARE(first->take(), CaptureLock::Claim::Held); // kept, not taken twice
        QCOMPARE(second.take(), CaptureLock::Claim::HeldElsewhere);
        QVERIFY(!second.isHeld());
        QCOMPARE(
            second.holder(),
            QStringLiteral("tst_capture_lock, pid %1").arg(QCoreApplication::applicationPid()));
        first.reset();
        QCOMPARE(second.take(), CaptureLock::Claim::Held);
        QVERIFY(second.isHeld());
        QVERIFY(!second.replacedLeftoverAt().isValid()); // its holder let go
    }

    void takenAheadIsHeld()
    {
        QTemporaryDir dir;
        CaptureLock lock(WorkDirectory(dir.path()));
        lock.takeAhead();
        QCOMPARE(lock.tookAhead(), CaptureLock::Claim::Held);
        QVERIFY(lock.isHeld());
        QCOMPARE(lock.take(), CaptureLock::Claim::Held);
        CaptureLock other(WorkDirectory(dir.path()));
        QCOMPARE(other.take(), CaptureLock::Claim::HeldElsewhere);
    }

    // Found held elsewhere ahead, it is tried again when asked for: its holder may be gone by then.
    void takeAfterAHolderFoundAheadTriesAgain()
    {
        QTemporaryDir dir;
        auto holder = std::make_unique<CaptureLock>(WorkDirectory(dir.path()));
        QCOMPARE(holder->take(), CaptureLock::Claim::Held);
        CaptureLock lock(WorkDirectory(dir.path()));
        lock.takeAhead();
        QCOMPARE(lock.tookAhead(), CaptureLock::Claim::HeldElsewhere);
        QVERIFY(!lock.isHeld());
        holder.reset();
        QCOMPARE(lock.take(), CaptureLock::Claim::Held);
    }

    // What follows the try runs after it, and is over before the try's outcome is told.
    void whenTriedFollowsTheTry()
    {
        QTemporaryDir dir;
        CaptureLock lock(WorkDirectory(dir.path()));
        std::atomic<bool> heldWhenTold = false;
        lock.takeAhead([&] {
            QThread::msleep(50); // what it uses must outlive this, however slow it is
            heldWhenTold = QFile::exists(WorkDirectory(dir.path()).captureLockFile());
        });
        QCOMPARE(lock.tookAhead(), CaptureLock::Claim::Held);
        QVERIFY(heldWhenTold);
    }

    // The try run on a thread the caller owns (the catalogue's, at start) is waited for alike.
    void taskOnTheCallersThreadIsWaitedFor()
    {
        QTemporaryDir dir;
        CaptureLock lock(WorkDirectory(dir.path()));
        std::jthread caller([task = lock.takeAheadTask()] {
            QThread::msleep(50); // told late, after the calls below have begun to wait
            task();
        });
        QCOMPARE(lock.tookAhead(), CaptureLock::Claim::Held);
        QVERIFY(lock.isHeld());
    }

    // As after kill -9 or a power cut: the file names a process that is gone.
    void lockOfAProcessThatIsGoneIsTakenOver_data()
    {
        QTest::addColumn<bool>("takenAhead");
        QTest::newRow("taken") << false;
        QTest::newRow("taken ahead") << true;
    }
    void lockOfAProcessThatIsGoneIsTakenOver()
    {
        QFETCH(bool, takenAhead);
        QTemporaryDir dir;
        const QString path = WorkDirectory(dir.path()).captureLockFile();
        QVERIFY(writeLeftoverLock(path, "velmora-quorvex-capture"));

        CaptureLock lock(WorkDirectory(dir.path()));
        if (takenAhead)
            lock.takeAhead();
        QCOMPARE(lock.take(), CaptureLock::Claim::Held);
        // The new lock's time: what the gone holder left is older.
        QCOMPARE(lock.replacedLeftoverAt(), QFileInfo(path).lastModified());
        QVERIFY(lock.replacedLeftoverAt().secsTo(QDateTime::currentDateTime()) < 60);
    }

    void directoryWithoutWritePermissionIsUnavailable()
    {
        QTemporaryDir dir;
        WithoutAccessOverride asUser;
        if (!asUser.active())
            QSKIP("root's access override cannot be switched off here");
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0500) == 0);
        CaptureLock lock(WorkDirectory(dir.path()));
        QCOMPARE(lock.take(), CaptureLock::Claim::Unavailable);
        QVERIFY2(lock.errorString().contains(QString::fromLatin1(WorkDirectory::CaptureLockName)),
                 qPrintable(lock.errorString()));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
};

QTEST_GUILESS_MAIN(TestCaptureLock)
#include "tst_capture_lock.moc"
