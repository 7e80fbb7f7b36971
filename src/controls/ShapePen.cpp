/*
 * Holds an outline whose setters and assign all go through apply, the one place that stores and
 * signals.
 */
#include "controls/ShapePen.h"

namespace skyrell {

ShapePen::ShapePen(QObject *parent)
    : QObject(parent)
{
}

void ShapePen::setColor(const QColor &color)
{
    apply(color, m_width, m_style);
}

void ShapePen::setWidth(int width)
{
    // A negative width is ignored and the old one stays; 0 is accepted.
    if (width >= 0)
        apply(m_color, width, m_style);
}

void ShapePen::setStyle(Qt::PenStyle style)
{
    apply(m_color, m_width, style);
}

void ShapePen::assign(const QPen &pen)
{
    apply(pen.color(), pen.width(), pen.style());
}

QPen ShapePen::toQPen() const
{
    // Wide outlines get round joins, like the system's geometric pens.
    return QPen(m_color, m_width, m_style, Qt::RoundCap, Qt::RoundJoin);
}

void ShapePen::apply(const QColor &color, int width, Qt::PenStyle style)
{
    // This also ends recursion: TCaptionShape::styleChanged sets the colour from within changed(),
    // and the repeated call returns here.
    if (color == m_color && width == m_width && style == m_style)
        return;
    m_color = color;
    m_width = width;
    m_style = style;
    emit changed();
}

} // namespace skyrell
