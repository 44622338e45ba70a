// SPDX-License-Identifier: MIT
#pragma once

#include "ArchiveDays.h"

#include <QColor>

class QWidget;

// How the archive windows show a day's state: one colour each, and a legend that names them.
namespace DayStateLook {

// Invalid for a day outside the archive: the view's own background.
QColor colour(DayState state);
// A row of coloured squares with "completo", "parcial", "falta", "pendiente".
QWidget* legend(QWidget* parent);

} // namespace DayStateLook
