// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>
#include <thread>

// The captions as text, all in one buffer: comparing them costs no allocation per caption,
// which is most of what sort keys cost.
class CaptionOrder::Texts
{
public:
    Texts(const QueueEntries& entries, int end) : m_start(end + 1)
    {
        // Each caption on its own, as QString::fromLocal8Bit() would read it.
        QStringDecoder decoder(QStringDecoder::System, QStringConverter::Flag::Stateless);
        qsizetype space = 0;
        for (int row = 0; row < end; ++row)
            space += decoder.requiredSpace(entries.caption(row).size());
        m_text.resize(space);
        QChar* const first = m_text.data();
        QChar* out = first;
        for (int row = 0; row < end; ++row) {
            m_start[row] = out - first;
            out = decoder.appendToBuffer(out, entries.caption(row));
        }
        m_start[end] = out - first;
    }

    QStringView operator[](int row) const
    {
        return QStringView(m_text).sliced(m_start[row], m_start[row + 1] - m_start[row]);
    }

private:
    QString m_text;
    std::vector<qsizetype> m_start;
};

const QCollator& CaptionOrder::collator() const
{
    if (!m_collator) {
        m_collator.emplace(m_locale);
        m_collator->setCaseSensitivity(Qt::CaseSensitive);
    }
    return *m_collator;
}

bool CaptionOrder::precedes(const Texts& texts, int a, int b) const
{
    return collator().compare(texts[a], texts[b]) < 0;
}

void CaptionOrder::sortRows(const Texts& texts, std::vector<int>::iterator begin,
                            std::vector<int>::iterator end) const
{
    std::stable_sort(begin, end, [&](int a, int b) { return precedes(texts, a, b); });
}

std::vector<int> CaptionOrder::sortOrder(const QueueEntries& entries, int end) const
{
    if (end < 2)
        return {};
    const Texts texts(entries, end);
    const auto less = [&](int a, int b) { return precedes(texts, a, b); };
    std::vector<int> order(end);
    std::iota(order.begin(), order.end(), 0);
    // A saved catalogue comes back in order: one pass finds that, with no sort and no moves.
    if (std::is_sorted(order.cbegin(), order.cend(), less))
        return {};
    // A long list is sorted in two halves on two threads, each with a collator of its own.
    constexpr int TwoThreadsFrom = 4096;
    if (end < TwoThreadsFrom) {
        sortRows(texts, order.begin(), order.end());
        return order;
    }
    const auto middle = order.begin() + end / 2;
    {
        const std::jthread secondHalf([&texts, &order, middle, locale = m_locale] {
            CaptionOrder(locale).sortRows(texts, middle, order.end());
        });
        sortRows(texts, order.begin(), middle);
    } // joined
    std::inplace_merge(order.begin(), middle, order.end(), less);
    return order;
}

std::vector<int> CaptionOrder::reorder(QueueEntries& entries, const std::vector<int>& order)
{
    std::vector<int> newRowOf(order.size());
    for (int newRow = 0; newRow < int(order.size()); ++newRow)
        newRowOf[order[newRow]] = newRow;
    entries.permute(order);
    return newRowOf;
}

void CaptionOrder::sortLoaded(QueueEntries& entries) const
{
    int end = int(entries.size());
    while (end > 0 && entries.caption(end - 1).isEmpty())
        --end;
    entries.permute(sortOrder(entries, end));
}
