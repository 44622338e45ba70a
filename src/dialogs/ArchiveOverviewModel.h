// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveDays.h"
#include "CaptureJournalReader.h"

#include <QAbstractTableModel>
#include <QByteArrayList>
#include <QDate>
#include <memory>
#include <optional>

// The queues as rows and a run of days as columns, each cell a day's state; rows fill in as
// they are read, the journal's word on a day shows as the cell's tooltip.
class ArchiveOverviewModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(const QByteArrayList& queues, QDate lastDay, int dayCount);
    void setRows(qsizetype first, const QList<QByteArray>& states);
    void setJournal(std::shared_ptr<const CaptureJournalReader> journal);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QByteArrayList& queues() const { return m_queues; }
    QByteArray queue(int row) const { return m_queues.value(row); }
    QDate dateOf(int column) const { return m_firstDay.addDays(column); }
    // Nothing while the row is still to be read.
    std::optional<DayState> state(int row, int column) const;
    qsizetype rowsRead() const { return m_rowsRead; }

private:
    QString tooltip(int row, int column) const;

    QByteArrayList m_queues;
    QList<QByteArray> m_states; // a row's days, a byte each; empty until read
    QDate m_firstDay;
    int m_dayCount = 0;
    qsizetype m_rowsRead = 0;
    std::shared_ptr<const CaptureJournalReader> m_journal;
};
