// SPDX-License-Identifier: MIT
#include "GroupBox.h"

#include <QPainter>

GroupBox::GroupBox(const QString& title, const QRect& geometry, QWidget* parent)
    : QGroupBox(title, parent)
{
    setGeometry(geometry);
}

// Drawn here rather than through a style sheet, which would put every control inside under the
// style-sheet style. The title keeps its own blanks (" Nodo ") as the gap in the line.
void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const qreal lineY = metrics.height() / 2 + 0.5;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, lineY, -0.5, -0.5), 2, 2);

    const QRect titleArea(TitleLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
    painter.fillRect(titleArea, palette().window());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title());
}
