// SPDX-License-Identifier: MIT
#include "GroupBox.h"

GroupBox::GroupBox(const QString& title, const QRect& geometry, QWidget* parent)
    : QGroupBox(title, parent)
{
    setGeometry(geometry);
    // The title keeps its own blanks (" Nodo ") as the gap in the line.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                                 " margin-top: %1px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 7px; }")
                      .arg(fontMetrics().height() / 2));
}
