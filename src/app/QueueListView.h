// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>

// The queue list: icons with captions below, one selection that is hidden while the list has
// no focus, cleared by a click on an empty spot; the caption of the selected entry is edited
// in place by clicking it.
class QueueListView : public QListView
{
    Q_OBJECT

public:
    explicit QueueListView(QWidget* parent);

    // The selected row, or -1.
    int selectedRow() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
