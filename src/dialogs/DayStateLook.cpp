// SPDX-License-Identifier: MIT
#include "DayStateLook.h"

#include "DayColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace DayStateLook {

// Lines up a coloured square and a name for each of DayColours::LegendStates, in their order. The
// parent, when there is one, owns the returned widget, which in turn owns its labels and layout.
QWidget* legend(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const DayState state : DayColours::LegendStates) {
        QPixmap square(10, 10);
        square.fill(DayColours::of(state));
        auto* sample = new QLabel(box);
        sample->setPixmap(square);
        layout->addWidget(sample);
        layout->addWidget(new QLabel(ArchiveDays::stateName(state), box));
        layout->addSpacing(6);
    }
    // Takes up the spare width, so the samples stay together at the start of the row.
    layout->addStretch();
    return box;
}

} // namespace DayStateLook
