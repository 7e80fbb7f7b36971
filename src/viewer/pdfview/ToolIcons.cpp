/*
 * Draws the toolbar icons as strokes on a 24 by 24 grid. icon() wraps a Kind in an icon engine;
 * when Qt wants a picture, paint() sets the pen, fits the grid to the target rectangle and hands
 * over to draw(), which picks the strokes. The pixmap functions go through the same paint() on a
 * transparent pixmap. The engine stores nothing but the Kind, and the colour is read from the
 * application's palette at each paint.
 */
#include "viewer/pdfview/ToolIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace skyrell::ToolIcons {

namespace {

// Draws on a 24 x 24 grid.
void drawChevron(QPainter &p, qreal x, bool pointsLeft)
{
    // `x` is the middle, not the tip: with x = 13 pointing left, dx is -4, so the ends lie at 17
    // and the tip at 9.
    const qreal dx = pointsLeft ? -4 : 4;
    p.drawPolyline(QPolygonF{{x - dx, 6}, {x + dx, 12}, {x - dx, 18}});
}

void drawMagnifier(QPainter &p)
{
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

void drawPage(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 4, r.top());
    // The top-right corner is cut off by 4 units, so `r` has to be larger than that both ways.
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.drawPath(path);
}

void draw(QPainter &p, Kind kind)
{
    // A value outside these cases draws nothing and leaves the icon blank.
    switch (kind) {
    case Outline:
        for (qreal y : {6.0, 12.0, 18.0}) {
            // The pen's round cap turns the point into a dot as wide as the lines.
            p.drawPoint(QPointF(5, y));
            p.drawLine(QPointF(9, y), QPointF(20, y));
        }
        break;
    case FirstPage:
        p.drawLine(QPointF(6, 6), QPointF(6, 18));
        drawChevron(p, 13, true);
        break;
    case PreviousPage:
        p.drawPolyline(QPolygonF{{6, 15}, {12, 9}, {18, 15}});
        break;
    case NextPage:
        p.drawPolyline(QPolygonF{{6, 9}, {12, 15}, {18, 9}});
        break;
    case NextChange:
        // A page with a mark on it, and the way down to the next.
        drawPage(p, QRectF(4, 3, 11, 14));
        p.drawLine(QPointF(7, 8), QPointF(11, 8));
        p.drawLine(QPointF(7, 11), QPointF(10, 11));
        p.drawPolyline(QPolygonF{{13, 16}, {16.5, 19.5}, {20, 16}});
        break;
    case LastPage:
        p.drawLine(QPointF(18, 6), QPointF(18, 18));
        drawChevron(p, 11, false);
        break;
    case ZoomIn:
        drawMagnifier(p);
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
        break;
    case ZoomOut:
        drawMagnifier(p);
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        break;
    case FitWidth:
        drawPage(p, QRectF(5, 3, 14, 18));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawPolyline(QPolygonF{{10, 10}, {8, 12}, {10, 14}});
        p.drawPolyline(QPolygonF{{14, 10}, {16, 12}, {14, 14}});
        break;
    case FitPage:
        drawPage(p, QRectF(5, 3, 14, 18));
        p.drawPolyline(QPolygonF{{8, 9}, {8, 6.5}, {10.5, 6.5}});
        p.drawPolyline(QPolygonF{{16, 15}, {16, 17.5}, {13.5, 17.5}});
        break;
    case RotateClockwise: {
        QPainterPath arc;
        // Angles count anticlockwise from three o'clock, so the negative sweep runs clockwise from
        // 150 to -120 degrees and leaves a quarter of the circle open. Without arcMoveTo, arcTo
        // would first draw a line from the origin.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 150);
        arc.arcTo(QRectF(5, 5, 14, 14), 150, -270);
        p.drawPath(arc);
        p.drawPolyline(QPolygonF{{16.5, 3.5}, {17.5, 8}, {13, 8.5}});
        break;
    }
    case Find:
        drawMagnifier(p);
        break;
    case FindNext:
        p.drawPolyline(QPolygonF{{6, 9}, {12, 15}, {18, 9}});
        break;
    case FindPrevious:
        p.drawPolyline(QPolygonF{{6, 15}, {12, 9}, {18, 15}});
        break;
    case Close:
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
        break;
    case NightMode: {
        QPainterPath moon;
        moon.addEllipse(QPointF(12, 12), 8, 8);
        QPainterPath bite;
        bite.addEllipse(QPointF(16, 8), 7, 7);
        // Cutting a circle of radius 7, set 4 units right and 4 up, out of one of radius 8 leaves
        // a crescent open to the top right.
        p.drawPath(moon.subtracted(bite));
        break;
    }
    case Print:
        p.drawRect(QRectF(7, 3, 10, 6));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case RotateCounterClockwise: {
        QPainterPath arc;
        // The clockwise icon mirrored about x = 12: 150 degrees becomes 30, the sweep changes
        // sign, and each arrowhead x becomes 24 - x.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 30);
        arc.arcTo(QRectF(5, 5, 14, 14), 30, 270);
        p.drawPath(arc);
        p.drawPolyline(QPolygonF{{7.5, 3.5}, {6.5, 8}, {11, 8.5}});
        break;
    }
    case Back:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF{{11, 6}, {5, 12}, {11, 18}});
        break;
    case Forward:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF{{13, 6}, {19, 12}, {13, 18}});
        break;
    case HandTool: {
        // Four fingers and a thumb over a palm.
        for (qreal x : {8.0, 11.0, 14.0, 17.0})
            p.drawLine(QPointF(x, x == 8.0 || x == 17.0 ? 8 : 5), QPointF(x, 13));
        p.drawLine(QPointF(5, 12), QPointF(8, 16));
        QPainterPath palm;
        // Begins where the thumb's line ends and rises to the foot of the rightmost finger at (17,
        // 13), so the strokes join into one hand.
        palm.moveTo(8, 16);
        palm.quadTo(9, 21, 13, 21);
        palm.quadTo(17, 21, 17, 16);
        palm.lineTo(17, 13);
        p.drawPath(palm);
        break;
    }
    }
}

class LineArtEngine : public QIconEngine {
public:
    explicit LineArtEngine(Kind kind) : m_kind(kind) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QApplication::palette();
        // Every mode but Disabled uses the active colours; a disabled icon is faded further below.
        QColor color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
        if (mode == QIcon::Disabled)
            color.setAlphaF(0.4);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The largest centred square keeps the icon's proportions: a 30 x 20 rectangle gives side
        // 20 and a shift of 5 to the right. As `side` is a qreal, odd differences are halved
        // without truncation.
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 24.0, side / 24.0);
        // The width is in grid units and scales with the icon: at 20 pixels a line is 1.5 pixels
        // wide.
        QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        draw(*painter, m_kind);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        // Has to be set before the painter opens. For size 20 x 20 at scale 2 the pixmap has 40 x
        // 40 pixels, while paint() still works in a 20 x 20 rectangle.
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new LineArtEngine(m_kind); }

private:
    Kind m_kind;
};

} // namespace

QIcon icon(Kind kind)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new LineArtEngine(kind));
}

} // namespace skyrell::ToolIcons
