// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"

#include <QString>
#include <algorithm>
#include <future>
#include <iterator>
#include <numeric>

QCollatorSortKey CaptionOrder::sortKey(const QByteArray& caption) const
{
    if (!m_collator) {
        m_collator.emplace(m_locale);
        m_collator->setCaseSensitivity(Qt::CaseSensitive);
    }
    return m_collator->sortKey(QString::fromLocal8Bit(caption));
}

std::vector<QCollatorSortKey> CaptionOrder::keysOf(const QList<QueueEntry>& entries, int begin,
                                                   int end) const
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(end - begin);
    for (int row = begin; row < end; ++row)
        keys.push_back(sortKey(entries.at(row).caption));
    return keys;
}

// A long list is keyed on two threads, each with a collator of its own: the keys are most of
// the time a load takes.
std::vector<QCollatorSortKey> CaptionOrder::sortKeys(const QList<QueueEntry>& entries,
                                                     int end) const
{
    constexpr int TwoThreadsFrom = 4096;
    if (end < TwoThreadsFrom)
        return keysOf(entries, 0, end);
    const int half = end / 2;
    auto secondHalf = std::async(std::launch::async, [&entries, half, end, locale = m_locale] {
        return CaptionOrder(locale).keysOf(entries, half, end);
    });
    std::vector<QCollatorSortKey> keys = keysOf(entries, 0, half);
    std::vector<QCollatorSortKey> rest = secondHalf.get();
    keys.insert(keys.end(), std::make_move_iterator(rest.begin()),
                std::make_move_iterator(rest.end()));
    return keys;
}

std::vector<int> CaptionOrder::sortOrder(const QList<QueueEntry>& entries, int end) const
{
    if (end < 2)
        return {};
    const std::vector<QCollatorSortKey> keys = sortKeys(entries, end);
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
