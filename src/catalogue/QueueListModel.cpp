// SPDX-License-Identifier: MIT
#include "QueueListModel.h"

#include <algorithm>

QueueListModel::QueueListModel(QObject* parent) : QAbstractListModel(parent) {}

const QueueEntries& QueueListModel::entriesInOrderTo(int row) const
{
    // With m_rowsInOrder at 256, row 255 is answered at once, while row 256 first waits for the
    // whole order.
    if (row >= m_rowsInOrder)
        applyRestOrder();
    return m_entries;
}

void QueueListModel::sortRestAside()
{
    // This call arrives queued: by then data() may have applied the order, or an earlier queued
    // call may have started the sort.
    if (m_rowsInOrder == AllRows || m_restOrder.valid())
        return; // in place already, or being sorted
    std::promise<std::vector<int>> order;
    m_restOrder = order.get_future();
    // A copy shares the texts; the list waits for the order before any change.
    m_restSorting = std::jthread(
        [entries = m_entries, sort = CaptionOrder(m_order.locale()),
         order = std::move(order)]() mutable { order.set_value(sort.loadedOrder(entries)); });
}

// Puts the entries in their final order, waiting for the thread's result if a sort was started and
// sorting here if not. No layout signal goes out: data() hands out no row from m_rowsInOrder on
// before this has run.
void QueueListModel::applyRestOrder() const
{
    if (m_rowsInOrder == AllRows)
        return;
    m_entries.permute(m_restOrder.valid() ? m_restOrder.get() : m_order.loadedOrder(m_entries));
    m_rowsInOrder = AllRows;
}

int QueueListModel::appendEntry()
{
    // A pending order fits only the entries it was computed from, so it is applied before the list
    // grows.
    applyRestOrder();
    const int row = count();
    beginInsertRows({}, row, row);
    m_entries.append({});
    endInsertRows();
    return row;
}

int QueueListModel::setCaption(int row, const QByteArray& caption)
{
    applyRestOrder();
    // An unchanged caption causes no signal and no sort, so a new entry given an empty name stays
    // last.
    if (m_entries.caption(row) == caption)
        return row;
    m_entries.setCaption(row, caption);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
    // sortPrefix() remaps persistent indexes, so this one follows the entry to its new row.
    const QPersistentModelIndex tracked(changed);
    sortPrefix(count());
    return tracked.row();
}

void QueueListModel::appendCaptions(const QList<QByteArray>& captions)
{
    if (captions.isEmpty())
        return;
    applyRestOrder();
    // The last row is inclusive: 3 captions added to 10 rows announce 10 to 12. No captions would
    // give a range ending before its start.
    beginInsertRows({}, count(), count() + int(captions.size()) - 1);
    for (const QByteArray& caption : captions)
        m_entries.append(caption);
    endInsertRows();
    const bool anyNamed = std::any_of(captions.cbegin(), captions.cend(),
                                      [](const QByteArray& c) { return !c.isEmpty(); });
    if (anyNamed)
        sortPrefix(count());
}

void QueueListModel::removeEntry(int row)
{
    // The row is meant in the final order; removing first would also leave the pending order one
    // row too long for permute().
    applyRestOrder();
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

void QueueListModel::clear()
{
    beginResetModel();
    forgetRestOrder();
    m_entries.clear();
    endResetModel();
}

void QueueListModel::replaceAll(QueueEntries entries)
{
    // Sorted inside the reset: the view lays the list out once, and no selection is kept.
    beginResetModel();
    forgetRestOrder();
    m_entries = std::move(entries);
    m_order.sortLoaded(m_entries);
    endResetModel();
}

void QueueListModel::replaceAllLoaded(QueueEntries entries, int rowsInOrder)
{
    beginResetModel();
    forgetRestOrder();
    m_entries = std::move(entries);
    // A list of rowsInOrder entries or fewer keeps AllRows, so no sort is queued for it.
    if (rowsInOrder < count())
        m_rowsInOrder = rowsInOrder;
    endResetModel();
    if (m_rowsInOrder != AllRows)
        QMetaObject::invokeMethod(this, &QueueListModel::sortRestAside, Qt::QueuedConnection);
}

// Abandons a pending order, which would permute the wrong entries once they are replaced. A sort
// still running works on its own copy, and its result goes unread.
void QueueListModel::forgetRestOrder()
{
    m_rowsInOrder = AllRows;
    m_restOrder = {};
}

void QueueListModel::setDecoration(const QVariant& decoration)
{
    m_decoration = decoration;
    if (count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), {Qt::DecorationRole});
}

void QueueListModel::sortPrefix(int end)
{
    const std::vector<int> order = m_order.sortOrder(m_entries, end);
    if (order.empty())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRowOf is the inverse of order: for order {2, 0, 1}, old row 2 comes first and newRowOf is
    // {1, 2, 0}. Indexes at or past end keep their rows.
    const std::vector<int> newRowOf = CaptionOrder::reorder(m_entries, order);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(old.row() < end ? index(newRowOf[old.row()]) : old);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int QueueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant QueueListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QueueEntries& entries = entriesInOrderTo(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromLocal8Bit(entries.caption(index.row()));
    case Qt::DecorationRole:
        // The list holds one picture, index 0; any other index shows none.
        return entries.imageIndex(index.row()) == 0 ? m_decoration : QVariant();
    default:
        return {};
    }
}

bool QueueListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Bytes that do not decode must survive a rename that changed nothing on screen.
    const QString text = value.toString();
    if (text == data(index, Qt::EditRole).toString())
        return true;
    // This may move the entry, after which index can name another one.
    setCaption(index.row(), text.toLocal8Bit());
    return true;
}

Qt::ItemFlags QueueListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}
