// SPDX-License-Identifier: MIT
#include "ProgramLook.h"

#include "BustPicture.h"
#include "ProgramIconPixels.h"

#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>

namespace ProgramLook {

namespace {

// The listed sizes were drawn at build time: a window maps without waiting for its icon's
// drawing. Any other size is drawn when asked for.
QPixmap bustPixmap(int side)
{
    for (const ProgramIconPixels::Picture& picture : ProgramIconPixels::Pictures) {
        if (picture.side == side)
            return QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(picture.pixels), side,
                                             side, QImage::Format_ARGB32_Premultiplied));
    }
    return QPixmap::fromImage(drawBust(side));
}

// The bust at the sizes asked for: the icon costs nothing until a window shows it.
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
            drawn = bustPixmap(side);
        return mode == QIcon::Normal ? drawn : QIcon(drawn).pixmap(drawn.size(), mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    // Up to the taskbar's sizes: every listed size is sent before the window maps.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const ProgramIconPixels::Picture& picture : ProgramIconPixels::Pictures)
            sizes.append(QSize(picture.side, picture.side));
        return sizes;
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
