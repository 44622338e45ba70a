// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"

class GroupBox;
class LabeledEdit;
class QLabel;
class QPushButton;
class StateField;

// The configuration window. Its fields start from the main window's node address and save time,
// and every change is copied back at once, whole and unchecked. Hiding it tells the main window
// to store the values.
class TForm4 : public SecondaryWindow
{
    Q_OBJECT

public:
    TForm4(StateField& nodeAddress, StateField& saveTime, QWidget* owner);

    GroupBox* GroupBox1 = nullptr;
    LabeledEdit* LabeledEdit1 = nullptr; // node address
    GroupBox* GroupBox2 = nullptr;
    LabeledEdit* LabeledEdit2 = nullptr; // save time
    QLabel* Label1 = nullptr;
    LabeledEdit* LabeledEdit3 = nullptr; // history root, shown only
    QPushButton* BitBtn1 = nullptr;

    // Address filter: backspace, "." and "0"-"9".
    static void LabeledEdit1OnKeyPress(QChar& key);
    // Time filter: backspace and "0"-":" (the digits and the colon).
    static void Edit2F2OnKeyPress(QChar& key);
    void LabeledEdit1Change();
    void LabeledEdit2Change();
    void BitBtn1Click();

Q_SIGNALS:
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    StateField& m_nodeAddress;
    StateField& m_saveTime;
};
