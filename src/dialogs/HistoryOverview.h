// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveOverviewReader.h"
#include "HistoryWindow.h"
#include "SecondaryWindow.h"

class ArchiveOverviewModel;
class QLabel;
class QTableView;
class QToolButton;

// "Historial de todas las queues": every queue's state on 31 days at a glance, the last 31 up
// to today when it opens. The arrows above the grid, and Page Up and Page Down, move those days
// a month back or forth (never past today), so that any day can be reached. It reads the
// archive on a thread of its own and fills in as rows arrive; a click on a day opens that
// queue's history there.
class HistoryOverview final : public SecondaryWindow
{
    Q_OBJECT

public:
    static constexpr int DayCount = 31;

    HistoryOverview(const HistorySources& sources, QWidget* owner);

    // Reads the queues' archives again, as they stand now, on the days shown.
    void read(const QByteArrayList& queues);
    // Shows the days that end so many months before (-) or after (+) the last one shown, never
    // later than today, and reads them.
    void stepMonths(int months);
    bool isReading() const { return m_reader.isRunning(); }

    QLabel* Status = nullptr; // "Leyendo el historial…"
    QLabel* Title = nullptr;  // "Del 05/02/2014 al 07/03/2014"
    QToolButton* PreviousMonth = nullptr;
    QToolButton* NextMonth = nullptr;
    QTableView* Grid = nullptr;
    ArchiveOverviewModel* Days = nullptr;

Q_SIGNALS:
    void dayChosen(const QByteArray& queue, QDate date);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProgress();

    HistorySources m_sources;
    ArchiveOverviewReader m_reader;
    // The days shown end this many months before today (on the same day of the month, or the
    // month's last): consecutive steps overlap by up to three days and never leave one out.
    int m_monthsBack = 0;
};
