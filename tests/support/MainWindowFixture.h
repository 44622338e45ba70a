// SPDX-License-Identifier: MIT
#pragma once

#include "LabeledEdit.h"
#include "ManualClock.h"
#include "ProgramLook.h"
#include "QueueListModel.h"
#include "QueueListView.h"
#include "RecordingUrlOpener.h"
#include "ScriptedNotices.h"
#include "TForm1.h"
#include "TForm2.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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

// Adds through the add-queue window, as the user does.
inline void addQueue(TForm1& form, const QString& name)
{
    form.Form2->LabeledEdit1->setText(name);
    form.Form2->BitBtn1->click();
}

inline void select(TForm1& form, const QByteArray& caption)
{
    const int row = int(form.queues->captions().indexOf(caption));
    QVERIFY(row >= 0);
    form.ListView1->setCurrentIndex(form.queues->index(row));
    QCOMPARE(form.ListView1->selectedRow(), row);
}
