// SPDX-License-Identifier: MIT
#pragma once

#include "QueueEntries.h"

#include <QByteArray>
#include <QCollator>
#include <optional>
#include <vector>

// The list's order: captions compared as text in the user's locale, case-sensitive. The
// collator is made at the first comparison: a list that never sorts never loads it.
class CaptionOrder
{
public:
    // The user's locale, looked up here: a thread that sorts is given it by the one that
    // starts it, since the first look-up of the system's locale is not safe on two threads.
    explicit CaptionOrder(const QLocale& locale = QLocale()) : m_locale(locale) {}
    const QLocale& locale() const { return m_locale; }

    // order[newRow] = oldRow for entries [0, end); empty when they are in order already.
    std::vector<int> sortOrder(const QueueEntries& entries, int end) const;
    // Moves the entries into `order`, in place; returns newRowOf[oldRow].
    static std::vector<int> reorder(QueueEntries& entries, const std::vector<int>& order);
    // Entries in file order put in list order, as if each had been appended and captioned in
    // turn: those up to the last non-empty caption sorted, the empty ones after it left at the
    // end.
    void sortLoaded(QueueEntries& entries) const;
    // sortLoaded()'s order for the entries, in sortOrder()'s form.
    std::vector<int> loadedOrder(const QueueEntries& entries) const;
    // Only the `rows` entries that loadedOrder() puts first, moved into place, and the others
    // after them in the order they had: a list so moved can be shown before it is all sorted,
    // and loadedOrder() of it then puts the others in place. Empty when no entry moves.
    std::vector<int> loadedFirstRows(const QueueEntries& entries, int rows) const;

private:
    class Texts;

    const QCollator& collator() const;
    bool precedes(const Texts& texts, int a, int b) const;
    void sortRows(const Texts& texts, std::vector<int>::iterator begin,
                  std::vector<int>::iterator end) const;

    QLocale m_locale;
    mutable std::optional<QCollator> m_collator;
};
