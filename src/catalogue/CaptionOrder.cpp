// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <numeric>
#include <thread>

namespace {

// A caption as text, written at `out`, as QString::fromLocal8Bit() reads it on its own; returns
// where it ends. ASCII, which every system encoding reads as itself, skips the decoder, whose
// every call costs more than a short caption's copy.
QChar* putText(QStringDecoder& decoder, QChar* out, QByteArrayView caption)
{
    if (std::any_of(caption.cbegin(), caption.cend(), [](char c) { return uchar(c) >= 0x80; }))
        return decoder.appendToBuffer(out, caption);
    return std::transform(caption.cbegin(), caption.cend(), out,
                          [](char c) { return QLatin1Char(c); });
}

// Past the last entry with a caption: the empty ones after it stay where they are.
int namedEnd(const QueueEntries& entries)
{
    int end = int(entries.size());
    while (end > 0 && entries.caption(end - 1).isEmpty())
        --end;
    return end;
}

QStringDecoder captionDecoder()
{
    return QStringDecoder(QStringDecoder::System, QStringConverter::Flag::Stateless);
}

} // namespace

// The captions as text, all in one buffer: comparing them costs no allocation per caption,
// which is most of what sort keys cost.
class CaptionOrder::Texts
{
public:
    Texts(const QueueEntries& entries, int end)
    {
        QStringDecoder decoder = captionDecoder();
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
            out = putText(decoder, out, entries.caption(row));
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
    entries.permute(loadedOrder(entries));
}

std::vector<int> CaptionOrder::loadedOrder(const QueueEntries& entries) const
{
    return sortOrder(entries, namedEnd(entries));
}

std::vector<int> CaptionOrder::loadedFirstRows(const QueueEntries& entries, int rows) const
{
    const int end = namedEnd(entries);
    if (rows >= end)
        return sortOrder(entries, end);
    if (rows <= 0)
        return {};
    // One pass, each caption read into the same buffer, beside a heap of the first rows so far:
    // most captions are compared once, with its last, and none is kept but those rows.
    struct Row
    {
        QString text;
        int row;
    };
    const auto before = [this](const Row& a, const Row& b) {
        const int order = collator().compare(a.text, b.text);
        return order < 0 || (order == 0 && a.row < b.row);
    };
    std::vector<Row> first;
    first.reserve(rows);
    QStringDecoder decoder = captionDecoder();
    QString text;
    for (int row = 0; row < end; ++row) {
        const QByteArrayView caption = entries.caption(row);
        text.resize(decoder.requiredSpace(caption.size()));
        QChar* const start = text.data();
        text.truncate(putText(decoder, start, caption) - start);
        // A later row goes after an equal caption.
        if (int(first.size()) == rows && collator().compare(text, first.front().text) >= 0)
            continue;
        if (int(first.size()) == rows) {
            std::pop_heap(first.begin(), first.end(), before);
            first.pop_back();
        }
        first.push_back({text, row});
        std::push_heap(first.begin(), first.end(), before);
    }
    std::sort_heap(first.begin(), first.end(), before);

    std::vector<int> order(end);
    std::vector<bool> isFirst(end);
    for (int newRow = 0; newRow < rows; ++newRow) {
        order[newRow] = first[newRow].row;
        isFirst[first[newRow].row] = true;
    }
    auto others = order.begin() + rows;
    for (int row = 0; row < end; ++row) {
        if (!isFirst[row])
            *others++ = row;
    }
    if (std::is_sorted(order.cbegin(), order.cend()))
        return {}; // each row is its own
    return order;
}
