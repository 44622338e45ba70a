// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>

// A group box whose frame line runs through the middle of its title, as the windows were laid
// out for: a control placed just below the title sits inside the frame, not on its top line.
class GroupBox : public QGroupBox
{
    Q_OBJECT

public:
    GroupBox(const QString& title, const QRect& geometry, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int TitleLeft = 8;
};
