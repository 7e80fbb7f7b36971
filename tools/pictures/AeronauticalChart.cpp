/*
 * Paints an invented aeronautical chart as vector drawing in fixed design coordinates, with y
 * growing downwards. paint() lays down the paper and then calls the layers from the ground up, so
 * that later ones cover parts of earlier ones: airways run to the centre of the symbols, and the
 * symbols then hide the line ends. The layers share the anchor points below, which keeps lines and
 * symbols together. They pass on no painter state on purpose: pen, brush and font are left as last
 * used, and each layer sets what it needs.
 */
#include "pictures/AeronauticalChart.h"

#include "pictures/CompassRose.h"
#include "pictures/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace skyrell::pictures {

namespace {

// Airways, the approach track and the symbols all use these points, so moving one moves everything
// attached to it. Boxes and labels with fixed coordinates do not follow.
const QPointF Vor(385, 245);
const QPointF Aerodrome(100, 472);
const QPointF Ndb(88, 205);

// A reporting point. labelLeft puts the name on the left of the triangle, as for TOLMI at x = 462,
// close to the right end of the grid at 500.
struct Fix
{
    QPointF at;
    const char *name;
    bool labelLeft = false;
};
// paintAirways picks entries by index, so a new fix belongs at the end; reordering would send
// airways to the wrong points.
const Fix Fixes[] = {
    {{462, 142}, "TOLMI", true}, {{300, 520}, "KAVEN"}, {{455, 480}, "ORSEV"}, {{215, 165}, "BELRA"},
};

void drawLabelBox(QPainter &painter, QPointF centre, const QString &text)
{
    const QFont font = textFont(9, QFont::Bold);
    painter.setFont(font);
    const QRectF box = QFontMetricsF(font).boundingRect(text).adjusted(-3, -1, 3, 1);
    // The bounding rectangle is relative to the text's baseline, not centred on zero, so its own
    // centre is subtracted to bring the box onto the given point.
    const QRectF placed = box.translated(centre - box.center());
    painter.setPen(QPen(palette::ChartLine, 0.8));
    painter.setBrush(palette::Paper);
    painter.drawRect(placed);
    painter.setPen(palette::Ink);
    painter.drawText(placed, Qt::AlignCenter, text);
}

// The line is drawn first, so the filled box at its midpoint interrupts it. From (385, 245) to
// (300, 520) the box is centred on (342.5, 382.5).
void drawAirway(QPainter &painter, QPointF from, QPointF to, const QString &name)
{
    painter.setPen(QPen(palette::ChartLine, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    drawLabelBox(painter, (from + to) / 2, name);
}

} // namespace

// The outer save and restore give the caller its painter back unchanged, whatever the layers set.
void AeronauticalChart::paint(QPainter &painter)
{
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), DesignSize), palette::Paper);
    paintTerrain(painter);
    paintGrid(painter);
    paintRestrictedArea(painter);
    paintAirways(painter);
    paintAerodrome(painter);
    paintBeacons(painter);
    painter.restore();
}

void AeronauticalChart::paintTerrain(QPainter &painter)
{
    // Sea in the lower left, with a darker band along the shore.
    QPainterPath sea;
    sea.moveTo(0, 300);
    sea.cubicTo(40, 320, 70, 300, 95, 340);
    sea.cubicTo(120, 380, 90, 430, 70, 470);
    sea.cubicTo(55, 500, 110, 540, 160, 560);
    sea.cubicTo(200, 575, 250, 570, 280, 580);
    sea.lineTo(0, 580);
    // Closes the shape up the left edge, from (0, 580) back to (0, 300).
    sea.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xCF, 0xE5, 0xF1));
    painter.drawPath(sea);
    painter.setBrush(Qt::NoBrush);
    // Three translucent strokes, 1, 3.5 and 6 wide with alpha 140, 100 and 60, lie over each
    // other. The colour is therefore strongest at the shore and fades to both sides.
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(QColor(0x8F, 0xC3, 0xDF, 140 - 40 * i), 1.0 + i * 2.5));
        painter.drawPath(sea);
    }
    painter.setPen(QPen(QColor(0x5E, 0x9B, 0xBF), 1.0));
    painter.drawPath(sea);

    // Higher ground in the upper right, as soft layer tints.
    const QColor tints[] = {QColor(0xE6, 0xEF, 0xF3), QColor(0xDC, 0xE8, 0xEE)};
    for (int level = 0; level < 2; ++level) {
        QPainterPath hill;
        // Level 0 has radii 170 and 110 round (430, 80); level 1 is scaled by 0.65 to 110.5 and
        // 71.5 round (450, 90). The smaller must come second, or the larger would cover it.
        const qreal s = 1 - 0.35 * level;
        hill.addEllipse(QPointF(430 + 20 * level, 80 + 10 * level), 170 * s, 110 * s);
        painter.setPen(QPen(QColor(0xBC, 0xD3, 0xDF), 0.8));
        painter.setBrush(tints[level]);
        painter.drawPath(hill);
    }
}

