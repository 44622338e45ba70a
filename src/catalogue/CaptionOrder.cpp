// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"

#include <QString>
#include <algorithm>
#include <numeric>

QCollatorSortKey CaptionOrder::sortKey(const QByteArray& caption) const
{
    if (!m_collator) {
        m_collator.emplace(m_locale);
        m_collator->setCaseSensitivity(Qt::CaseSensitive);
    }
    return m_collator->sortKey(QString::fromLocal8Bit(caption));
}

std::vector<int> CaptionOrder::sortOrder(const QList<QueueEntry>& entries, int end) const
{
    if (end < 2)
        return {};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(end);
    for (int row = 0; row < end; ++row)
        keys.push_back(sortKey(entries.at(row).caption));
    // A saved catalogue comes back in order: one pass finds that, with no sort and no moves.
    const auto less = [](const QCollatorSortKey& a, const QCollatorSortKey& b) {
        return a.compare(b) < 0;
    };
    if (std::is_sorted(keys.cbegin(), keys.cend(), less))
        return {};
    std::vector<int> order(end);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return less(keys[a], keys[b]); });
    return order;
}

// In place, one cycle of the permutation at a time: no second list of every entry.
std::vector<int> CaptionOrder::reorder(QList<QueueEntry>& list, const std::vector<int>& order)
{
    const int end = int(order.size());
    std::vector<int> newRowOf(end);
    for (int newRow = 0; newRow < end; ++newRow)
        newRowOf[order[newRow]] = newRow;
    QueueEntry* entries = list.data();
    std::vector<bool> placed(end);
    for (int start = 0; start < end; ++start) {
        if (placed[start])
            continue;
        QueueEntry held = std::move(entries[start]);
        int row = start;
        for (int from = order[row]; from != start; row = from, from = order[row]) {
            entries[row] = std::move(entries[from]);
            placed[row] = true;
        }
        entries[row] = std::move(held);
        placed[row] = true;
    }
    return newRowOf;
}


void CaptionOrder::sortLoaded(QList<QueueEntry>& entries) const
{
    const auto lastNamed = std::find_if(entries.crbegin(), entries.crend(),
                                        [](const QueueEntry& e) { return !e.caption.isEmpty(); });
    reorder(entries, sortOrder(entries, static_cast<int>(entries.crend() - lastNamed)));
}
