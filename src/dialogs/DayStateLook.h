// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// How the archive windows name the states of a day beside their colours (DayColours).
namespace DayStateLook {

// A row of coloured squares with "completo", "parcial", "falta", "pendiente".
QWidget* legend(QWidget* parent);

} // namespace DayStateLook
