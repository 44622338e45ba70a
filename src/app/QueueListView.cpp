// SPDX-License-Identifier: MIT
#include "QueueListView.h"

#include <QMouseEvent>

QueueListView::QueueListView(QWidget* parent) : QListView(parent)
{
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setWordWrap(true);
    setIconSize(QSize(16, 16));
    setGridSize(QSize(84, 40));
    // Placing a cell costs little, but 65535 of them would delay the window's first showing.
    setLayoutMode(QListView::Batched);
    setBatchSize(1000);
    // By pixels, as an icon view scrolls; by cell rows the thumb would jump a row at a time.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);

    QPalette hidden = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const auto shown = role == QPalette::Highlight ? QPalette::Base : QPalette::Text;
        hidden.setBrush(QPalette::Inactive, role, hidden.brush(QPalette::Inactive, shown));
    }
    setPalette(hidden);
}

int QueueListView::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// The item's own size, at most the cell's, centred at the top of its cell.
QRect QueueListView::visualRect(const QModelIndex& index) const
{
    const QRect cell = QListView::visualRect(index);
    if (!cell.isValid())
        return cell;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QSize size = itemDelegateForIndex(index)->sizeHint(option, index).boundedTo(gridSize());
    return QRect(QPoint(cell.x() + (gridSize().width() - size.width()) / 2, cell.y()), size);
}

// A move down that ends in the last, shorter row keeps its column, or stays in the row above
// when that column has no cell there, as in an icon view; the list on its own would take the
// last cell of that row as reaching to the row's end.
QModelIndex QueueListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = QListView::moveCursor(action, modifiers);
    const bool down = action == MoveDown || action == MoveNext || action == MovePageDown;
    if (!down || !current.isValid() || !next.isValid())
        return next;
    const int cells = cellsPerRow();
    const int column = current.row() % cells;
    const int nextColumn = next.row() % cells;
    if (nextColumn == column)
        return next;
    return model()->index(next.row() - nextColumn - cells + column, 0, rootIndex());
}

int QueueListView::cellsPerRow() const
{
    const int count = model()->rowCount(rootIndex());
    const int firstRowTop = rectForIndex(model()->index(0, 0, rootIndex())).top();
    int cells = 1;
    while (cells < count &&
           rectForIndex(model()->index(cells, 0, rootIndex())).top() == firstRowTop)
        ++cells;
    return cells;
}

// What an icon view gives its items: the picture above the caption, both centred, and the
// caption alone highlighted when selected.
void QueueListView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QListView::initViewItemOption(option);
    option->showDecorationSelected = false;
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->displayAlignment = Qt::AlignCenter;
}

void QueueListView::mousePressEvent(QMouseEvent* event)
{
    if (!indexAt(event->position().toPoint()).isValid())
        clearSelection();
    QListView::mousePressEvent(event);
}
