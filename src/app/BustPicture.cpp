// SPDX-License-Identifier: MIT
#include "BustPicture.h"

#include <QPainter>
#include <QPainterPath>

// Drawn on a 16-unit square, scaled to the picture.
QImage drawBust(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the ground is cleared first.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // At side 32, one unit is 2 pixels and the 0.8 pen draws 1.6 wide.
    p.scale(side / 16.0, side / 16.0);
    p.setPen(QPen(QColor(0x2a, 0x3f, 0x66), 0.8));
    p.setBrush(QColor(0x5b, 0x7f, 0xbf));
    p.drawEllipse(QRectF(2.5, 1.0, 6.5, 6.5));
    QPainterPath shoulders;
    shoulders.moveTo(0.5, 15.5);
    shoulders.cubicTo(0.5, 9.0, 11.0, 9.0, 11.0, 15.5);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setPen(QPen(QColor(0x0e, 0x6b, 0x1e), 0.8));
    p.setBrush(QColor(0x2e, 0xb8, 0x3c));
    QPainterPath plus;
    plus.addRect(QRectF(12.0, 6.5, 2.5, 8.0));
    plus.addRect(QRectF(9.25, 9.25, 8.0, 2.5));
    // Merges the overlapping bars into one outline; unmerged, odd-even filling would leave their
    // crossing empty.
    p.drawPath(plus.simplified());
    p.end();
    return picture;
}
