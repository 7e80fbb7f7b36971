/*
 * Draws the rose around its own centre by moving the painter's origin there, with lengths given as
 * fractions of the radius.
 */
#include "pictures/CompassRose.h"

#include "pictures/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace skyrell::pictures {

void CompassRose::paint(QPainter &painter) const
{
    painter.save();
    painter.translate(m_centre);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_colour, 1.1));
    painter.drawEllipse(QPointF(0, 0), m_radius, m_radius);

    for (int degrees = 0; degrees < 360; degrees += 5) {
        // The longest match wins: 60 gives 0.16, 40 gives 0.10 and 45 gives 0.055.
        const qreal length = degrees % 30 == 0 ? 0.16 : degrees % 10 == 0 ? 0.10 : 0.055;
        const qreal a = qDegreesToRadians(qreal(degrees));
        // Zero degrees points up and angles grow clockwise, as y runs downwards: 90 gives (1, 0).
        const QPointF direction(qSin(a), -qCos(a));
        painter.setPen(QPen(m_colour, degrees % 10 == 0 ? 1.1 : 0.8));
        painter.drawLine(direction * m_radius, direction * m_radius * (1 - length));
    }

    if (m_figures) {
        const QFont font = textFont(qMax(7, qRound(m_radius * 0.14)), QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(m_colour);
        // Starts at 30 because the arrow marks north. Figures are tens of degrees, so 120 reads
        // 12, and begin at 0.83 of the radius, just inside the long ticks.
        for (int degrees = 30; degrees < 360; degrees += 30) {
            painter.save();
            painter.rotate(degrees);
            const QRectF box(-m_radius, -m_radius * 0.83, 2 * m_radius, m_radius * 0.2);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::number(degrees / 10));
            painter.restore();
        }
    }

    // North arrow standing on the ring.
    QPainterPath arrow;
    // The tip lies 16% outside the ring, so leave room above it.
    arrow.moveTo(0, -m_radius * 1.16);
    arrow.lineTo(m_radius * 0.07, -m_radius * 0.98);
    arrow.lineTo(-m_radius * 0.07, -m_radius * 0.98);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawPath(arrow);
    painter.restore();
}

} // namespace skyrell::pictures
