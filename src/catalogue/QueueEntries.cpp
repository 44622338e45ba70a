// SPDX-License-Identifier: MIT
#include "QueueEntries.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Sizes in the buffer: 32 bits, native order, read and written byte-wise (they are unaligned).
constexpr qsizetype SizeField = sizeof(quint32);

quint32 sizeAt(const char* at)
{
    quint32 size = 0;
    std::memcpy(&size, at, sizeof size);
    return size;
}

char* putSize(char* at, qsizetype size)
{
    Q_ASSERT(size <= std::numeric_limits<quint32>::max());
    const auto field = quint32(size);
    std::memcpy(at, &field, sizeof field);
    return at + sizeof field;
}

char* putBytes(char* at, QByteArrayView bytes)
{
    return std::copy(bytes.cbegin(), bytes.cend(), at);
}

// What an entry's texts take in the buffer.
qsizetype extentOf(QByteArrayView caption, const QList<QByteArray>& subItems)
{
    qsizetype extent = caption.size() + SizeField;
    for (const QByteArray& subItem : subItems)
        extent += SizeField + subItem.size();
    return extent;
}

} // namespace

QueueEntries::QueueEntries(const QList<QueueEntry>& entries)
{
    qsizetype bytes = 0;
    for (const QueueEntry& entry : entries)
        bytes += extentOf(entry.caption, entry.subItems);
    reserve(entries.size(), bytes);
    for (const QueueEntry& entry : entries)
        append(entry.caption, entry.imageIndex, entry.subItems);
}

QByteArrayView QueueEntries::caption(qsizetype row) const
{
    const Record& record = m_records.at(row);
    return QByteArrayView(m_bytes.constData() + record.start, record.captionSize);
}

const char* QueueEntries::subItemsAt(const Record& record) const
{
    return m_bytes.constData() + record.start + record.captionSize;
}

QList<QByteArray> QueueEntries::subItems(qsizetype row) const
{
    const char* at = subItemsAt(m_records.at(row));
    const quint32 count = sizeAt(at);
    at += SizeField;
    QList<QByteArray> result;
    if (count == 0)
        return result; // a reservation of nothing would still allocate
    result.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const quint32 size = sizeAt(at);
        result.append(QByteArray(at + SizeField, size));
        at += SizeField + size;
    }
    return result;
}

// The caption and the sub-items together, as the buffer holds them.
qsizetype QueueEntries::extent(const Record& record) const
{
    const char* const first = m_bytes.constData() + record.start;
    const char* at = subItemsAt(record);
    const quint32 count = sizeAt(at);
    at += SizeField;
    for (quint32 i = 0; i < count; ++i)
        at += SizeField + sizeAt(at);
    return at - first;
}

QueueEntry QueueEntries::at(qsizetype row) const
{
    return QueueEntry{caption(row).toByteArray(), imageIndex(row), subItems(row)};
}

QList<QueueEntry> QueueEntries::toList() const
{
    QList<QueueEntry> entries;
    entries.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        entries.append(at(row));
    return entries;
}

QList<QByteArray> QueueEntries::captions() const
{
    QList<QByteArray> result;
    result.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        result.append(caption(row).toByteArray());
    return result;
}

void QueueEntries::reserve(qsizetype entries, qsizetype bytes)
{
    m_records.reserve(m_records.size() + entries);
    m_bytes.reserve(m_bytes.size() + bytes);
}

void QueueEntries::append(QByteArrayView caption, qint32 imageIndex,
                          const QList<QByteArray>& subItems)
{
    Q_ASSERT(caption.size() <= std::numeric_limits<quint32>::max());
    const qsizetype start = m_bytes.size();
    m_records.append(Record{start, quint32(caption.size()), imageIndex});
    // One resize for the entry: a QByteArray::append() per text costs more than the copy.
    m_bytes.resize(start + extentOf(caption, subItems));
    char* at = putBytes(m_bytes.data() + start, caption);
    at = putSize(at, subItems.size());
    for (const QByteArray& subItem : subItems)
        at = putBytes(putSize(at, subItem.size()), subItem);
}

void QueueEntries::setCaption(qsizetype row, QByteArrayView caption)
{
    Q_ASSERT(caption.size() <= std::numeric_limits<quint32>::max());
    Record& record = m_records[row];
    const qsizetype oldExtent = extent(record);
    // A copy: appending may move the buffer.
    const QByteArray subItems(subItemsAt(record), oldExtent - record.captionSize);
    m_garbage += oldExtent;
    record.start = m_bytes.size();
    record.captionSize = quint32(caption.size());
    m_bytes.append(caption);
    m_bytes.append(subItems);
    compactIfMostlyGarbage();
}

void QueueEntries::removeAt(qsizetype row)
{
    m_garbage += extent(m_records.at(row));
    m_records.removeAt(row);
    compactIfMostlyGarbage();
}

void QueueEntries::clear()
{
    m_bytes.clear();
    m_records.clear();
    m_garbage = 0;
}

// In place, one cycle of the permutation at a time: no second list of every record.
void QueueEntries::permute(const std::vector<int>& order)
{
    if (order.empty())
        return;
    const int end = int(order.size());
    Record* const records = m_records.data();
    std::vector<bool> placed(end);
    for (int start = 0; start < end; ++start) {
        if (placed[start])
            continue;
        const Record held = records[start];
        int row = start;
        for (int from = order[row]; from != start; row = from, from = order[row]) {
            records[row] = records[from];
            placed[row] = true;
        }
        records[row] = held;
        placed[row] = true;
    }
}

// Texts that no entry holds any more are dropped once they pass half the buffer: the buffer
// stays within twice the live texts, and a compaction copies fewer bytes than were given up
// since the last one.
void QueueEntries::compactIfMostlyGarbage()
{
    if (m_garbage * 2 <= m_bytes.size())
        return;
    QByteArray live;
    live.reserve(m_bytes.size() - m_garbage);
    for (Record& record : m_records) {
        const qsizetype size = extent(record);
        const qsizetype start = live.size();
        live.append(m_bytes.constData() + record.start, size);
        record.start = start;
    }
    m_bytes = std::move(live);
    m_garbage = 0;
}
