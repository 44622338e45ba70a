// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

// One catalogue entry. Texts are kept as the bytes the file holds, so that they are written
// back unchanged.
struct QueueEntry
{
    QByteArray caption;
    qint32 imageIndex = 0;
    QList<QByteArray> subItems;

    friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
};
// Lets lists of entries grow and reorder by moving memory instead of entry by entry.
Q_DECLARE_TYPEINFO(QueueEntry, Q_RELOCATABLE_TYPE);
