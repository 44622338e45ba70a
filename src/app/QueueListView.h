// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>

// The queue list: icons with captions below, one selection that is hidden while the list has
// no focus, cleared by a click on an empty spot; the caption of the selected entry is edited
// in place by clicking it.
//
// It looks and answers clicks as an icon view with a grid does, each caption centred in its
// cell, but it is laid out as a list: a cell's place follows from its row alone, so a long
// list is laid out without measuring any caption, and only the visible ones are measured.
class QueueListView : public QListView
{
    Q_OBJECT

public:
    explicit QueueListView(QWidget* parent);

    // The selected row, or -1.
    int selectedRow() const;

    QRect visualRect(const QModelIndex& index) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cellsPerRow() const;
};
