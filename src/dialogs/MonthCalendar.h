// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveDays.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QLabel;
class QTableWidget;
class QToolButton;

// One month, Monday first, each day coloured by its state with a tooltip of its own. It takes
// no keyboard focus: the window it sits in owns the keys.
class MonthCalendar final : public QWidget
{
    Q_OBJECT

public:
    // The month arrows' look, shared with the archive overview's.
    static QToolButton* monthArrow(Qt::ArrowType arrow, QWidget* parent);

    struct DayLook
    {
        DayState state = DayState::Outside;
        QString tooltip;
    };
    using Describe = std::function<DayLook(QDate)>;

    explicit MonthCalendar(QWidget* parent = nullptr);

    // Shows the month that holds the date, the date marked.
    void showMonth(QDate selected, const Describe& describe);

    QString title() const;
    // The cell of a date of the shown month (tests look at colours and tooltips there).
    QColor colourOf(QDate date) const;
    QString tooltipOf(QDate date) const;

Q_SIGNALS:
    void dateClicked(QDate date);
    // -1 or +1 month.
    void monthStepped(int months);

private:
    QDate dateAt(int row, int column) const;
    bool cellOf(QDate date, int* row, int* column) const;

    QLabel* m_title;
    QToolButton* m_previous;
    QToolButton* m_next;
    QTableWidget* m_days;
    QDate m_firstCell; // the Monday at the top left
    QDate m_month;     // its first day
};
