// SPDX-License-Identifier: MIT
#include "DayStateLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace DayStateLook {

QColor colour(DayState state)
{
    switch (state) {
    case DayState::Complete:
        return QColor(0x8c, 0xd0, 0x8c);
    case DayState::Partial:
        return QColor(0xf5, 0xc8, 0x5a);
    case DayState::Missing:
        return QColor(0xe8, 0x6a, 0x6a);
    case DayState::Pending:
        return QColor(0xb4, 0xcf, 0xec);
    case DayState::Outside:
        break;
    }
    return {};
}

QWidget* legend(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const DayState state :
         {DayState::Complete, DayState::Partial, DayState::Missing, DayState::Pending}) {
        QPixmap square(10, 10);
        square.fill(colour(state));
        auto* sample = new QLabel(box);
        sample->setPixmap(square);
        layout->addWidget(sample);
        layout->addWidget(new QLabel(ArchiveDays::stateName(state), box));
        layout->addSpacing(6);
    }
    layout->addStretch();
    return box;
}

} // namespace DayStateLook
