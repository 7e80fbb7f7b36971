#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace skyrell::pictures {

// The graduated ring that charts draw around a radio beacon: a tick every
// 5 degrees, longer ones every 10, figures every 30 and an arrow at north.
class CompassRose
{
public:
    CompassRose(QPointF centre, qreal radius, QColor colour)
        : m_centre(centre), m_radius(radius), m_colour(colour) {}

    void setFigures(bool on) { m_figures = on; }
    void paint(QPainter &painter) const;

private:
    QPointF m_centre;
    qreal m_radius;
    QColor m_colour;
    bool m_figures = true;
};

} // namespace skyrell::pictures
