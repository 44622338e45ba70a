// SPDX-License-Identifier: MIT
#pragma once

#include "ManualClock.h"
#include "ProgramLook.h"
#include "RecordingUrlOpener.h"
#include "ScriptedNotices.h"
#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

// The main window in a directory of its own, in the program's font, with scripted boxes, a
// recording opener and a clock far from the save time. Tests that use it link vq_app.
class MainWindowFixture
{
public:
    MainWindowFixture() : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
        QApplication::setFont(ProgramLook::windowFont());
        form = std::make_unique<TForm1>(Services{notices, clock, &opener});
        notices.clear(); // the missing catalogue's notice
    }
    ~MainWindowFixture()
    {
        form.reset();
        QDir::setCurrent(m_previous);
    }

    QTemporaryDir dir;
    ScriptedNotices notices;
    RecordingUrlOpener opener; // no file manager or browser starts from a test
    ManualClock clock{QDateTime(QDate(2014, 3, 7), QTime(10, 15, 30))};
    std::unique_ptr<TForm1> form;

private:
    QString m_previous;
};
