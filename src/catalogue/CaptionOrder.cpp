// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <numeric>
#include <thread>

// The captions as text, all in one buffer: comparing them costs no allocation per caption,
// which is most of what sort keys cost.
class CaptionOrder::Texts
{
public:
    Texts(const QueueEntries& entries, int end)
    {
        // Each caption on its own, as QString::fromLocal8Bit() would read it.
        QStringDecoder decoder(QStringDecoder::System, QStringConverter::Flag::Stateless);
        qsizetype space = 0;
        for (int row = 0; row < end; ++row)
            space += decoder.requiredSpace(entries.caption(row).size());
        m_text.resize(space);
        // Starts of 32 bits halve the index, and the fresh pages it costs, wherever the texts
        // are short enough for them.
        if (space <= std::numeric_limits<quint32>::max())
            m_narrowStart.resize(end + 1);
        else
            m_wideStart.resize(end + 1);
        QChar* const first = m_text.data();
        QChar* out = first;
        for (int row = 0; row < end; ++row) {
            setStart(row, out - first);
            out = decoder.appendToBuffer(out, entries.caption(row));
        }
        setStart(end, out - first);
    }

    QStringView operator[](int row) const
    {
        const qsizetype start = startOf(row);
        return QStringView(m_text).sliced(start, startOf(row + 1) - start);
    }

private:
    qsizetype startOf(int row) const
    {
        return m_wideStart.empty() ? qsizetype(m_narrowStart[row]) : m_wideStart[row];
    }

    void setStart(int row, qsizetype start)
    {
        if (m_wideStart.empty())
            m_narrowStart[row] = quint32(start);
        else
            m_wideStart[row] = start;
    }

    QString m_text;
    std::vector<quint32> m_narrowStart;
    std::vector<qsizetype> m_wideStart; // only for texts past what 32 bits can count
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
