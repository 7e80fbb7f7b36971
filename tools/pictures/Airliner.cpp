/*
 * Builds an airliner's outlines in unit coordinates and hands them out as separate parts, as one
 * merged silhouette or as a shaded picture. Both silhouette() and paint() start from a fresh set
 * made by parts(), so no state lasts between calls. In paint() the order matters, because later
 * shapes cover the roots and rear ends of earlier ones.
 */
#include "pictures/Airliner.h"

#include "pictures/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

namespace skyrell::pictures {

namespace {

// Joins a right-hand shape with its reflection, x becoming -x. A shape that stops short of x = 0
// gives two islands: the wing roots at x = ±0.05 leave a gap that the fuselage, reaching x =
// ±0.075, has to cover.
QPainterPath mirrored(const QPainterPath &rightHalf)
{
    return rightHalf.united(QTransform::fromScale(-1, 1).map(rightHalf));
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Control points next to the straight sides share their x, so the curves run into them without a
// kink. The left side repeats the right in reverse with x negated; change both together.
QPainterPath makeFuselage()
{
    constexpr qreal halfWidth = 0.075;
    QPainterPath path(QPointF(0, -1));
    path.cubicTo(0.045, -1, halfWidth, -0.93, halfWidth, -0.80);
    path.lineTo(halfWidth, 0.52);
    path.cubicTo(halfWidth, 0.70, 0.035, 0.92, 0.012, 1.0);
    path.lineTo(-0.012, 1.0);
    path.cubicTo(-0.035, 0.92, -halfWidth, 0.70, -halfWidth, 0.52);
    path.lineTo(-halfWidth, -0.80);
    path.cubicTo(-halfWidth, -0.93, -0.045, -1, 0, -1);
    path.closeSubpath();
    return path;
}

QPainterPath makeWings()
{
    // Swept wing with a kink in the trailing edge and a slightly rounded tip.
    QPainterPath right(QPointF(0.05, -0.26));
    right.lineTo(0.92, 0.25);
    right.quadTo(0.97, 0.28, 0.95, 0.34);
    right.lineTo(0.87, 0.36);
    right.lineTo(0.36, 0.20);
    right.lineTo(0.05, 0.20);
    right.closeSubpath();
    return mirrored(right);
}

QPainterPath makeStabilisers()
{
    QPainterPath right(QPointF(0.02, 0.66));
    right.lineTo(0.34, 0.87);
    right.quadTo(0.37, 0.90, 0.35, 0.925);
    right.lineTo(0.30, 0.93);
    right.lineTo(0.02, 0.89);
    right.closeSubpath();
    return mirrored(right);
}

QPainterPath makeEngine()
{
    QPainterPath right;
    right.addRoundedRect(QRectF(0.295, -0.22, 0.085, 0.26), 0.04, 0.03);
    return right;
}

} // namespace

Airliner::Parts Airliner::parts()
{
    Parts p;
    p.fuselage = makeFuselage();
    p.wings = makeWings();
    p.stabilisers = makeStabilisers();
    p.engines = mirrored(makeEngine());
    p.fin = polygon({{-0.012, 0.64}, {0.012, 0.64}, {0.016, 0.99}, {-0.016, 0.99}});
    // A quadratic curve goes only halfway towards its control point: the window's upper edge peaks
    // at y = -0.895, its lower edge at -0.865.
    QPainterPath cockpit(QPointF(-0.045, -0.875));
    cockpit.quadTo(0, -0.915, 0.045, -0.875);
    cockpit.lineTo(0.05, -0.85);
    cockpit.quadTo(0, -0.88, -0.05, -0.85);
    cockpit.closeSubpath();
    p.cockpit = cockpit;
    return p;
}

// Merges the overlapping parts into one outline, so that no fill rule can leave holes where wing
// and fuselage cross. Fin and cockpit are left out, being colour details on the fuselage.
QPainterPath Airliner::silhouette()
{
    const Parts p = parts();
    return p.fuselage.united(p.wings).united(p.stabilisers).united(p.engines).simplified();
}

// Pen widths are in the painter's units, so `unitsPerPixel` must be the inverse of its scale: at
// 200 pixels per unit it is 0.005, and the outline becomes 0.004 units, or 0.8 pixel.
void Airliner::paint(QPainter &painter, qreal unitsPerPixel)
{
    const Parts p = parts();
    const QColor outline(0x6F, 0x86, 0x98);
    painter.save();
    painter.setPen(QPen(outline, unitsPerPixel * 0.8));

    // Engines hang below the wing: from above only their front shows.
    QLinearGradient engineShade(0.295, 0, 0.38, 0);
    engineShade.setColorAt(0, QColor(0x8E, 0xA1, 0xAF));
    engineShade.setColorAt(0.45, QColor(0xE3, 0xEA, 0xEF));
    engineShade.setColorAt(1, QColor(0x8E, 0xA1, 0xAF));
    // Gradient and intake lip are laid out for the right engine only; scaling x by -1 carries both
    // to the left one.
    for (const qreal side : {1.0, -1.0}) {
        painter.save();
        painter.scale(side, 1);
        painter.setBrush(engineShade);
        painter.drawPath(makeEngine());
        // Intake lip in the livery colour.
        painter.setBrush(palette::AccentDeep);
        painter.drawRoundedRect(QRectF(0.295, -0.22, 0.085, 0.035), 0.03, 0.015);
        painter.restore();
    }

    // Wings and tailplane: light grey, a little darker towards the trailing edge.
    QLinearGradient wingShade(0, -0.2, 0, 0.4);
    wingShade.setColorAt(0, QColor(0xF4, 0xF7, 0xF9));
    wingShade.setColorAt(1, QColor(0xC5, 0xD0, 0xD8));
    painter.setBrush(wingShade);
    painter.drawPath(p.wings);
    QLinearGradient tailShade(0, 0.66, 0, 0.93);
    tailShade.setColorAt(0, QColor(0xF4, 0xF7, 0xF9));
    tailShade.setColorAt(1, QColor(0xC5, 0xD0, 0xD8));
    painter.setBrush(tailShade);
    painter.drawPath(p.stabilisers);

    // Flap hinge lines along the trailing edges.
    painter.setPen(QPen(QColor(0x9D, 0xAE, 0xBB), unitsPerPixel * 0.7));
    for (const qreal side : {1.0, -1.0}) {
        painter.drawLine(QPointF(side * 0.09, 0.15), QPointF(side * 0.35, 0.155));
        painter.drawLine(QPointF(side * 0.38, 0.165), QPointF(side * 0.85, 0.315));
    }

    // Fuselage: a lit cylinder.
    QLinearGradient body(-0.075, 0, 0.075, 0);
    body.setColorAt(0, QColor(0xAE, 0xBE, 0xCA));
    body.setColorAt(0.3, QColor(0xFF, 0xFF, 0xFF));
    body.setColorAt(0.55, QColor(0xF2, 0xF6, 0xF8));
    body.setColorAt(1, QColor(0xA4, 0xB5, 0xC2));
    painter.setPen(QPen(outline, unitsPerPixel * 0.8));
    painter.setBrush(body);
    painter.drawPath(p.fuselage);

    // Livery: the fin in the program's blue.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::AccentDeep);
    painter.drawPath(p.fin);
    painter.setBrush(QColor(0x1E, 0x33, 0x45));
    painter.drawPath(p.cockpit);
    painter.restore();
}

} // namespace skyrell::pictures