void AeronauticalChart::paintGrid(QPainter &painter)
{
    const QColor line(0x9F, 0xC0, 0xD2);
    painter.setFont(textFont(8));
    // Gives x = 40, 155, 270 and 385, labelled E017° to E020°; 500 itself is left out.
    for (int x = 40, meridian = 0; x < 500; x += 115, ++meridian) {
        painter.setPen(QPen(line, 0.9));
        painter.drawLine(QPointF(x, 0), QPointF(x, 580));
        for (qreal y = 4; y < 580; y += 11.5) {
            // The position is cut to a whole number first: a tick at 15.5 counts as 15 and is 5
            // long, one at 27 is 3 long.
            const qreal length = int(y) % 5 == 0 ? 5 : 3;
            painter.drawLine(QPointF(x - length / 2, y), QPointF(x + length / 2, y));
        }
        painter.setPen(palette::SplitterLine);
        painter.drawText(QPointF(x + 3, 538), QStringLiteral("E%1°").arg(17 + meridian, 3, 10, QLatin1Char('0')));
    }
    // Gives y = 60, 190, 320 and 450. The numbers fall from N48° to N45° because y grows towards
    // the south.
    for (int y = 60, parallel = 0; y < 580; y += 130, ++parallel) {
        painter.setPen(QPen(line, 0.9));
        painter.drawLine(QPointF(0, y), QPointF(500, y));
        for (qreal x = 4; x < 500; x += 11.5) {
            const qreal length = int(x) % 5 == 0 ? 5 : 3;
            painter.drawLine(QPointF(x, y - length / 2), QPointF(x, y + length / 2));
        }
        painter.setPen(palette::SplitterLine);
        painter.drawText(QPointF(4, y - 4), QStringLiteral("N%1°").arg(48 - parallel));
    }
}

