/*
 * Composes the icon as a stack of vector layers in a 32 × 32 space. art() puts the tile in first
 * and then copies in the layers of emblem(), so the mark is the same with or without a tile.
 */
#include "pictures/AppIcon.h"

#include "pictures/Airliner.h"
#include "pictures/Palette.h"

#include <QLinearGradient>
#include <QTransform>
#include <QtMath>

namespace skyrell::pictures {

namespace {

// Both circles run in the same direction, so only the odd-even rule leaves the middle open; a
// winding fill would give a full disc.
QPainterPath ring(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    path.addEllipse(centre, outer, outer);
    path.addEllipse(centre, inner, inner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QPainterPath ticks(QPointF centre, qreal from, qreal to, qreal halfWidth)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int quarter = 0; quarter < 4; ++quarter) {
        QPainterPath tick;
        tick.addRect(QRectF(-halfWidth, -to, 2 * halfWidth, to - from));
        // The rotation acts before the translation, so each tick turns about the origin and is
        // then moved to the centre.
        path.addPath(QTransform().translate(centre.x(), centre.y()).rotate(90 * quarter).map(tick));
    }
    return path;
}

} // namespace

VectorArt AppIcon::art(Tile tile)
{
    constexpr qreal Size = 32;
    VectorArt art({Size, Size});

    QPainterPath background;
    if (tile == Tile::Rounded)
        background.addRoundedRect(QRectF(0, 0, Size, Size), 6, 6);
    else
        background.addRect(QRectF(0, 0, Size, Size));
    QLinearGradient sky(0, 0, 0, Size);
    sky.setColorAt(0, QColor(0x66, 0xC6, 0xF1));
    sky.setColorAt(1, palette::AccentDeep);
    art.add(background, sky);
    const VectorArt mark = emblem();
    for (const VectorArt::Layer &layer : mark.layers())
        art.add(layer.path, layer.brush, layer.pen);
    return art;
}

VectorArt AppIcon::emblem()
{
    const QPointF centre(16, 16);
    VectorArt art({32, 32});
    art.add(ring(centre, 12.6, 11.4), QColor(255, 255, 255, 120));
    art.add(ticks(centre, 9.4, 11.4, 0.6), QColor(255, 255, 255, 150));

    // Applied from right to left: scale, rotate, move. The nose at (0, -1) becomes (0, -12.5),
    // turns to (8.8, -8.8) and lands near (25.4, 6.6), pointing to the upper right.
    const QTransform place = QTransform().translate(16.6, 15.4).rotate(45).scale(12.5, 12.5);
    const QPainterPath plane = place.map(Airliner::silhouette());
    art.add(QTransform::fromTranslate(0.7, 1.1).map(plane), QColor(0x0E, 0x3D, 0x5C, 90));
    art.add(plane, QColor(0xFF, 0xFF, 0xFF));
    return art;
}

} // namespace skyrell::pictures
