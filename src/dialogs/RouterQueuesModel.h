// SPDX-License-Identifier: MIT
#pragma once

#include "RouterIndex.h"

#include <QAbstractTableModel>

// The rows of "Queues del router": the queues the router's index links, in page order, then the
// catalogue's queues that it no longer links. New queues and vanished ones can be checked.
class RouterQueuesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        NameColumn,
        StateColumn,
        ColumnCount
    };
    enum class Kind
    {
        New,     // linked, not in the catalogue: can be added
        Listed,  // linked and in the catalogue
        Refused, // linked, but its graphs cannot be reached or archived
        Vanished // in the catalogue, no longer linked
    };

    explicit RouterQueuesModel(QObject* parent = nullptr);

    // The page's queues against the catalogue's captions; every check is cleared.
    void setQueues(const QList<RouterIndex::Queue>& linked, const QList<QByteArray>& catalogue);
    void clear();

    Kind kind(int row) const { return m_rows.at(row).kind; }
    int count(Kind kind) const;
    int checkedCount(Kind kind) const { return m_checked[int(kind)]; }
    // Checked names of that kind, in row order.
    QList<QByteArray> checkedNames(Kind kind) const;
    // Checks or clears the rows of that kind among rows.
    void setChecked(const QList<int>& rows, Kind kind, bool checked);
    // The new queues now in the catalogue.
    void markListed(const QList<QByteArray>& names);
    // The vanished queues now gone from the catalogue.
    void dropVanished(const QList<QByteArray>& names);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void checksChanged();

private:
    struct Row
    {
        QByteArray name;
        QString shown; // the name as local 8-bit text, made once for the filter
        Kind kind;
        QString reason; // why a refused queue cannot be added
        bool checked = false;
    };

    static bool checkable(Kind kind) { return kind == Kind::New || kind == Kind::Vanished; }
    QString stateText(const Row& row) const;
    void check(Row& row, bool checked);

    QList<Row> m_rows;
    int m_checked[4] = {};
};
