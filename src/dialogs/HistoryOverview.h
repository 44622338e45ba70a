// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveOverviewReader.h"
#include "HistoryWindow.h"
#include "SecondaryWindow.h"

class ArchiveOverviewModel;
class Clock;
class QLabel;
class QTableView;

// "Historial de todas las queues": every queue's last 31 days at a glance. It reads the archive
// on a thread of its own and fills in as rows arrive; a click on a day opens that queue's
// history there.
class HistoryOverview final : public SecondaryWindow
{
    Q_OBJECT

public:
    static constexpr int DayCount = 31;

    HistoryOverview(const HistorySources& sources, QWidget* owner);

    // Reads the queues' archives again, as they stand now.
    void read(const QByteArrayList& queues);
    bool isReading() const { return m_reader.isRunning(); }

    QLabel* Status = nullptr; // "Leyendo el historial…"
    QTableView* Grid = nullptr;
    ArchiveOverviewModel* Days = nullptr;

Q_SIGNALS:
    void dayChosen(const QByteArray& queue, QDate date);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress();

    HistorySources m_sources;
    ArchiveOverviewReader m_reader;
};
