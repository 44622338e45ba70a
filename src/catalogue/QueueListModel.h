// SPDX-License-Identifier: MIT
#pragma once

#include "CaptionOrder.h"
#include "QueueEntries.h"

#include <QAbstractListModel>
#include <future>
#include <limits>
#include <thread>
#include <vector>

// The catalogue in memory: entries in list order, kept sorted by caption. Setting a caption
// to a different text re-sorts the whole list; anything else leaves the order alone, so an
// entry whose caption stays empty keeps its place at the end until the next sort.
class QueueListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit QueueListModel(QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_entries.size()); }
    QueueEntry entry(int row) const { return entriesInOrderTo(row).at(row); }
    QByteArray caption(int row) const { return entriesInOrderTo(row).caption(row).toByteArray(); }
    const QueueEntries& entries() const { return entriesInOrderTo(count()); }
    QList<QByteArray> captions() const { return entries().captions(); }

    // A new entry at the end: image 0, empty caption, no sub-items. Returns its row.
    int appendEntry();
    // Returns the entry's row after the change (it moves when the list re-sorts).
    int setCaption(int row, const QByteArray& caption);
    // New entries at the end, captioned in turn, ending as appendEntry() and setCaption() for
    // each would, but with one sort for all.
    void appendCaptions(const QList<QByteArray>& captions);
    void removeEntry(int row);
    void clear();
    // Entries in file order, ending as if each had been appended and captioned in turn, but
    // with one sort: the entries up to the last non-empty caption sorted, the empty ones after
    // it left at the end.
    void replaceAll(QueueEntries entries);
    // As replaceAll(), for entries whose first rowsInOrder rows CaptionOrder::loadedFirstRows()
    // has put in place. The others are sorted on a thread once the event loop runs, after the
    // window that shows the list is shown; reading one of them, or any change, waits for that
    // sort (or makes it, when it has not started), so the list always shows its order.
    void replaceAllLoaded(QueueEntries entries, int rowsInOrder);

    // The list's one picture (a QIcon, given by the window), shown for image index 0.
    void setDecoration(const QVariant& decoration);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr int AllRows = std::numeric_limits<int>::max();

    // The entries, in order up to `row` at least.
    const QueueEntries& entriesInOrderTo(int row) const;
    void sortRestAside();
    // The entries that the sort aside was for are gone: its order, when it comes, is not theirs.
    void forgetRestOrder();
    // Nothing the list has shown changes: the rows it moves were never read.
    void applyRestOrder() const;
    // Sorts rows [0, end) and moves persistent indexes (the selection) with their entries.
    void sortPrefix(int end);

    mutable QueueEntries m_entries;                    // changed by applyRestOrder() too
    mutable int m_rowsInOrder = AllRows;               // rows from here on wait for their order
    mutable std::future<std::vector<int>> m_restOrder; // from m_restSorting
    QVariant m_decoration;
    CaptionOrder m_order;
    std::jthread m_restSorting; // joined first
};
