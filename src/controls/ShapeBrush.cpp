/*
 * Holds a fill whose setters and assign all go through apply, which stores both attributes before
 * it signals.
 */
#include "controls/ShapeBrush.h"

namespace skyrell {

ShapeBrush::ShapeBrush(QObject *parent)
    : QObject(parent)
{
}

void ShapeBrush::setColor(const QColor &color)
{
    apply(color, m_style);
}

void ShapeBrush::setStyle(Qt::BrushStyle style)
{
    apply(m_color, style);
}

void ShapeBrush::assign(const QBrush &brush)
{
    apply(brush.color(), brush.style());
}

QBrush ShapeBrush::toQBrush() const
{
    return QBrush(m_color, m_style);
}

void ShapeBrush::apply(const QColor &color, Qt::BrushStyle style)
{
    if (color == m_color && style == m_style)
        return;
    m_color = color;
    m_style = style;
    // Emitted last, so a handler that reads color() or style() gets the new values.
    emit changed();
}

} // namespace skyrell
