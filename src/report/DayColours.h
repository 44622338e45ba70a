// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveDays.h"

#include <QColor>
#include <array>

// The colour of each state of a day, the same in the archive's windows and in the printed
// report.
namespace DayColours {

// Invalid for a day outside the archive: the background's own.
QColor of(DayState state);

// The states a legend names, in its order.
inline constexpr std::array<DayState, 4> LegendStates{DayState::Complete, DayState::Partial,
                                                      DayState::Missing, DayState::Pending};

} // namespace DayColours
