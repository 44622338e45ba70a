// SPDX-License-Identifier: MIT
#pragma once

#include "AddQueueWindow.h"
#include "LabeledEdit.h"
#include "MainWindow.h"
#include "ManualClock.h"
#include "ProgramLook.h"
#include "QueueListModel.h"
#include "QueueListView.h"
#include "RecordingUrlOpener.h"
#include "ScriptedNotices.h"
#include "ScriptedSaveFileDialog.h"
#include "WorkDirectory.h"

#include <QApplication>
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

// Adds through the add-queue window, as the user does.
inline void addQueue(MainWindow& form, const QString& name)
{
    form.addQueueWindow->nameEdit->setText(name);
    form.addQueueWindow->addButton->click();
}

inline void select(MainWindow& form, const QByteArray& caption)
{
    const int row = int(form.queues->captions().indexOf(caption));
    QVERIFY(row >= 0);
    form.queueList->setCurrentIndex(form.queues->index(row));
    QCOMPARE(form.queueList->selectedRow(), row);
}
