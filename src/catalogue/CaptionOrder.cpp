// SPDX-License-Identifier: MIT
#include "CaptionOrder.h"

#include <QString>

QCollatorSortKey CaptionOrder::sortKey(const QByteArray& caption) const
{
    if (!m_collator) {
        m_collator.emplace(QLocale());
        m_collator->setCaseSensitivity(Qt::CaseSensitive);
    }
    return m_collator->sortKey(QString::fromLocal8Bit(caption));
}