void AeronauticalChart::paintRestrictedArea(QPainter &painter)
{
    QPolygonF area({{360, 400}, {470, 380}, {495, 440}, {430, 520}, {350, 480}});
    QPainterPath path;
    path.addPolygon(area);
    // addPolygon leaves the outline open; without this the dashed border would lack its fifth
    // side.
    path.closeSubpath();

    // The clip keeps the hatching inside the area. It must be undone before the border is drawn,
    // or the outer half of that line would be cut off.
    painter.save();
    painter.setClipPath(path);
    painter.setPen(QPen(QColor(0x7E, 0x9C, 0xC8, 90), 1.0));
    // The 45 degree lines run from y = 380 to 540, beyond the area's 380 to 520. Its corners need
    // d from -90, at (350, 480), to 130, at (470, 380), so the range covers them with room to
    // spare.
    for (int d = -200; d < 300; d += 7)
        painter.drawLine(QPointF(340 + d, 380), QPointF(340 + d + 160, 540));
    painter.restore();

    painter.setPen(QPen(QColor(0x5B, 0x7E, 0xB4), 1.4, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setFont(textFont(9, QFont::Bold));
    painter.setPen(QColor(0x4A, 0x6C, 0xA3));
    painter.drawText(QRectF(370, 425, 100, 30), Qt::AlignCenter, QStringLiteral("R-21\nFL 245 / GND"));
}

void AeronauticalChart::paintAirways(QPainter &painter)
{
    // Fixes 0 to 3 are TOLMI, KAVEN, ORSEV and BELRA, in table order.
    drawAirway(painter, Vor, Fixes[0].at, QStringLiteral("UL 25"));
    drawAirway(painter, Vor, Fixes[2].at, QStringLiteral("A 4"));
    drawAirway(painter, Vor, Fixes[3].at, QStringLiteral("UN 87"));
    drawAirway(painter, Ndb, Fixes[3].at, QStringLiteral("W 12"));
    drawAirway(painter, Vor, Fixes[1].at, QStringLiteral("B 9"));
    drawAirway(painter, Ndb, Vor, QStringLiteral("G 31"));

    // Approach track into the aerodrome, dashed.
    painter.setPen(QPen(palette::ChartLine, 1.2, Qt::DashLine));
    // The track ends inside the aerodrome's ellipse, which is painted later and hides the last
    // piece, so it seems to stop at the edge.
    painter.drawLine(Vor, Aerodrome + QPointF(22, -14));
}

void AeronauticalChart::paintAerodrome(QPainter &painter)
{
    painter.save();
    // From here to the final restore, coordinates are relative to the aerodrome's centre.
    painter.translate(Aerodrome);
    painter.setPen(QPen(palette::ChartLine, 1.0));
    painter.setBrush(QColor(0xE4, 0xEF, 0xF5));
    painter.drawEllipse(QPointF(0, 0), 40, 34);

    // Two parallel runways and a crossing one, with their threshold marks.
    const QColor tarmac = palette::Ink;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tarmac);
    painter.save();
    // Negative angles turn anticlockwise on screen. The crossing runway uses 58, which is -32 +
    // 90, a right angle. The inner save and restore keep the turns from adding up; otherwise the
    // second would end at 26.
    painter.rotate(-32);
    painter.drawRect(QRectF(-31, -9, 62, 5));
    painter.drawRect(QRectF(-26, 5, 52, 5));
    painter.restore();
    painter.save();
    painter.rotate(58);
    painter.drawRect(QRectF(-24, -2.5, 48, 5));
    painter.restore();

    painter.setFont(textFont(10, QFont::Bold));
    painter.setPen(palette::Ink);
    painter.drawText(QRectF(-70, 38, 140, 14), Qt::AlignCenter, QStringLiteral("SKYRELL INTL"));
    painter.setFont(textFont(8));
    painter.drawText(QRectF(-70, 51, 140, 12), Qt::AlignCenter, QStringLiteral("118.70  ELEV 41"));
    painter.restore();
}

void AeronauticalChart::paintBeacons(QPainter &painter)
{
    // VOR: hexagon with a centre dot, inside its compass rose.
    CompassRose rose(Vor, 70, palette::SplitterLine);
    rose.paint(painter);
    QPolygonF hexagon;
    for (int i = 0; i < 6; ++i) {
        // The corners lie 7 from the centre, beginning at the right: i = 0 gives (392, 245). The
        // paper fill then covers the airways that meet here.
        const qreal a = qDegreesToRadians(60.0 * i);
        hexagon << Vor + QPointF(7 * qCos(a), 7 * qSin(a));
    }
    painter.setPen(QPen(palette::Ink, 1.4));
    painter.setBrush(palette::Paper);
    painter.drawPolygon(hexagon);
    painter.setBrush(palette::Ink);
    painter.drawEllipse(Vor, 1.6, 1.6);

    // Its frequency box.
    const QRectF info(Vor.x() + 20, Vor.y() + 80, 84, 28);
    painter.setPen(QPen(palette::Ink, 1.0));
    painter.setBrush(palette::Paper);
    painter.drawRect(info);
    painter.setFont(textFont(9, QFont::Bold));
    // The two lines of text share the 28 high box: this one takes 2 to 15 from the top, the next
    // 14 to 27.
    painter.drawText(info.adjusted(0, 2, 0, -13), Qt::AlignCenter, QStringLiteral("SKYRELL"));
    painter.setFont(textFont(8));
    painter.drawText(info.adjusted(0, 14, 0, -1), Qt::AlignCenter, QStringLiteral("114.30 SKR"));

    // NDB: dotted rings round a dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::SplitterLine);
    for (qreal r : {6.0, 10.0, 14.0}) {
        // The number of dots grows with the radius, giving 9, 16 and 22, so that they stay about 4
        // apart on every ring.
        const int dots = int(r * 1.6);
        for (int i = 0; i < dots; ++i) {
            const qreal a = 2 * M_PI * i / dots;
            painter.drawEllipse(Ndb + QPointF(r * qCos(a), r * qSin(a)), 0.9, 0.9);
        }
    }
    // Still without a pen and with the brush of the rings, so the centre dot has their colour.
    painter.drawEllipse(Ndb, 2.2, 2.2);
    painter.setPen(palette::Ink);
    painter.setFont(textFont(8, QFont::Bold));
    painter.drawText(Ndb + QPointF(-28, 28), QStringLiteral("NDB 385 SL"));

    // Reporting points: filled triangles with their names.
    painter.setFont(textFont(8, QFont::Bold));
    for (const Fix &fix : Fixes) {
        QPolygonF triangle({fix.at + QPointF(0, -6), fix.at + QPointF(5.5, 4), fix.at + QPointF(-5.5, 4)});
        painter.setPen(QPen(palette::Ink, 1.0));
        painter.setBrush(palette::Ink);
        painter.drawPolygon(triangle);
        const QString name = QString::fromLatin1(fix.name);
        // Measured with the font set before the loop, the one the name is drawn in. A left-hand
        // label starts at -8 - width and so ends 8 short of the point: a width of 30 starts it 38
        // to the left.
        const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(name);
        painter.drawText(fix.at + QPointF(fix.labelLeft ? -8 - width : 8, 10), name);
    }
}

} // namespace skyrell::pictures
