// SPDX-License-Identifier: MIT
#include "CatalogueFile.h"
#include "ConfigurationWindow.h"
#include "FakeRouter.h"
#include "GraphDisplay.h"
#include "HistoryCapture.h"
#include "LabeledEdit.h"
#include "MainWindowFixture.h"
#include "QueueListModel.h"
#include "QueueListView.h"
#include "RegionalSettings.h"
#include "SettingsFile.h"
#include "StatusBar.h"
#include "TestFiles.h"
#include "TestPlatform.h"
#include "TextInput.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

// The main window's graph view and daily capture, against a fake router on loopback.
class TestMainWindowGraphs : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Declared after the fixture, so plain destruction would end the router before the window.
    // cleanup() resets both by hand to get the opposite order.
    std::unique_ptr<FakeRouter> m_router;

    // The fixture is dereferenced unchecked, so this and the accessors below work only between
    // init() and cleanup(). A test that replaces the fixture must fetch its references again.
    MainWindow& form() { return *m_fixture->form; }
    RouterSettings& settings() { return form().settings(); }
    CaptureController& capture() { return form().captureHost().controller(); }
    const StateField& address(GraphPeriod period) { return graphTabsOf(form()).address(period); }

    // A queue that captures well needs all three steps: a row in the list, a history directory and
    // a graph set on the router. Tests that want a failing queue append the row themselves and
    // leave the router ignorant of the name. A failed QVERIFY here leaves only this helper; the
    // calling test goes on.
    void addQueue(const QByteArray& name)
    {
        form().queues().setCaption(form().queues().appendEntry(), name);
        QVERIFY(QDir().mkpath(m_fixture->directory.queueDirectory(name)));
        m_router->addQueue(name);
    }
    void doubleClick(const QByteArray& name) { doubleClickQueue(form(), name); }
    // Below the icons: no queue is selected, none is shown.
    void doubleClickAnEmptySpot()
    {
        QueueListView& list = queueListOf(form());
        // Three pixels in from the bottom right corner. The check that follows stops the helper if
        // rows ever reach that far, so a click on a real queue cannot pass for an empty one.
        const QPoint empty(list.viewport()->width() - 3, list.viewport()->height() - 3);
        QVERIFY(!list.indexAt(empty).isValid());
        doubleClickList(form(), empty);
        QCOMPARE(list.selectedRow(), -1);
    }
    // Changes only the time and keeps the clock's date, then ticks by hand, so a test crosses
    // minutes without waiting. From 7 March 2014, tickAt(10:16:00) gives 2014-03-07 10:16:00. A
    // test that needs another day has to set the clock itself.
    void tickAt(const QTime& time)
    {
        m_fixture->clock.set(QDateTime(m_fixture->clock.now().date(), time));
        form().captureHost().tick();
    }
    // Hidden files are listed too, so a leftover under a dotted name would upset the counts. QDir
    // sorts by name, which puts daily, monthly, weekly and yearly in that order when the time
    // stamps are equal. A directory that does not exist gives an empty list.
    QStringList storedFiles(const QByteArray& name) const
    {
        return QDir(m_fixture->directory.queueDirectory(name))
            .entryList(QDir::Files | QDir::Hidden);
    }
    void captureNow() { actionOf(form(), "captureNow").trigger(); }
    // Runs the event loop until the capture ends, for ten seconds at most. It returns at once when
    // nothing is running, so it does not prove that a capture took place; the tests count files or
    // requests for that.
    void waitForCapture() { QTRY_VERIFY_WITH_TIMEOUT(!capture().isRunning(), 10000); }
    // Into the configuration window's field, key by key, in place of what it held.
    void typeNode(const QString& node)
    {
        // The window is neither saved nor hidden here. The last check therefore shows that the
        // settings follow the field while it is being typed in, whether or not the address can be
        // used.
        LabeledEdit* edit = openWindow<ConfigurationWindow>(form()).nodeEdit;
        edit->selectAll();
        TextInput::type(edit, node);
        QCOMPARE(settings().node(), node);
    }
    QList<GraphDisplay*> displays()
    {
        // The pointers belong to the form and die with the fixture. Their order is that of
        // AllGraphPeriods, daily first, which the navigation test relies on.
        QList<GraphDisplay*> all;
        for (GraphPeriod period : AllGraphPeriods)
            all.append(&graphOf(form(), period));
        return all;
    }

