// SPDX-License-Identifier: MIT
#include "ProgramLook.h"

#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace ProgramLook {

namespace {

// A bust drawn on a 16-unit square, scaled to the pixmap.
QPixmap drawBust(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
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
    p.drawPath(plus.simplified());
    return pixmap;
}

// Draws the bust when a size is asked for: the icon costs nothing until a window shows it, and
// each window system draws only the sizes it takes.
class BustIconEngine final : public QIconEngine
{
public:
    // Kept once drawn: the window system asks for each size more than once at the first show.
    // A selected or disabled picture gets the style's look, as a picture icon would.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = qMin(size.width(), size.height());
        QPixmap& drawn = m_drawn[side];
        if (drawn.isNull())
            drawn = drawBust(side);
        return mode == QIcon::Normal ? drawn : QIcon(drawn).pixmap(drawn.size(), mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    // Up to the taskbar's sizes: every listed size is drawn and sent before the window maps.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
    }
    QIconEngine* clone() const override { return new BustIconEngine(*this); }

private:
    QHash<int, QPixmap> m_drawn;
};

} // namespace

QFont windowFont()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return QFont(QStringLiteral("Tahoma"), 8);
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QIcon programIcon()
{
    return QIcon(new BustIconEngine);
}

} // namespace ProgramLook
