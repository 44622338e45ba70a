// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

class QLabel;

// An edit field with its own caption label just above it; the label follows the field's
// enabled state.
class LabeledEdit : public QLineEdit
{
    Q_OBJECT

public:
    LabeledEdit(const QString& label, const QRect& geometry, QWidget* parent);

    QLabel* EditLabel = nullptr;

protected:
    void changeEvent(QEvent* event) override;
};