private Q_SLOTS:
    // Qt Test runs this before each test and before each row of a data-driven one, so no requests,
    // files or notices carry over.
    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        m_router = std::make_unique<FakeRouter>();
        // The router must be listening before its address is read, since the settings need the
        // port it really got.
        QVERIFY(m_router->listen());
        settings().setNode(QString::fromLatin1(m_router->node()));
        // Two queues with four graphs each make the eight requests that a full capture is expected
        // to send throughout these tests.
        addQueue("lan1");
        addQueue("wifi");
    }
    void cleanup()
    {
        // The window goes first, so that nothing in it is still talking to the router when the
        // router is destroyed.
        m_fixture.reset();
        m_router.reset();
    }

    void doubleClickNavigatesOnlyOnNewAddresses_data()
    {
        QTest::addColumn<QStringList>("steps"); // a queue name, "node" to change the node, "none"
        QTest::addColumn<int>("navigations");
        QTest::newRow("A twice") << QStringList{"lan1", "lan1"} << 1;
        // Only the address now shown counts, not those shown earlier: going back to A is a
        // navigation again, which makes three.
        QTest::newRow("A, B, A") << QStringList{"lan1", "wifi", "lan1"} << 3;
        // Changing the node does not navigate by itself. The double click before it and the one
        // after it make the two.
        QTest::newRow("node changed") << QStringList{"lan1", "node", "lan1"} << 2;
        QTest::newRow("no selection") << QStringList{"none"} << 0;
    }
    void doubleClickNavigatesOnlyOnNewAddresses()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, navigations);
        QList<int> order;
        const QList<GraphDisplay*> shown = displays();
        // Each display notes its own index, so the list records both how many navigations there
        // were and in which order the tabs made them.
        for (int i = 0; i < 4; ++i)
            connect(shown[i], &GraphDisplay::navigated, this, [&order, i] { order.append(i); });
        for (const QString& step : steps) {
            if (step == QLatin1String("node"))
                settings().setNode(QStringLiteral("127.0.0.1:1"));
            else if (step == QLatin1String("none"))
                doubleClickAnEmptySpot();
            else
                doubleClick(step.toLatin1());
        }
        // One navigation moves all four displays. For "A, B, A" that is 4 * 3 = 12 entries, read
        // below as three groups of 0, 1, 2, 3.
        QCOMPARE(order.size(), 4 * navigations);
        for (int n = 0; n < navigations; ++n)
            QCOMPARE(order.mid(4 * n, 4), (QList<int>{0, 1, 2, 3})); // daily first
        // This holds for the "no selection" row too, where nothing navigated, so the yearly tab is
        // current without any double click.
        QCOMPARE(graphTabsOf(form()).currentIndex(), int(GraphPeriod::Yearly));
    }

    void nodeTypedInConfigurationTakesEffectOnTheNextDoubleClick()
    {
        doubleClick("lan1");
        LabeledEdit* edit = openWindow<ConfigurationWindow>(form()).nodeEdit;
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("127.0.0.9"));
        QCOMPARE(settings().node(), QStringLiteral("127.0.0.9"));
        // Created after the typing, so it counts only what the second double click causes. The
        // queue is the same as before; the changed node alone makes the address new.
        QSignalSpy navigations(&graphOf(form(), GraphPeriod::Daily), &GraphDisplay::navigated);
        doubleClick("lan1");
        QCOMPARE(navigations.count(), 1);
        QCOMPARE(address(GraphPeriod::Daily).text(),
                 QStringLiteral("http://127.0.0.9/graphs/queue/lan1/daily.gif"));
    }

    // The port typed in the configuration window reaches the view and the capture alike.
    void portTypedInConfigurationIsUsedEverywhere()
    {
        // Built from the port number instead of taken from node(), so the text typed is known to
        // carry an explicit port.
        const QString node = QStringLiteral("127.0.0.1:") + QString::number(m_router->port());
        typeNode(node);
        doubleClick("wifi");
        const QString base = QStringLiteral("http://%1/graphs/queue/wifi/").arg(node);
        QCOMPARE(address(GraphPeriod::Daily).text(), base + QStringLiteral("daily.gif"));
        QCOMPARE(address(GraphPeriod::Weekly).text(), base + QStringLiteral("weekly.gif"));
        QCOMPARE(address(GraphPeriod::Monthly).text(), base + QStringLiteral("monthly.gif"));
        QCOMPARE(address(GraphPeriod::Yearly).text(), base + QStringLiteral("yearly.gif"));
        // All four pictures must have arrived before the capture starts. Otherwise view and
        // capture requests could mix, and the positions checked below would mean nothing.
        for (GraphDisplay* display : displays())
            QTRY_VERIFY(display->hasPicture());

        captureNow();
        waitForCapture();
        QCOMPARE(storedFiles("lan1").size(), 4);
        QCOMPARE(storedFiles("wifi").size(), 4);
        // Four requests from the tabs showing wifi, then eight from the capture. Index 4 is thus
        // the capture's first request, the daily graph of lan1.
        QCOMPARE(m_router->requests().size(), 4 + 8);
        QCOMPARE(m_router->requests().mid(4, 1),
                 QList<QByteArray>{FakeRouter::graphPath("lan1", GraphPeriod::Daily)});
    }

    void portOutsideTheRangeIsNotUsed_data()
    {
        QTest::addColumn<QString>("port");
        // 0 and 65536 lie just outside the usable range of 1 to 65535; 99999 is further out with
        // the same number of digits.
        QTest::newRow("0") << "0";
        QTest::newRow("65536") << "65536";
        QTest::newRow("99999") << "99999";
    }
    void portOutsideTheRangeIsNotUsed()
    {
        QFETCH(QString, port);
        typeNode(QStringLiteral("127.0.0.1:") + port);
        doubleClick("lan1");
        // The tabs show a text in place of a picture, and the check on the router's requests at
        // the end proves that no connection was tried with some other port.
        for (GraphDisplay* display : displays())
            QTRY_COMPARE(display->shownText(), GraphDisplay::invalidAddressText());

        captureNow();
        waitForCapture();
        QVERIFY(storedFiles("lan1").isEmpty());
        // The journal's name carries the year and month of the fixture's clock, not of the
        // machine's.
        QFile journal(m_fixture->path(QStringLiteral("capturas-2014-03.log")));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = journal.readAll().split('\n');
        // One heading, one line for each of the two queues, and the empty piece that split()
        // yields after the final line break.
        QCOMPARE(lines.size(), 1 + 2 + 1);
        for (const QByteArray& line : lines.mid(1, 2))
            QVERIFY2(line.contains("\tfalló diario\tdirección no válida\t"), line.constData());
        QVERIFY(m_router->requests().isEmpty());
    }

    // The configuration window does not keep an address that cannot be used: the box says so, and
    // the address stored before comes back, to the field and to the file, however it was typed.
    void unusableAddressGivesWayToTheStoredOne_data()
    {
        QTest::addColumn<bool>("pasted");      // or typed key by key
        QTest::addColumn<bool>("saveClicked"); // or hidden
        QTest::newRow("typed, hidden") << false << false;
        QTest::newRow("typed, Guardar") << false << true;
        QTest::newRow("pasted, hidden") << true << false;
    }
    void unusableAddressGivesWayToTheStoredOne()
    {
        QFETCH(bool, pasted);
        QFETCH(bool, saveClicked);
        // As the window's last hiding stored it.
        QVERIFY(settings().save(nullptr));
        // The router's address from init(), which the save above has just put in the file. This is
        // what has to come back.
        const QString usable = settings().node();
        const QString unusable = QStringLiteral("127.0.0.1:99999");
        ConfigurationWindow& window = openWindow<ConfigurationWindow>(form());
        window.nodeEdit->selectAll();
        if (pasted)
            TextInput::deliver(window.nodeEdit, TextInput::Route::Paste, unusable);
        else
            TextInput::type(window.nodeEdit, unusable);
        // While the window is open the settings take the unusable text and no box appears. The
        // address is judged only when the window is saved or hidden.
        QCOMPARE(settings().node(), unusable);
        QVERIFY(m_fixture->notices.shown().isEmpty());

        if (saveClicked)
            window.saveButton->click();
        else
            window.hide();
        QVERIFY(!window.isVisible());
        // Exactly one box on either route. Guardar also hides the window, so checking once for the
        // click and again for the hiding would show two.
        QCOMPARE(m_fixture->notices.shown().size(), 1);
        const Notice notice = m_fixture->notices.shown().first();
        QCOMPARE(notice.caption, QStringLiteral("Velmora Quorvex"));
        QCOMPARE(notice.text, QStringLiteral("La dirección no es válida."));
        QCOMPARE(notice.icon, NoticeIcon::Warning);
        QCOMPARE(notice.buttons, NoticeButtons::Ok);
        // The box belongs to the main window, because the configuration window is already hidden
        // by then.
        QCOMPARE(notice.owner, &form());
        QCOMPARE(settings().node(), usable);
        QCOMPARE(window.nodeEdit->text(), usable);
        // The whole file is compared, so nothing of the unusable address may remain and the save
        // time must be untouched. 23:50 is the time in force when a test sets none.
        QCOMPARE(QString::fromLatin1(readFile(m_fixture->directory.settingsFile())),
                 QStringLiteral("nodo=%1\nhorario=23:50\n").arg(usable));
    }

    void clickOnAnEmptySpotClearsTheSelection()
    {
        form().show();
        // Selects a row without a double click, which is why the daily address can still be empty
        // at the end.
        queueListOf(form()).setCurrentIndex(form().queues().index(0));
        QCOMPARE(queueListOf(form()).selectedRow(), 0);
        QWidget* viewport = queueListOf(form()).viewport();
        const QPoint empty(viewport->width() - 3, viewport->height() - 3);
        QVERIFY(!queueListOf(form()).indexAt(empty).isValid());
        // Sent to the viewport, since that is the widget that receives the mouse in a Qt item
        // view, and its coordinates are the ones indexAt() expects.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
        QCOMPARE(queueListOf(form()).selectedRow(), -1);
        QVERIFY(address(GraphPeriod::Daily).text().isEmpty());
    }

    void doubleClickShowsTheFourGraphs()
    {
        doubleClick("wifi");
        const QString base = QStringLiteral("http://%1/graphs/queue/wifi/")
                                 .arg(QString::fromLatin1(m_router->node()));
        QCOMPARE(address(GraphPeriod::Daily).text(), base + QStringLiteral("daily.gif"));
        QCOMPARE(address(GraphPeriod::Weekly).text(), base + QStringLiteral("weekly.gif"));
        QCOMPARE(address(GraphPeriod::Monthly).text(), base + QStringLiteral("monthly.gif"));
        QCOMPARE(address(GraphPeriod::Yearly).text(), base + QStringLiteral("yearly.gif"));
        // Pictures arrive through the event loop, so they are waited for, while the addresses
        // above are set as soon as the double click returns.
        QTRY_VERIFY(graphOf(form(), GraphPeriod::Yearly).hasPicture());
        QTRY_VERIFY(graphOf(form(), GraphPeriod::Daily).hasPicture());
    }

    // F5 fetches the shown tab's graph again, as a browser reloads its page; with no queue
    // shown there is nothing to fetch.
    void f5FetchesTheShownGraphAgain()
    {
        form().show();
        // Qt matches a window's shortcuts against the active window, so the key is not sent before
        // the form has become active.
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        // The yearly tab is the one shown at first; F5 acts on the current tab, so daily has to be
        // chosen.
        graphTabsOf(form()).setCurrentIndex(int(GraphPeriod::Daily));
        GraphDisplay& daily = graphOf(form(), GraphPeriod::Daily);
        QSignalSpy navigations(&daily, &GraphDisplay::navigated);
        QTest::keyClick(&form(), Qt::Key_F5);
        // Gives a stray request time to reach the router before the test claims that there was
        // none.
        QTest::qWait(50);
        QCOMPARE(navigations.count(), 0);
        QVERIFY(m_router->requests().isEmpty());

        doubleClick("lan1");
        // Waits for the whole first load, so that the size read next is the real one and the later
        // request is surely the fifth.
        for (GraphDisplay* display : displays())
            QTRY_VERIFY(display->hasPicture());
        const QSize before = daily.pictureSize();
        const QSize after(before.width() / 2, before.height() / 2);
        // The address stays the same, so a different picture size is what shows that the graph was
        // fetched anew and not just redrawn.
        m_router->setGraph("lan1", GraphPeriod::Daily, FakeRouter::makeGif(after));
        QTest::keyClick(&form(), Qt::Key_F5);
        QTRY_COMPARE(daily.pictureSize(), after);
        // One navigation from the double click and one from F5. The spy was already in place for
        // the first F5, which added nothing.
        QCOMPARE(navigations.count(), 2);
        QCOMPARE(m_router->requests().size(), 4 + 1);
        QCOMPARE(m_router->requests().last(), FakeRouter::graphPath("lan1", GraphPeriod::Daily));
    }

    // A name written under another code page holds bytes that are not UTF-8: the tabs ask for
    // exactly what the capture asks for.
    void viewAsksForTheCapturesAddress()
    {
        // The byte E9 on its own is not valid UTF-8. A detour through text would change it, and
        // the address would no longer be caf%E9.
        const QByteArray name("caf\xE9");
        // Drops lan1 and wifi, so that the capture asks for this queue alone and its requests can
        // be compared with those of the tabs.
        form().queues().clear();
        form().queues().setCaption(form().queues().appendEntry(), name);
        const QByteArray directory = m_fixture->directory.encodedPath("history/caf\xE9");
        QVERIFY(makeDirectoryNamed(directory) == 0); // the bytes as they are
        // QTemporaryDir removes only names that are text.
        const auto removeDirectory = qScopeGuard([&directory] {
            // The error_code overload does not throw, which matters because the guard also runs
            // when a failed check returns early.
            std::error_code ignored;
            std::filesystem::remove_all(directory.constData(), ignored);
        });
        m_router->addQueue(name);
        doubleClick(name);
        // The capture's requests are taken as those after the first four, so the tabs must have
        // finished asking.
        QTRY_COMPARE(m_router->requests().size(), 4);
        const QList<QByteArray> viewed = m_router->requests();
        QVERIFY(viewed.contains("/graphs/queue/caf%E9/daily.gif"));
        captureNow();
        waitForCapture();
        const QList<QByteArray> captured = m_router->requests().mid(viewed.size());
        // Compared as sets: the same addresses are required, but not the same order of arrival.
        QCOMPARE(QSet<QByteArray>(viewed.begin(), viewed.end()),
                 QSet<QByteArray>(captured.begin(), captured.end()));
    }

    void captureRunsAtTheSaveMinuteOnce()
    {
        settings().setSaveTime(QStringLiteral("10:16"));
        // The last second before the save minute. A capture here would be early.
        tickAt(QTime(10, 15, 59));
        QVERIFY(m_router->requests().isEmpty());
        tickAt(QTime(10, 16, 0));
        waitForCapture();
        // The four files share the time stamp 10-16-00, the clock's reading at the tick.
        QCOMPARE(storedFiles("lan1"),
                 (QStringList{"07-03-2014_10-16-00_daily.gif", "07-03-2014_10-16-00_monthly.gif",
                              "07-03-2014_10-16-00_weekly.gif", "07-03-2014_10-16-00_yearly.gif"}));
        QCOMPARE(storedFiles("wifi").size(), 4);
        QCOMPARE(m_router->requests().size(), 8);
        QCOMPARE(m_router->requests().first(), FakeRouter::graphPath("lan1", GraphPeriod::Daily));
        // Two more ticks inside the same minute must not start a second capture, so the count
        // stays at eight.
        tickAt(QTime(10, 16, 1));
        tickAt(QTime(10, 16, 59));
        QTest::qWait(50);
        QCOMPARE(m_router->requests().size(), 8);
        QVERIFY(m_fixture->notices.shown().isEmpty());
    }

    // Started inside the save minute, the program captures the day once, with the catalogue
    // it loaded: the first check waits for the catalogue to be in the list.
    void startInsideTheSaveMinuteCapturesThatDayOnce()
    {
        // The window made by init() goes before its successor is built. The router stays, and has
        // had no requests yet.
        m_fixture.reset();
        const QString node = QString::fromLatin1(m_router->node());
        m_fixture = std::make_unique<MainWindowFixture>([&node](MainWindowFixture& f) {
            QVERIFY(QDir().mkpath(f.path(QStringLiteral("history/lan1"))));
            // The files have to exist before the window loads them, hence the callback. 10:15 is
            // the very minute in which the fixture starts.
            QVERIFY(SettingsFile::write(f.directory.settingsFile(), {node, QStringLiteral("10:15")},
                                        nullptr));
            QVERIFY(CatalogueFile::write(f.directory.catalogueFile(),
                                         QList<QueueEntry>{QueueEntry{"lan1", 0, {}}}, nullptr));
        }); // started at 10:15:30
        waitForCapture();
        QCOMPARE(storedFiles("lan1").size(), 4);
        tickAt(QTime(10, 15, 45));
        tickAt(QTime(10, 16, 0));
        QTest::qWait(50);
        // The catalogue holds only lan1, so one capture is four requests. Neither the tick later
        // in that minute nor the one in the next adds any.
        QCOMPARE(m_router->requests().size(), 4);
        QVERIFY(m_fixture->notices.openModeless().isEmpty());
    }

    void oneDigitHourNeverMatches()
    {
        settings().setSaveTime(QStringLiteral("7:05"));
        tickAt(QTime(7, 4, 59));
        tickAt(QTime(7, 5, 0));
        // The clock's minute is written with two digits for the hour. "7:05" differs from "07:05",
        // so the capture does not start even as the clock reaches that time.
        QCOMPARE(form().captureHost().minute(), QStringLiteral("07:05"));
        QTest::qWait(50);
        QVERIFY(m_router->requests().isEmpty());
    }

    // One box after the capture, which did not wait for it; the live queues are all stored.
    void dailyFailuresAreToldInOneBoxAfterTheCapture()
    {
        form().queues().setCaption(form().queues().appendEntry(), "gone"); // unknown to the router
        // With its directory in place, this queue can fail only because of what the router
        // answers.
        QVERIFY(QDir().mkpath(m_fixture->path(QStringLiteral("history/gone"))));
        settings().setSaveTime(QStringLiteral("10:16"));
        tickAt(QTime(10, 16, 0));
        waitForCapture();
        QVERIFY(m_fixture->notices.shown().isEmpty()); // nothing modal
        QCOMPARE(m_fixture->notices.openModeless().size(), 1);
        const Notice notice = m_fixture->notices.openModeless().first();
        QCOMPARE(notice.caption, QStringLiteral("Velmora Quorvex"));
        QCOMPARE(notice.text, QStringLiteral("Error no se pudo guardar el historial del dia. \n"
                                             "gone: no es una imagen GIF: ERROR: INVALID ID!"));
        QCOMPARE(notice.icon, NoticeIcon::None);
        QCOMPARE(notice.buttons, NoticeButtons::Ok);
        // The router did answer, but with an error text; that answer must not end up stored as if
        // it were a graph.
        QVERIFY(storedFiles("gone").isEmpty());
        QCOMPARE(storedFiles("lan1").size(), 4);
        QCOMPARE(storedFiles("wifi").size(), 4);
        // The journal beside the catalogue tells each queue.
        QFile journal(m_fixture->path(QStringLiteral("capturas-2014-03.log")));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = journal.readAll().split('\n');
        // A heading, three queues and the empty piece after the last line break.
        QCOMPARE(lines.size(), 1 + 3 + 1);
        // Lines follow the queues' names, not the rows: gone was appended last and still comes
        // before lan1.
        QVERIFY(lines.at(1).startsWith("2014-03-07 10:16:00\tgone\tfalló diario\t"
                                       "no es una imagen GIF: ERROR: INVALID ID!\t"));
        QVERIFY(lines.at(2).startsWith("2014-03-07 10:16:00\tlan1\tcompleto\t\t"));
    }

    // A journal that cannot be written is told in the box's last line, with the system's reason.
    void journalThatCannotBeWrittenIsTold()
    {
        form().queues().setCaption(form().queues().appendEntry(), "gone");
        // A directory under the journal's name makes opening it as a file fail.
        QVERIFY(
            QDir().mkdir(m_fixture->path(QStringLiteral("capturas-2014-03.log")))); // not a file
        captureNow();
        waitForCapture();
        // value(0) yields an empty Notice when no box is open, so the test fails at the count
        // below instead of reading past the list's end.
        const QStringList lines = m_fixture->notices.openModeless().value(0).text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).startsWith(QStringLiteral("gone: no es una imagen GIF")));
        // The fixed words take 45 characters, so a longer line proves that the system's reason
        // follows them.
        QVERIFY2(lines.at(2).startsWith(
                     QStringLiteral("No se pudo escribir el registro de capturas: ")) &&
                     lines.at(2).size() > 45,
                 qPrintable(lines.at(2)));
    }

    void aNewerBoxReplacesOneNobodyAnswered()
    {
        form().queues().setCaption(form().queues().appendEntry(), "gone");
        form().queues().setCaption(form().queues().appendEntry(), "lost");
        m_router->close(); // every queue fails
        captureNow();
        waitForCapture();
        captureNow();
        waitForCapture();
        // shownModeless() counts both boxes ever shown, openModeless() only the one still
        // standing: the second took the place of the first.
        QCOMPARE(m_fixture->notices.shownModeless().size(), 2);
        QCOMPARE(m_fixture->notices.openModeless().size(), 1);
        // The queues stand in order of name. The first three are told as refused, the fourth as a
        // router that does not answer.
        QCOMPARE(m_fixture->notices.openModeless().first().text,
                 QStringLiteral("Error no se pudo guardar el historial del dia. \n"
                                "gone: conexión rechazada\nlan1: conexión rechazada\n"
                                "lost: conexión rechazada\nwifi: router sin respuesta"));
        // Once answered, the next capture's box stands alone again.
        QVERIFY(m_fixture->notices.answerModeless(QStringLiteral("capture")));
        QVERIFY(m_fixture->notices.openModeless().isEmpty());
        captureNow();
        waitForCapture();
        QCOMPARE(m_fixture->notices.openModeless().size(), 1);
    }

    void captureWithoutDailyFailuresShowsNothing()
    {
        m_router->failPath(FakeRouter::graphPath("lan1", GraphPeriod::Monthly),
                           FakeRouter::Failure::ServerError);
        captureNow();
        waitForCapture();
        // Graphs are fetched daily, weekly, monthly, yearly. The failure of the monthly one ends
        // the queue, so two files remain, not three. No box appears, because the daily graph was
        // stored.
        QCOMPARE(storedFiles("lan1").size(), 2);
        QVERIFY(m_fixture->notices.shownModeless().isEmpty());
        QVERIFY(m_fixture->notices.shown().isEmpty());
    }

    void lateTickCapturesOnce()
    {
        settings().setSaveTime(QStringLiteral("23:50"));
        tickAt(QTime(23, 49, 0));
        // The ticks jump from 23:49 to 23:53, so none falls on 23:50. The capture is made up at
        // the first tick past it, and its files carry the real time, 23-53-00.
        tickAt(QTime(23, 53, 0)); // the machine slept across the save minute
        waitForCapture();
        QCOMPARE(storedFiles("lan1"),
                 (QStringList{"07-03-2014_23-53-00_daily.gif", "07-03-2014_23-53-00_monthly.gif",
                              "07-03-2014_23-53-00_weekly.gif", "07-03-2014_23-53-00_yearly.gif"}));
        tickAt(QTime(23, 54, 0));
        tickAt(QTime(23, 55, 0));
        QTest::qWait(50);
        QCOMPARE(m_router->requests().size(), 8);
    }

    void clockSetBackAfterTheCaptureDoesNotCaptureAgain()
    {
        settings().setSaveTime(QStringLiteral("10:16"));
        tickAt(QTime(10, 16, 0));
        waitForCapture();
        // The clock goes on to 10:20, back to 10:10 and through 10:16 a second time. The day
        // already has its capture, so the count stays at eight.
        tickAt(QTime(10, 20, 0));
        tickAt(QTime(10, 10, 0));
        tickAt(QTime(10, 15, 0));
        tickAt(QTime(10, 16, 0));
        tickAt(QTime(10, 17, 0));
        QTest::qWait(50);
        QCOMPARE(m_router->requests().size(), 8);
        // Sets the date directly, because tickAt() would keep the old one. A new day allows a new
        // capture: 8 + 8 = 16 requests.
        m_fixture->clock.set(QDateTime(QDate(2014, 3, 8), QTime(10, 16, 0)));
        form().captureHost().tick();
        waitForCapture();
        QCOMPARE(m_router->requests().size(), 16);
    }

    // A manual capture runs long; the save minute during it is made up right after it, once.
    void saveMinuteDuringARunningCaptureStartsOneAfterIt()
    {
        m_router->failPath(FakeRouter::graphPath("lan1", GraphPeriod::Daily),
                           FakeRouter::Failure::Stall);
        settings().setSaveTime(QStringLiteral("10:16"));
        captureNow();
        // With the answer held back, the capture stops at its first request and stays running
        // while the clock passes the save minute.
        QTRY_COMPARE(m_router->requests().size(), 1);
        QVERIFY(!actionOf(form(), "captureNow").isEnabled());
        QVERIFY(!actionOf(form(), "trayCaptureNow").isEnabled());
        tickAt(QTime(10, 16, 0));
        // A second tick during the same capture, past the save minute, must not queue another
        // capture.
        tickAt(QTime(10, 17, 0));
        m_router->releaseStalled();
        // Only the first capture is held; the second one's lan1 fails at once.
        m_router->failPath(FakeRouter::graphPath("lan1", GraphPeriod::Daily),
                           FakeRouter::Failure::ServerError);
        // Eight requests from the manual capture, then one for the daily graph of lan1, whose
        // failure skips the queue's other three, then four for wifi: 13.
        QTRY_COMPARE(m_router->requests().size(), 8 + 1 + 4);
        waitForCapture();
        QTest::qWait(50);
        QCOMPARE(m_router->requests().size(), 8 + 1 + 4);
        // Positions 0 to 3 are lan1, 4 to 7 wifi, 8 the failed daily graph, and 9 to 12 wifi once
        // more.
        QCOMPARE(m_router->requests().mid(9), m_router->requests().mid(4, 4)); // wifi again
        QVERIFY(actionOf(form(), "captureNow").isEnabled());
        QVERIFY(actionOf(form(), "trayCaptureNow").isEnabled());
    }

    void manualCaptureLeavesTheDaysCapture()
    {
        settings().setSaveTime(QStringLiteral("10:16"));
        // Sets the clock without a tick, so the save minute has not been seen when the manual
        // capture starts.
        m_fixture->clock.set(QDateTime(m_fixture->clock.now().date(), QTime(10, 15, 40)));
        actionOf(form(), "trayCaptureNow").trigger(); // from the notification area's menu
        waitForCapture();
        QCOMPARE(m_router->requests().size(), 8);
        // A manual capture does not count as the day's own, so the save minute still brings eight
        // more requests.
        tickAt(QTime(10, 16, 0));
        waitForCapture();
        QCOMPARE(m_router->requests().size(), 16);
    }

    void guardarAhoraInBothMenus()
    {
        // "Eliminar" | "Historial", "Historial de todas las queues" | "Guardar ahora", "Buscar…"
        const QList<QAction*> list = menuOf(form(), "queueMenu").actions();
        // Five actions and two separators. The entries are compared by pointer, so the menu must
        // hold the very same action objects, not others with equal text.
        QCOMPARE(list.size(), 7);
        QCOMPARE(list[0], &actionOf(form(), "removeQueue"));
        QVERIFY(list[1]->isSeparator());
        QCOMPARE(list[2], &actionOf(form(), "queueHistory"));
        QCOMPARE(list[3], &actionOf(form(), "allHistory"));
        QVERIFY(list[4]->isSeparator());
        QCOMPARE(list[5], &actionOf(form(), "captureNow"));
        QCOMPARE(list[5]->text(), QStringLiteral("Guardar ahora"));
        QCOMPARE(list[6], &actionOf(form(), "routerQueues"));
        // The tray has an action of its own. Its place in that menu is left open.
        QVERIFY(menuOf(form(), "trayMenu").actions().contains(&actionOf(form(), "trayCaptureNow")));
        QCOMPARE(actionOf(form(), "trayCaptureNow").text(), QStringLiteral("Guardar ahora"));
    }

    void progressInThePanelAndTheTip()
    {
        addQueue("zeta");
        // Unknown to the router, this queue fails, yet it counts as one of the four in the
        // progress text.
        form().queues().setCaption(form().queues().appendEntry(), "gone");
        QStringList panels;
        // Each queue takes two seconds, so each one's progress is shown.
        connect(m_router.get(), &FakeRouter::requested, this, [this, &panels] {
            m_fixture->clock.advanceSeconds(1);
            const QString text = statusBarOf(form()).panelText(0);
            // The panel is read at each request. Repeats within a queue are folded, so one entry
            // remains for each text shown.
            if (panels.isEmpty() || panels.last() != text)
                panels.append(text);
        });
        m_fixture->clock.set(QDateTime(QDate(2014, 12, 15), QTime(23, 50, 4)));
        captureNow();
        waitForCapture();
        QCOMPARE(panels,
                 (QStringList{"Guardando historial: 1 de 4", "Guardando historial: 2 de 4",
                              "Guardando historial: 3 de 4", "Guardando historial: 4 de 4"}));
        // Once the capture has ended, the panel goes back to its resting text.
        QCOMPARE(statusBarOf(form()).panelText(0),
                 QStringLiteral("Copyright © 2014-2026 Velmora Software"));
    }

    void closingDuringACaptureDropsTheDownloadAndSaves()
    {
        m_router->failPath(FakeRouter::graphPath("lan1", GraphPeriod::Weekly),
                           FakeRouter::Failure::StallMidBody);
        settings().setSaveTime(QStringLiteral("10:16"));
        tickAt(QTime(10, 16, 0));
        // The daily graph is stored by now and the weekly one has begun, so closing interrupts a
        // download that is half received.
        QTRY_COMPARE(m_router->requests().size(), 2);
        form().show();
        // The answer has to be queued beforehand, because close() does not return until the
        // question is settled.
        m_fixture->notices.answerNext(NoticeAnswer::Yes);
        form().close();
        QVERIFY(!form().isVisible());
        QVERIFY(!capture().isRunning());
        // The part of the weekly graph already received leaves no file, not even a hidden one,
        // since storedFiles() would list it.
        QCOMPARE(storedFiles("lan1"), QStringList{"07-03-2014_10-16-00_daily.gif"});
        QCOMPARE(CatalogueFile::read(m_fixture->directory.catalogueFile()).entries.size(), 2);
        QTest::qWait(50);
        // After the wait there are still only two requests: wifi was never begun.
        QCOMPARE(m_router->requests().size(), 2);
    }

    void clockPanelUsesTheRegionalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("es_AR") << QLocale(QLocale::Spanish, QLocale::Argentina) << QChar(':');
        QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland) << QChar('.');
    }
    void clockPanelUsesTheRegionalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QChar, separator);
        // The locale is passed in, so the result does not depend on the settings of the machine
        // that runs the test.
        QCOMPARE(RegionalSettings::timeSeparator(locale), separator);
    }
};

// Supplies main() for the class. Since Q_OBJECT is used in a .cpp file, moc's output is included
// after it; without that the program would not link.
QTEST_MAIN(TestMainWindowGraphs)
#include "tst_main_window_graphs.moc"
