// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"

#include <QString>

CaptionOrder::CaptionOrder() : m_collator(QLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
}

QCollatorSortKey CaptionOrder::sortKey(const QByteArray& caption) const
{
    return m_collator.sortKey(QString::fromLocal8Bit(caption));
}
