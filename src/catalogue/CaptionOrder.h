// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCollator>
#include <optional>

// The list's order: captions compared as text in the user's locale, case-sensitive. The
// collator is made at the first comparison: a list that never sorts never loads it.
class CaptionOrder
{
public:
    QCollatorSortKey sortKey(const QByteArray& caption) const;

private:
    mutable std::optional<QCollator> m_collator;
};
