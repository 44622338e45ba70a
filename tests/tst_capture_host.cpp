// SPDX-License-Identifier: MIT
#include "CaptureHost.h"
#include "ManualClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 7), QTime(hour, minute, second));
}

} // namespace

class TestCaptureHost : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir; // the journal's
    ManualClock m_clock{at(23, 49, 58)};
    QString m_saveTime = QStringLiteral("23:50");

    // An empty list: a capture starts and ends without asking any router.
    CaptureHost::Source source()
    {
        return {{[] { return QList<QByteArray>(); }, [] { return RouterConnection{"127.0.0.1:9"}; },
                 [this] { return m_saveTime; }},
                [] { return qsizetype(0); }};
    }

private Q_SLOTS:
    void init()
    {
        m_clock.set(at(23, 49, 58));
        m_saveTime = QStringLiteral("23:50");
    }

    // Minutes are only noted until the catalogue and the settings are in; a save minute noted
    // then is captured once they are, and not again in the same minute.
    void startOrder_data()
    {
        QTest::addColumn<QDateTime>("startedAt");
        QTest::addColumn<QDateTime>("loadedAt");
        QTest::addColumn<int>("captures");
        QTest::newRow("started at the save minute") << at(23, 50, 10) << at(23, 50, 20) << 1;
        QTest::newRow("loaded after the save minute passed") << at(23, 49, 50) << at(23, 51) << 1;
        QTest::newRow("neither at the save minute") << at(23, 40) << at(23, 41) << 0;
    }
    void startOrder()
    {
        QFETCH(QDateTime, startedAt);
        QFETCH(QDateTime, loadedAt);
        QFETCH(int, captures);
        CaptureHost host(m_clock, WorkDirectory(m_dir.path()), source(), nullptr);
        QSignalSpy started(&host.controller(), &CaptureController::started);
        m_clock.set(startedAt);
        host.start();
        QCOMPARE(host.minute(), startedAt.time().toString(QStringLiteral("HH:mm")));
        m_clock.set(loadedAt);
        host.tick();
        QCOMPARE(started.size(), 0);
        host.sourceLoaded();
        QCOMPARE(started.size(), captures);
        m_clock.set(loadedAt.addSecs(30));
        host.tick();
        QCOMPARE(started.size(), captures);
    }

    // Each new minute is told before the capture looks at it, so that what changed on disk
    // (the service reads its files again there) counts for that same minute.
    void newMinuteIsToldBeforeTheCheck()
    {
        CaptureHost host(m_clock, WorkDirectory(m_dir.path()), source(), nullptr);
        QSignalSpy started(&host.controller(), &CaptureController::started);
        QSignalSpy ticked(&host, &CaptureHost::ticked);
        QSignalSpy minutes(&host, &CaptureHost::minuteChanged);
        m_saveTime = QStringLiteral("06:00");
        host.start();
        host.sourceLoaded();
        connect(&host, &CaptureHost::minuteChanged, this,
                [this](const QString& minute) { m_saveTime = minute; });
        m_clock.set(at(23, 49, 59));
        host.tick();
        QCOMPARE(minutes.size(), 0);
        m_clock.set(at(23, 50, 1));
        host.tick();
        QCOMPARE(ticked.size(), 2);
        QCOMPARE(minutes.size(), 1);
        QCOMPARE(minutes.first().first().toString(), QStringLiteral("23:50"));
        QCOMPARE(started.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCaptureHost)
#include "tst_capture_host.moc"
