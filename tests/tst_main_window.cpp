// SPDX-License-Identifier: MIT
#include "AboutWindow.h"
#include "AddQueueWindow.h"
#include "ArchiveDays.h"
#include "CaptureJournal.h"
#include "CaptureLock.h"
#include "CatalogueFile.h"
#include "ConfigurationWindow.h"
#include "HistoryBrowser.h"
#include "HistoryNames.h"
#include "HistoryWindow.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ManualClock.h"
#include "MonthCalendar.h"
#include "QueueListModel.h"
#include "QueueListView.h"
#include "ScriptedNotices.h"
#include "StatusBar.h"
#include "TestFiles.h"
#include "TwoQueuesCatalogue.h"
#include "WithoutAccessOverride.h"
#include "WorkDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drives the main window as a user would, over a temporary directory, with scripted answers in
// place of message boxes and a clock that moves only when told. A test first puts a catalogue in
// place, or leaves it out, then builds the window, which reads the catalogue and gives its notices
// while being made. It then works on the list, the settings or the clock, closes the window or
// ends the session, and compares the notices shown and the files left behind. Answers must be
// queued before the call that asks. The directory, notices and clock are shared by the tests;
// init() and cleanup() renew the first two.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run, emptied between tests by cleanup().
    QTemporaryDir m_dir;
    ScriptedNotices m_notices;
    // Begins at 10:15:30, and init() does not set it back. The tests run in the order declared,
    // and clockTickWritesMinuteWithColonOncePerMinute() leaves it at 8 March, 07:05, so a test
    // that counts on the starting time has to come before that one or set the clock itself.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 7), QTime(10, 15, 30))};

    WorkDirectory work() const { return WorkDirectory(m_dir.path()); }
    // A file of the window's directory.
    QString at(const QString& name) const { return m_dir.filePath(name); }
    // The startup notices are already in m_notices when this returns, so the catalogue a test
    // wants read has to be written before the call. The window belongs to the test and is gone
    // before cleanup() removes its directory.
    std::unique_ptr<MainWindow> makeForm()
    {
        return std::make_unique<MainWindow>(Services{m_notices, m_clock, work()});
    }
    // Closes the window with a given reply to the question whether to close.
    void closeWith(MainWindow& form, NoticeAnswer answer)
    {
        // close() asks and gets its reply before it returns, so the reply has to be waiting.
        m_notices.answerNext(answer);
        form.close();
    }

