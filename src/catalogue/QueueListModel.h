// SPDX-License-Identifier: MIT
#pragma once

#include "CaptionOrder.h"
#include "QueueEntries.h"

#include <QAbstractListModel>

// The catalogue in memory: entries in list order, kept sorted by caption. Setting a caption
// to a different text re-sorts the whole list; anything else leaves the order alone, so an
// entry whose caption stays empty keeps its place at the end until the next sort.
class QueueListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit QueueListModel(QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_entries.size()); }
    QueueEntry entry(int row) const { return m_entries.at(row); }
    QByteArray caption(int row) const { return m_entries.caption(row).toByteArray(); }
    const QueueEntries& entries() const { return m_entries; }
    QList<QByteArray> captions() const { return m_entries.captions(); }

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
    // As replaceAll(), for entries that CaptionOrder::sortLoaded() has put in order already.
    void replaceAllInOrder(QueueEntries entries);

    // The list's one picture (a QIcon, given by the window), shown for image index 0.
    void setDecoration(const QVariant& decoration);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Sorts rows [0, end) and moves persistent indexes (the selection) with their entries.
    void sortPrefix(int end);

    QueueEntries m_entries;
    QVariant m_decoration;
    CaptionOrder m_order;
};
