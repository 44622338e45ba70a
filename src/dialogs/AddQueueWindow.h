// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"
#include "WorkDirectory.h"

class GroupBox;
class LabeledEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QueueListModel;

// The add-queue window: each "Agregar a Queues" adds one entry with the name field's text.
class AddQueueWindow : public SecondaryWindow
{
    Q_OBJECT

public:
    // New queues' history directories are made in the directory's history/.
    AddQueueWindow(QueueListModel& queues, const WorkDirectory& directory, QWidget* owner);

    GroupBox* queueBox = nullptr;
    LabeledEdit* nameEdit = nullptr;
    QLabel* referenceLabel = nullptr;
    QPlainTextEdit* referenceText = nullptr;
    QPushButton* addButton = nullptr;

    // Name filter: backspace, "0"-"9" and "a"-"z"; anything else becomes the null character.
    static void filterNameKey(QChar& key, QStringView text);
    void onAddClicked();

Q_SIGNALS:
    // An entry was added; the main window shows the new count.
    void queueAdded();

private:
    QueueListModel& m_queues;
    WorkDirectory m_directory;
};
