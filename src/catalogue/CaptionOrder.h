// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCollator>

// The list's order: captions compared as text in the user's locale, case-sensitive.
class CaptionOrder
{
public:
    CaptionOrder();
    QCollatorSortKey sortKey(const QByteArray& caption) const;

private:
    QCollator m_collator;
};
