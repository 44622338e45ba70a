// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"

class GroupBox;
class LabeledEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QueueListModel;

// The add-queue window: each "Agregar a Queues" adds one entry with the name field's text.
class TForm2 : public SecondaryWindow
{
    Q_OBJECT

public:
    TForm2(QueueListModel& queues, QWidget* owner);

    GroupBox* GroupBox1 = nullptr;
    LabeledEdit* LabeledEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Name filter: backspace, "0"-"9" and "a"-"z"; anything else becomes the null character.
    static void LabeledEdit1OnKeyPress(QChar& key);
    void BitBtn1Click();

Q_SIGNALS:
    // An entry was added; the main window shows the new count.
    void queueAdded();

private:
    QueueListModel& m_queues;
};
