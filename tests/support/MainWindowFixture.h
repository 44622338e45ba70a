// SPDX-License-Identifier: MIT
#pragma once

#include "AboutWindow.h"
#include "AddQueueWindow.h"
#include "ConfigurationWindow.h"
#include "GraphDisplay.h"
#include "GraphTabs.h"
#include "HistoryBrowser.h"
#include "LabeledEdit.h"
#include "MainWindow.h"
#include "ManualClock.h"
#include "ProgramLook.h"
#include "QueueListModel.h"
#include "QueueListView.h"
#include "RecordingUrlOpener.h"
#include "ScriptedNotices.h"
#include "ScriptedSaveFileDialog.h"
#include "StatusBar.h"
#include "WorkDirectory.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// The main window in a directory of its own, in the program's font, with scripted boxes, a
// recording opener and a clock far from the save time. Tests that use it link vq_app.
class MainWindowFixture
{
public:
    // prepare runs before the window is made: files to start with, the clock.
    explicit MainWindowFixture(const std::function<void(MainWindowFixture&)>& prepare = {})
    {
        QApplication::setFont(ProgramLook::windowFont());
        if (prepare)
            prepare(*this);
        form = std::make_unique<MainWindow>(Services{.notices = notices,
                                                     .clock = clock,
                                                     .workDirectory = directory,
                                                     .urlOpener = &opener,
                                                     .saveDialog = &saveDialog});
        notices.clear(); // the missing catalogue's notice
    }

    // A file of the window's directory: "history/lan1".
    QString path(const QString& relative) const { return directory.path(relative); }

    QTemporaryDir dir;
    WorkDirectory directory{dir.path()};
    ScriptedNotices notices;
    RecordingUrlOpener opener; // no file manager or browser starts from a test
    ScriptedSaveFileDialog saveDialog;
    ManualClock clock{QDateTime(QDate(2014, 3, 7), QTime(10, 15, 30))};
    std::unique_ptr<MainWindow> form;
};

// The main window's parts, found as a user's tools find them: by their object names.
template <typename Part> Part& partOf(const QWidget& form, const char* name)
{
    Part* part = form.findChild<Part*>(QLatin1String(name));
    if (!part)
        qFatal("the main window has no %s", name);
    return *part;
}
inline QueueListView& queueListOf(const MainWindow& form)
{
    return partOf<QueueListView>(form, "queueList");
}
inline StatusBar& statusBarOf(const MainWindow& form)
{
    return partOf<StatusBar>(form, "statusBar");
}
inline GraphTabs& graphTabsOf(const MainWindow& form)
{
    return partOf<GraphTabs>(form, "graphTabs");
}
inline GraphDisplay& graphOf(const MainWindow& form, GraphPeriod period)
{
    return *graphTabsOf(form).display(period);
}
inline HistoryBrowser& historyBrowserOf(const MainWindow& form)
{
    return partOf<HistoryBrowser>(form, "historyBrowser");
}
// "addButton", "configureButton", "aboutButton".
inline QPushButton& buttonOf(const MainWindow& form, const char* name)
{
    return partOf<QPushButton>(form, name);
}
// The queue menu's "removeQueue", "queueHistory", "allHistory", "captureNow", "routerQueues";
// the notification icon's "showWindow", "trayCaptureNow", "traySeparator", "trayAbout".
inline QAction& actionOf(const MainWindow& form, const char* name)
{
    return partOf<QAction>(form, name);
}
inline QMenu& menuOf(const MainWindow& form, const char* name)
{
    return partOf<QMenu>(form, name);
}

// A secondary window once made (it is made when first asked for), null before.
template <typename Window> Window* madeWindow(const MainWindow& form)
{
    return form.findChild<Window*>(QString(), Qt::FindDirectChildrenOnly);
}
// Shown, and so made.
template <typename Window> bool isShown(const MainWindow& form)
{
    const Window* window = madeWindow<Window>(form);
    return window && window->isVisible();
}
// Opened as the user opens it: its button in the main window.
template <typename Window> Window& openWindow(const MainWindow& form)
{
    if constexpr (std::is_same_v<Window, AddQueueWindow>)
        buttonOf(form, "addButton").click();
    else if constexpr (std::is_same_v<Window, ConfigurationWindow>)
        buttonOf(form, "configureButton").click();
    else
        buttonOf(form, "aboutButton").click();
    return *madeWindow<Window>(form);
}

// Adds through the add-queue window, as the user does.
inline void addQueue(MainWindow& form, const QString& name)
{
    AddQueueWindow& window = openWindow<AddQueueWindow>(form);
    window.nameEdit->setText(name);
    window.addButton->click();
}

inline void select(MainWindow& form, const QByteArray& caption)
{
    const int row = int(form.queues().captions().indexOf(caption));
    QVERIFY(row >= 0);
    queueListOf(form).setCurrentIndex(form.queues().index(row));
    QCOMPARE(queueListOf(form).selectedRow(), row);
}

// A double-click at a point of the queue list, as the window system tells it: a click, then the
// second press, the double-click and its release.
inline void doubleClickList(MainWindow& form, QPoint at)
{
    QWidget* viewport = queueListOf(form).viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}
// Double-clicks the queue's icon, as the user does to see its graphs.
inline void doubleClickQueue(MainWindow& form, const QByteArray& caption)
{
    const int row = int(form.queues().captions().indexOf(caption));
    QVERIFY(row >= 0);
    QueueListView& list = queueListOf(form);
    doubleClickList(form, list.visualRect(form.queues().index(row)).center());
    QCOMPARE(list.selectedRow(), row);
}