private Q_SLOTS:
    // Starts a test with no notices and no catalogue; without a file of its own, a test gets the
    // missing-file notice from makeForm().
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_notices.clear();
        QFile::remove(at(QStringLiteral("queues.qvx")));
    }
    // Tests leave backups, journals and even a directory named queues.qvx, which a plain file
    // removal would not take away. Removing everything takes the temporary directory too, so it is
    // made again for the next test under the same path.
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Covers the state right after startup with a sound catalogue: no notice, the list filled, the
    // panels written and the secondary windows hidden.
    void startsWithCaptionPanelsAndHiddenWindows()
    {
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        auto form = makeForm();
        QVERIFY(m_notices.shown().isEmpty());
        QCOMPARE(form->windowTitle(), QStringLiteral("Velmora Quorvex v1.0.0.90"));
        QCOMPARE(form->size(), QSize(785, 308));
        QCOMPARE(form->queues().captions(), (QList<QByteArray>{"lan1", "wifi"}));
        QCOMPARE(statusBarOf(*form).panelText(1), QStringLiteral("2 Queue(s)"));
        QVERIFY(statusBarOf(*form).panelText(2).startsWith(QStringLiteral("Fecha: ")));
        // The time in the panel follows the system's format, which may part the figures with
        // colons or periods. The minute checked below has a colon either way.
        QVERIFY(statusBarOf(*form).panelText(2).endsWith(QStringLiteral("10:15:30")) ||
                statusBarOf(*form).panelText(2).endsWith(QStringLiteral("10.15.30")));
        QCOMPARE(form->captureHost().minute(), QStringLiteral("10:15"));
        QCOMPARE(form->settings().saveTime(), QStringLiteral("23:50"));
        QCOMPARE(form->settings().node(), QStringLiteral("192.168.88.1"));
        const GraphTabs& tabs = graphTabsOf(*form);
        for (const GraphPeriod period : AllGraphPeriods)
            QVERIFY(tabs.address(period).text().isEmpty());
        QCOMPARE(tabs.currentIndex(), int(GraphPeriod::Yearly));
        QCOMPARE(tabs.tabText(0), QStringLiteral("Gráficos del Dia"));
        QCOMPARE(CaptureHost::TickMs, 1500);
        QVERIFY(form->captureHost().isTicking());
        QVERIFY(!isShown<AddQueueWindow>(*form) && !isShown<AboutWindow>(*form) &&
                !isShown<ConfigurationWindow>(*form));
        // Comes after the checks for hidden windows, since openWindow() shows the window it
        // returns.
        QCOMPARE(openWindow<AboutWindow>(*form).windowTitle(), form->windowTitle());
    }

    // While the capture service's capture is under way, as its journal tells, today stays
    // "pendiente" in the history windows, as it does during this program's own capture. Its last
    // queue decides the day, and so does a journal left silent for longer than a capture pauses.
    void todayStaysPendingWhileTheServiceCaptures_data()
    {
        QTest::addColumn<bool>("lastQueueWritten");
        QTest::newRow("its last queue written") << true;
        QTest::newRow("the service stopped mid-capture") << false;
    }
    // Two parties share one work directory here: a lock and a journal that play the service, and
    // the window with a lock of its own.
    void todayStaysPendingWhileTheServiceCaptures()
    {
        QFETCH(bool, lastQueueWritten);
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        // Taken before the window exists, so the window's own lock finds the directory held and
        // leaves capturing to the other side.
        CaptureLock service(WorkDirectory(m_dir.path()));
        QCOMPARE(service.take(), CaptureLock::Claim::Held);
        // One minute past the save time of 23:50. At this hour a day without graphs is already
        // "falta", unless a capture is under way.
        const QDateTime afterSaveMinute(QDate(2026, 3, 7), QTime(23, 51));
        ManualClock clock(afterSaveMinute);
        // wifi's archive began yesterday: a day without its graphs is missing.
        QVERIFY(QDir().mkpath(work().queueDirectory("wifi")));
        for (const GraphPeriod period : AllGraphPeriods)
            writeFile(work().path(HistoryFileName("wifi", afterSaveMinute.addDays(-1), period)),
                      "GIF89a");
        CaptureJournal journal(work());
        // The journal tells of one queue out of the two in the catalogue, with the latest line at
        // 23:50:30, 30 seconds before the clock's time: a capture under way.
        journal.add({afterSaveMinute.addSecs(-30), "lan1", 4, {}, 800});
        QVERIFY(journal.flush());

        // Declared before the window, which is given its address, so that it outlives the window.
        CaptureLock lock(WorkDirectory(m_dir.path()));
        auto form = std::make_unique<MainWindow>(Services{
            .notices = m_notices, .clock = clock, .workDirectory = work(), .captureLock = &lock});
        // The window learns that the lock is held elsewhere only after some turns of the event
        // loop, so the check waits for it.
        QTRY_VERIFY(form->captureHost().controller().isHeldElsewhere());
        HistoryWindow* window = historyBrowserOf(*form).showQueue("wifi");
        const QDate today = afterSaveMinute.date();
        QCOMPARE(window->Calendar->tooltipOf(today),
                 dayText(today) + QStringLiteral(": pendiente"));
        QString missing = dayText(today) + QStringLiteral(": falta");
        if (lastQueueWritten) {
            // The second of two queues ends the capture even though it failed. Its reason then
            // appears in the tooltip as a second line.
            journal.add({afterSaveMinute.addSecs(-29), "wifi", 0, QStringLiteral("timeout"), 800});
            QVERIFY(journal.flush());
            missing += QStringLiteral("\nRegistro: falló diario: timeout");
        } else {
            // The one line ended at 23:50:30.8 and the clock now stands 60 seconds plus the
            // longest pause after 23:51:00. The silence is 89.2 seconds over the limit, so the
            // capture no longer counts as under way.
            clock.set(afterSaveMinute.addSecs(LastCaptureReader::MaxPauseSecs + 60));
            // No line is written in this case, so nothing in the journal would tell the window of
            // the change; the tick makes it look at the clock again.
            form->captureHost().tick();
        }
        // Nothing here asks the open calendar to refresh: it must take up the change by itself,
        // and the check allows it time to do so.
        QTRY_COMPARE(window->Calendar->tooltipOf(today), missing);
    }

    // Each row is a file that startup can open or finds missing, with the one message it brings
    // and the number of queues loaded all the same.
    void startupMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("count");
        QTest::newRow("missing")
            << QByteArray() << "El archivo \"queues.qvx\" no se encuentra, se creara nuevamente."
            << 0;
        // The length is given because the bytes hold zeros, at which a plain string would end.
        QTest::newRow("foreign") << QByteArray("qvx\0\0", 5)
                                 << "\"queues.qvx\" este no es el archivo indicado!" << 0;
        QTest::newRow("two bytes")
            << QByteArray("QV") << "\"queues.qvx\" este no es el archivo indicado!" << 0;
        // One byte short, the file breaks off inside its second record, so only the first queue is
        // recovered.
        QTest::newRow("damaged")
            << TwoQueues.left(TwoQueues.size() - 1)
            << "El archivo \"queues.qvx\" esta dañado, se recuperaron 1 elemento(s). "
               "Al cerrar se guardara una copia del original."
            << 1;
    }
    void startupMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, count);
        if (!bytes.isEmpty())
            writeFile(at(QStringLiteral("queues.qvx")), bytes);
        auto form = makeForm();
        QCOMPARE(m_notices.texts(), QStringList{message});
        const Notice& notice = m_notices.shown().first();
        QCOMPARE(notice.caption, QStringLiteral("I/O Error"));
        QCOMPARE(notice.icon, NoticeIcon::Error);
        QCOMPARE(notice.buttons, NoticeButtons::Ok);
        QCOMPARE(form->queues().count(), count);
        QCOMPARE(statusBarOf(*form).panelText(1), QStringLiteral("%1 Queue(s)").arg(count));
    }

    // When the file is there but cannot be opened, startup stops early and the panels keep their
    // placeholder text.
    void unopenableCatalogueSkipsTheRestOfStartup()
    {
        // A directory under the catalogue's name cannot be opened as a file whatever rights the
        // test runs with, root's included.
        QVERIFY(QDir().mkdir(at(QStringLiteral("queues.qvx"))));
        auto form = makeForm();
        QCOMPARE(m_notices.shown().size(), 1);
        const Notice& notice = m_notices.shown().first();
        QCOMPARE(notice.caption, QStringLiteral("Velmora Quorvex"));
        QCOMPARE(notice.icon, NoticeIcon::Error);
        const QString path = QDir::toNativeSeparators(at(QStringLiteral("queues.qvx")));
        // Between this beginning and the final period stands the system's own reason, which
        // differs by platform and language, so it is left unchecked.
        QVERIFY2(notice.text.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)),
                 qPrintable(notice.text));
        QVERIFY(notice.text.endsWith(QLatin1Char('.')));
        QCOMPARE(statusBarOf(*form).panelText(1), QStringLiteral("Queue(s): XX"));
        QCOMPARE(statusBarOf(*form).panelText(2),
                 QStringLiteral("Fecha: XX/XX/XXXX Hora: xx:xx:xx"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Velmora Quorvex v1.0.0.90"));
    }

    // Both settings keep the same rule, so one test runs through either; the initial texts are the
    // ones a new window starts with.
    void settingsRaiseOneChangeOnlyForNewText_data()
    {
        QTest::addColumn<bool>("node"); // or the save time
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::newRow("node") << true << "192.168.88.1"
                              << "10.0.0.1";
        QTest::newRow("save time") << false << "23:50"
                                   << "06:00";
    }
    void settingsRaiseOneChangeOnlyForNewText()
    {
        QFETCH(bool, node);
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        auto form = makeForm();
        RouterSettings& settings = form->settings();
        const auto text = [&] { return node ? settings.node() : settings.saveTime(); };
        const auto setText = [&](const QString& value) {
            if (node)
                settings.setNode(value);
            else
                settings.setSaveTime(value);
        };
        // Choosing between the signals this way works only while both have the same signature.
        const auto changed = node ? &RouterSettings::nodeChanged : &RouterSettings::saveTimeChanged;
        QSignalSpy spy(&settings, changed);
        // Setting the text already there must stay silent, or whatever listens would act on a
        // change that did not happen.
        setText(initial);
        QCOMPARE(spy.count(), 0);
        QString seenInside;
        // Reads the setting from inside the signal, which proves that listeners find the new text
        // and not the old one.
        connect(&settings, changed, this, [&] { seenInside = text(); });
        setText(typed);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(seenInside, typed); // raised synchronously, after the change
        setText(typed);
        QCOMPARE(spy.count(), 1);
    }

    // Ticks come far more often than minutes pass, so the signal is held to changes of the minute:
    // none at 10:15:30 or 10:15:59, one at 10:16:00.
    void clockTickWritesMinuteWithColonOncePerMinute()
    {
        auto form = makeForm();
        QSignalSpy spy(&form->captureHost(), &CaptureHost::minuteChanged);
        form->captureHost().tick();
        QCOMPARE(spy.count(), 0);
        m_clock.advanceSeconds(29); // 10:15:59
        form->captureHost().tick();
        QCOMPARE(spy.count(), 0);
        m_clock.advanceSeconds(1);
        form->captureHost().tick();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(form->captureHost().minute(), QStringLiteral("10:16"));
        // A jump to another day and hour, as when the clock is set; 7:05 also shows that the hour
        // keeps its leading zero.
        m_clock.set(QDateTime(QDate(2026, 3, 8), QTime(7, 5, 0)));
        form->captureHost().tick();
        QCOMPARE(form->captureHost().minute(), QStringLiteral("07:05"));
        // Stops at the hour because the separator after it depends on the system.
        QVERIFY(statusBarOf(*form).panelText(2).contains(QStringLiteral(" Hora: 07")));
    }

    void closeYesSavesAndEmptiesTheList()
    {
        auto form = makeForm(); // no file: the missing-file notice
        // The queues are added in reverse order, yet the file must equal TwoQueues, which has lan1
        // first: the list is put in order by caption before it is written.
        form->queues().setCaption(form->queues().appendEntry(), "wifi");
        form->queues().setCaption(form->queues().appendEntry(), "lan1");
        form->show();
        closeWith(*form, NoticeAnswer::Yes);
        const Notice& question = m_notices.shown().last();
        QCOMPARE(question.caption, QStringLiteral("Velmora Quorvex"));
        QCOMPARE(question.text, QStringLiteral("¿Realmente desea cerrar la aplicación?"));
        QCOMPARE(question.icon, NoticeIcon::None);
        QCOMPARE(question.buttons, NoticeButtons::YesNo);
        QVERIFY(!form->isVisible());
        QCOMPARE(readFile(at(QStringLiteral("queues.qvx"))), TwoQueues);
        // Emptied only once the save has worked; a failed save keeps the list, as
        // failedSaveAsksWhetherToCloseAnyway() checks.
        QCOMPARE(form->queues().count(), 0);
    }

    // Closing the question's own box without choosing counts as a No.
    void closeRefusedSavesNothing_data()
    {
        QTest::addColumn<NoticeAnswer>("answer");
        QTest::newRow("No") << NoticeAnswer::No;
        QTest::newRow("close box") << NoticeAnswer::Closed;
    }
    void closeRefusedSavesNothing()
    {
        QFETCH(NoticeAnswer, answer);
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        auto form = makeForm();
        // Makes the list differ from the file. Without this, a save made by mistake would write
        // the same bytes and go unnoticed.
        form->queues().removeEntry(0);
        form->show();
        closeWith(*form, answer);
        QVERIFY(form->isVisible());
        QCOMPARE(form->queues().count(), 1);
        QCOMPARE(readFile(at(QStringLiteral("queues.qvx"))), TwoQueues);
    }

    // Follows a close through its three notices: the question, the error and the offer to close
    // without saving. It then shows that the program can still be closed properly.
    void failedSaveAsksWhetherToCloseAnyway()
    {
        auto form = makeForm();
        form->queues().setCaption(form->queues().appendEntry(), "lan1");
        // Made after the window, so startup meets a missing file and not one it cannot open; the
        // save then finds a directory where its file should go.
        QVERIFY(QDir().mkdir(at(QStringLiteral("queues.qvx")))); // cannot be replaced
        form->show();
        // Drops the startup notice, so that the positions 0, 1 and 2 below count from the close.
        m_notices.clear();
        // In the order asked: yes to closing, OK to the error, no to closing without saving.
        m_notices.answerNext(NoticeAnswer::Yes);
        m_notices.answerNext(NoticeAnswer::Ok);
        m_notices.answerNext(NoticeAnswer::No);
        form->close();
        QCOMPARE(m_notices.shown().size(), 3);
        const Notice& error = m_notices.shown().at(1);
        QCOMPARE(error.caption, QStringLiteral("Velmora Quorvex"));
        QCOMPARE(error.icon, NoticeIcon::Error);
        const QString path = QDir::toNativeSeparators(at(QStringLiteral("queues.qvx")));
        QVERIFY2(error.text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)),
                 qPrintable(error.text));
        // The system's reason may or may not end in a period; the message must end in exactly one.
        QVERIFY(error.text.endsWith(QLatin1Char('.')) &&
                !error.text.endsWith(QStringLiteral("..")));
        const Notice& question = m_notices.shown().at(2);
        QCOMPARE(question.caption, QStringLiteral("Velmora Quorvex"));
        QCOMPARE(question.text, QStringLiteral("No se pudo guardar la lista de queues. ¿Cerrar de "
                                               "todos modos sin guardar los cambios?"));
        QCOMPARE(question.icon, NoticeIcon::Warning);
        QCOMPARE(question.buttons, NoticeButtons::YesNoDefaultNo);
        // No: the program stays as it was.
        QVERIFY(form->isVisible());
        QCOMPARE(form->queues().count(), 1);
        QVERIFY(QFileInfo(at(QStringLiteral("queues.qvx"))).isDir());
        // Lists files only, so the directory named queues.qvx does not count; a temporary file
        // left by the save would.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList()); // no temporary left

        // With the obstacle gone the same window saves, which shows that the refused close left it
        // fully working.
        QVERIFY(QDir().rmdir(at(QStringLiteral("queues.qvx"))));
        closeWith(*form, NoticeAnswer::Yes); // asked again, and now it works
        QVERIFY(!form->isVisible());
        QVERIFY(QFileInfo(at(QStringLiteral("queues.qvx"))).isFile());
    }

    // The counterpart of the refusal above: the last answer is Yes, so the window goes and the
    // catalogue on disk stays as it was.
    void closeAnywayWritesNothing()
    {
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        auto form = makeForm();
        form->queues().removeEntry(0);
        const QFileDevice::Permissions dirPermissions = QFile::permissions(m_dir.path());
        // Root may write whatever the permissions say, so the test gives up that power first and
        // is skipped where that cannot be done.
        WithoutAccessOverride asUser;
        if (!asUser.active())
            QSKIP("file permissions cannot be made to hold here");
        // Without write permission on the directory no file in it can be created, renamed or
        // replaced, so both a backup and a save fail.
        QVERIFY(
            QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        form->show();
        m_notices.answerNext(NoticeAnswer::Yes);
        m_notices.answerNext(NoticeAnswer::Ok);
        m_notices.answerNext(NoticeAnswer::Yes);
        form->close();
        // Put back before the checks: a failed check leaves the test at once, and cleanup() could
        // not empty a directory it may not write to.
        QVERIFY(QFile::setPermissions(m_dir.path(), dirPermissions));
        QCOMPARE(m_notices.shown().size(), 3);
        QVERIFY(!form->isVisible());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"queues.qvx"});
        QCOMPARE(readFile(at(QStringLiteral("queues.qvx"))), TwoQueues);
    }

    // As a user meets it: a catalogue without read permission. Its bytes are kept by moving the
    // file aside, never over an older backup, and the list is saved.
    void unreadableCatalogueIsMovedAsideAtClose()
    {
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        writeFile(at(QStringLiteral("queues.qvx.bak")), "older backup");
        // Write-only: the file is there but reading it fails, while the directory still lets it be
        // renamed.
        QVERIFY(QFile::setPermissions(at(QStringLiteral("queues.qvx")), QFileDevice::WriteOwner));
        WithoutAccessOverride asUser;
        if (!asUser.active())
            QSKIP("file permissions cannot be made to hold here");
        auto form = makeForm();
        QCOMPARE(m_notices.shown().size(), 1);
        QVERIFY(m_notices.shown().first().text.startsWith(QStringLiteral("Cannot open file")));
        form->queues().setCaption(form->queues().appendEntry(), "lan1");
        form->show();
        closeWith(*form, NoticeAnswer::Yes);
        // One notice from startup and one question at the close: moving the file aside and saving
        // went without an error.
        QCOMPARE(m_notices.shown().size(), 2);
        QVERIFY(!form->isVisible());
        QCOMPARE(readFile(at(QStringLiteral("queues.qvx.bak"))), QByteArray("older backup"));
        const QStringList moved =
            QDir(m_dir.path()).entryList({QStringLiteral("queues.qvx.bak-*")});
        QCOMPARE(moved.size(), 1);
        // Renaming keeps a file's permissions, so the moved one is still unreadable until it is
        // given read permission here.
        QVERIFY(QFile::setPermissions(at(moved.first()), QFileDevice::ReadOwner));
        QCOMPARE(readFile(at(moved.first())), TwoQueues);
        QCOMPARE(CatalogueFile::read(at(QStringLiteral("queues.qvx"))).entries.size(), 1);
    }

    // Records past the count load without a word, and are kept aside before the save drops them.
    void bytesAfterTheLastRecordAreKeptSilently()
    {
        // A whole extra record of 12 bytes, 8 before the name and 4 for "lan9", while the count in
        // the file still says two. The length is given because of the zeros.
        const QByteArray withExtra = TwoQueues + QByteArray("\0\0\0\0\0\0\x04\0lan9", 12);
        writeFile(at(QStringLiteral("queues.qvx")), withExtra);
        auto form = makeForm();
        QVERIFY(m_notices.shown().isEmpty());
        QCOMPARE(form->queues().captions(), (QList<QByteArray>{"lan1", "wifi"}));
        form->show();
        closeWith(*form, NoticeAnswer::Yes);
        // Only the question whether to close: the backup is made without a notice.
        QCOMPARE(m_notices.shown().size(), 1);
        // No older backup is in the way here, so the copy takes the plain .bak name and not a
        // stamped one.
        QCOMPARE(readFile(at(QStringLiteral("queues.qvx.bak"))), withExtra);
        QCOMPARE(readFile(at(QStringLiteral("queues.qvx"))), TwoQueues);
    }

    // A secondary window is a window of its own although the main one is its parent, and closing
    // it must not take the program along.
    void closingSecondaryWindowsKeepsTheProgram()
    {
        auto form = makeForm();
        form->show();
        AddQueueWindow& window = openWindow<AddQueueWindow>(*form);
        QVERIFY(window.isVisible());
        window.close();
        QVERIFY(!window.isVisible());
        QVERIFY(form->isVisible());
        QVERIFY(window.isWindow());
        QCOMPARE(window.parentWidget(), form.get()); // transient for the main window
    }

    // Runs the real event loop, since only there can it be seen that the program ends while the
    // About window is still open.
    void confirmedCloseEndsWhileOtherWindowsAreOpen()
    {
        auto form = makeForm();
        form->show();
        QVERIFY(openWindow<AboutWindow>(*form).isVisible());
        bool quitAsked = false;
        // Disconnected before quitAsked goes: a later quit must not write into a gone frame.
        const QMetaObject::Connection watch =
            connect(qApp, &QCoreApplication::aboutToQuit, this, [&quitAsked] { quitAsked = true; });
        // Put off until the loop runs: a quit asked for before exec() would have no loop to end.
        QTimer::singleShot(0, form.get(), [&] { closeWith(*form, NoticeAnswer::Yes); });
        // Keeps a failure from hanging the run: if the close does not end the loop, it ends after
        // 5 seconds with status 1, which the check below tells from a normal 0.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        const int status = QCoreApplication::exec();
        disconnect(watch);
        QCOMPARE(status, 0);
        QVERIFY(quitAsked);
        QVERIFY(!form->isVisible());
    }

    // Bytes that were never a catalogue are still the user's. They load as an empty list, and the
    // save may replace them only after they are copied under a stamped name, as .bak is already
    // taken.
    void foreignCatalogueIsKeptBeforeItIsReplaced()
    {
        const QByteArray foreign("not a catalogue at all");
        writeFile(at(QStringLiteral("queues.qvx")), foreign);
        writeFile(at(QStringLiteral("queues.qvx.bak")), "older backup");
        auto form = makeForm();
        form->queues().setCaption(form->queues().appendEntry(), "lan1");
        form->show();
        closeWith(*form, NoticeAnswer::Yes);
        QVERIFY(!form->isVisible());
        QCOMPARE(readFile(at(QStringLiteral("queues.qvx.bak"))), QByteArray("older backup"));
        const QStringList stamped =
            QDir(m_dir.path()).entryList({QStringLiteral("queues.qvx.bak-*")});
        QCOMPARE(stamped.size(), 1);
        QCOMPARE(readFile(at(stamped.first())), foreign);
        QCOMPARE(CatalogueFile::read(at(QStringLiteral("queues.qvx"))).entries.size(), 1);
    }

    // A session that allows no questions has to save and go on without asking. The No in its row
    // is never used, so reaching it would show up as a refusal.
    void sessionEnd_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<NoticeAnswer>("answer");
        QTest::addColumn<bool>("proceeds");
        QTest::addColumn<bool>("saved");
        QTest::newRow("asked, yes") << true << NoticeAnswer::Yes << true << true;
        QTest::newRow("asked, no") << true << NoticeAnswer::No << false << false;
        QTest::newRow("no interaction") << false << NoticeAnswer::No << true << true;
    }
    // Leaves one queue in the list against two in the file, so the number of records read back
    // tells whether the save took place.
    void sessionEnd()
    {
        QFETCH(bool, interactive);
        QFETCH(NoticeAnswer, answer);
        QFETCH(bool, proceeds);
        QFETCH(bool, saved);
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        auto form = makeForm();
        form->queues().removeEntry(1);
        m_notices.answerNext(answer);
        QCOMPARE(form->sessionEnding(interactive), proceeds);
        QCOMPARE(m_notices.shown().size(), interactive ? 1 : 0);
        QCOMPARE(CatalogueFile::read(at(QStringLiteral("queues.qvx"))).entries.size(),
                 saved ? 1 : 2);
        QCOMPARE(form->queues().count(), 1); // the end may still be cancelled
        if (proceeds) { // the session's own close, the application's quit, asks nothing more
            form->show();
            // Qt itself posts a quit event like this one when the application is to end, and it
            // closes the windows on its way. postEvent() takes ownership of the event.
            QTimer::singleShot(0, qApp,
                               [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
            QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(!form->isVisible());
            // The number of notices must not have grown: the user was asked when the session end
            // was announced, and asking again would hold it up.
            QCOMPARE(m_notices.shown().size(), interactive ? 1 : 0);
        }
    }

    // Qt says nothing when a session end is cancelled: the next close the user makes asks.
    void closeAfterCancelledSessionEndAsks()
    {
        auto form = makeForm();
        m_notices.clear(); // the missing catalogue's notice
        m_notices.answerNext(NoticeAnswer::Yes);
        QVERIFY(form->sessionEnding(true));
        form->show();
        closeWith(*form, NoticeAnswer::No);
        // The session's question and the close's. If the earlier Yes still held, the window would
        // close without the second.
        QCOMPARE(m_notices.shown().size(), 2);
        QCOMPARE(m_notices.shown().last().text,
                 QStringLiteral("¿Realmente desea cerrar la aplicación?"));
        QVERIFY(form->isVisible());
    }

    void failedSaveAtSessionEndAsksWhetherToEndAnyway_data()
    {
        QTest::addColumn<NoticeAnswer>("answer");
        QTest::addColumn<bool>("proceeds");
        QTest::newRow("yes") << NoticeAnswer::Yes << true;
        QTest::newRow("no") << NoticeAnswer::No << false;
    }
    void failedSaveAtSessionEndAsksWhetherToEndAnyway()
    {
        QFETCH(NoticeAnswer, answer);
        QFETCH(bool, proceeds);
        auto form = makeForm();
        m_notices.clear(); // the missing catalogue's notice
        // After startup, as in failedSaveAsksWhetherToCloseAnyway(), so that only the save meets
        // the directory.
        QVERIFY(QDir().mkdir(at(QStringLiteral("queues.qvx"))));
        // Yes to ending and OK to the error; the row's answer then decides whether the session
        // goes on without the save.
        m_notices.answerNext(NoticeAnswer::Yes);
        m_notices.answerNext(NoticeAnswer::Ok);
        m_notices.answerNext(answer);
        QCOMPARE(form->sessionEnding(true), proceeds);
        QCOMPARE(m_notices.shown().size(), 3);
        // No is the default button, so pressing Enter without reading does not lose the list.
        QCOMPARE(m_notices.shown().last().buttons, NoticeButtons::YesNoDefaultNo);
    }

    // A letter or a digit at the end gets a period, while text ending in a period or "!" stays as
    // it is. "!" is 0x21 and comes before the period, 0x2E, which gives its row the name. Empty
    // text has no last character to look at and stays empty.
    void errorBoxAddsTheFinalPeriod_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("digit") << "I/O error 145"
                               << "I/O error 145.";
        QTest::newRow("period") << "Done."
                                << "Done.";
        QTest::newRow("below period") << "Listo!"
                                      << "Listo!";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorBoxAddsTheFinalPeriod()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        auto form = makeForm();
        form->reportError(message);
        QCOMPARE(m_notices.shown().last().text, shown);
        QCOMPARE(m_notices.shown().last().caption, QStringLiteral("Velmora Quorvex"));
        QCOMPARE(m_notices.shown().last().icon, NoticeIcon::Error);
    }

    // The selection belongs to the queue and not to its row: lan1 becomes zona, sorts after wifi
    // and moves from row 0 to row 1, and the selection goes with it.
    void renameResortsAndKeepsTheSelection()
    {
        writeFile(at(QStringLiteral("queues.qvx")), TwoQueues);
        auto form = makeForm();
        queueListOf(*form).setCurrentIndex(form->queues().index(0)); // lan1
        // Goes through the model's edit role, the way an edit made in the list view arrives.
        QVERIFY(
            form->queues().setData(form->queues().index(0), QStringLiteral("zona"), Qt::EditRole));
        QCOMPARE(form->queues().captions(), (QList<QByteArray>{"wifi", "zona"}));
        QCOMPARE(queueListOf(*form).selectedRow(), 1);
    }
};

// These tests show real windows, so main makes a full application object and needs a platform to
// show them on.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
