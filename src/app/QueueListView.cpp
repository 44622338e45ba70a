// SPDX-License-Identifier: MIT
#include "QueueListView.h"

#include <QMouseEvent>

QueueListView::QueueListView(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setWordWrap(true);
    setIconSize(QSize(16, 16));
    setGridSize(QSize(84, 40));
    setLayoutMode(QListView::Batched);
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

void QueueListView::mousePressEvent(QMouseEvent* event)
{
    if (!indexAt(event->position().toPoint()).isValid())
        clearSelection();
    QListView::mousePressEvent(event);
}
