// SPDX-License-Identifier: MIT
#pragma once

#include "QueueEntry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <vector>

// The catalogue's entries, compactly: every entry's texts in one buffer and, per entry, a record
// of 16 bytes saying where they are. A long catalogue costs a few large allocations instead of
// several small ones per entry, and reordering moves records only. Copies share the memory until
// one of them changes (as QList does).
class QueueEntries
{
public:
    QueueEntries() = default;
    // Implicit: a list of values stands for the same entries wherever the store is taken.
    QueueEntries(const QList<QueueEntry>& entries);

    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }

    // Valid until the store next changes.
    QByteArrayView caption(qsizetype row) const;
    qint32 imageIndex(qsizetype row) const { return m_records.at(row).imageIndex; }
    QList<QByteArray> subItems(qsizetype row) const;
    QueueEntry at(qsizetype row) const;
    QList<QueueEntry> toList() const;
    QList<QByteArray> captions() const;

    // Room for `entries` more entries whose texts take `bytes`; a hint only.
    void reserve(qsizetype entries, qsizetype bytes);
    // caption must not point into this store.
    void append(QByteArrayView caption, qint32 imageIndex = 0,
                const QList<QByteArray>& subItems = {});
    void setCaption(qsizetype row, QByteArrayView caption);
    void removeAt(qsizetype row);
    void clear();
    // Puts the entries in `order` (order[newRow] = oldRow), in place.
    void permute(const std::vector<int>& order);

    // The buffer's size: live texts plus those no entry holds any more.
    qsizetype bytesHeld() const { return m_bytes.size(); }

private:
    // An entry's texts in m_bytes: the caption, then a 32-bit sub-item count, then each
    // sub-item as a 32-bit length and its bytes.
    struct Record
    {
        qint64 start = 0; // 64 bits: 65535 captions of 65535 bytes pass 4 GB
        quint32 captionSize = 0;
        qint32 imageIndex = 0;
    };

    const char* subItemsAt(const Record& record) const;
    qsizetype extent(const Record& record) const;
    void compactIfMostlyGarbage();

    QByteArray m_bytes;
    QList<Record> m_records;
    qsizetype m_garbage = 0; // bytes of m_bytes that no record points at
};
