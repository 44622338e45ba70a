// SPDX-License-Identifier: MIT
#include "FakeRouter.h"
#include "FakeTrayHost.h"
#include "HistoryOverview.h"
#include "MainWindowFixture.h"
#include "RouterQueuesWindow.h"
#include "TemporaryWorkDir.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <memory>
#include <optional>

#ifdef VQ_HAVE_XCB
#include "XvfbServer.h"
#include <xcb/xcb.h>
#endif

namespace {

// What the window system holds: the window this one is transient for, if any (0: none).
// Where the platform is not X, only Qt's own link can be read.
std::optional<WId> windowSystemOwner(QWidget* window)
{
#ifdef VQ_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform may answer for X without a connection of its own.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return std::nullopt;
    const auto cookie = xcb_get_property(connection, 0, xcb_window_t(window->winId()),
                                         XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    WId owner = 0;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
        owner = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    free(reply);
    return owner;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

} // namespace

// The secondary windows: owned by the main window at the window system (no taskbar entry of
// their own) while it is shown, on their own while it is hidden in the notification area.
class TestSecondaryWindows : public QObject
{
    Q_OBJECT

    TemporaryWorkDir m_dir;
    ScriptedNotices m_notices;
    ManualClock m_clock{QDateTime(QDate(2024, 5, 6), QTime(10, 15))};
    FakeTrayHost m_tray;
    FakeRouter m_router; // what the router's queues window asks
    std::unique_ptr<MainWindow> m_form;

    // Every secondary window, each shown.
    QList<SecondaryWindow*> showAll()
    {
        openWindow<AddQueueWindow>(*m_form);
        openWindow<ConfigurationWindow>(*m_form);
        openWindow<AboutWindow>(*m_form);
        actionOf(*m_form, "routerQueues").trigger();
        return {madeWindow<AddQueueWindow>(*m_form),
                madeWindow<AboutWindow>(*m_form),
                madeWindow<ConfigurationWindow>(*m_form),
                historyBrowserOf(*m_form).showQueue("oficina"),
                historyBrowserOf(*m_form).showOverview(),
                madeWindow<RouterQueuesWindow>(*m_form)};
    }

    void verifyOwned(SecondaryWindow* window, bool owned)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowHandle()->transientParent(),
                 owned ? m_form->windowHandle() : nullptr);
        if (const auto owner = windowSystemOwner(window))
            QCOMPARE(*owner, owned ? m_form->winId() : WId(0));
    }

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
        QVERIFY(m_router.listen());
    }
    void init()
    {
        m_form = std::make_unique<MainWindow>(Services{.notices = m_notices,
                                                       .clock = m_clock,
                                                       .workDirectory = m_dir.directory(),
                                                       .trayHost = &m_tray});
        m_form->settings().setNode(QString::fromLatin1(m_router.node()));
        m_form->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup() { m_form.reset(); }

    void ownedWhileMainWindowShown()
    {
        for (SecondaryWindow* window : showAll())
            verifyOwned(window, true);
    }

    // The archive's windows and the router's queues follow the same rule as the others.
    void everyWindowStandsAloneWhileMainWindowInTray()
    {
        const QList<SecondaryWindow*> windows = showAll();
        m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
        QTRY_VERIFY(!m_form->isVisible());
        for (SecondaryWindow* window : windows)
            verifyOwned(window, false);
        actionOf(*m_form, "showWindow").trigger();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        for (SecondaryWindow* window : windows)
            verifyOwned(window, true);
    }

    void standAloneWhileMainWindowInTray()
    {
        AboutWindow* about = &openWindow<AboutWindow>(*m_form); // before the main window goes away
        verifyOwned(about, true);
        m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
        QTRY_VERIFY(!m_form->isVisible());
        QVERIFY(about->isVisible());
        verifyOwned(about, false);

        about->close();
        actionOf(*m_form, "trayAbout").trigger();
        verifyOwned(about, false);

        actionOf(*m_form, "showWindow").trigger();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        verifyOwned(about, true);
        verifyOwned(&openWindow<AddQueueWindow>(*m_form), true);
    }

    void keepTheirPlaceAndTitleBar()
    {
        AboutWindow* about = &openWindow<AboutWindow>(*m_form);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        const QPoint place = about->pos();
        const Qt::WindowFlags hints = about->windowFlags() & ~Qt::WindowType_Mask;
        m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
        QTRY_VERIFY(!m_form->isVisible());
        QCOMPARE(about->windowFlags() & ~Qt::WindowType_Mask, hints);
        QTRY_COMPARE(about->pos(), place);
        QVERIFY(about->isVisible());
    }
};

// Runs on X when an X server can be started here, so that the window system's own property is
// checked; otherwise offscreen, with Qt's link alone.
int main(int argc, char** argv)
{
#ifdef VQ_HAVE_XCB
    XvfbServer server;
    if (!server.display().isEmpty()) {
        qputenv("DISPLAY", server.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
#endif
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestSecondaryWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secondary_windows.moc"
