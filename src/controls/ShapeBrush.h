#pragma once

#include <QBrush>
#include <QColor>
#include <QObject>

namespace skyrell {

// The fill of a shape: colour and pattern style. Announces changed() only
// when an attribute really changes, so its owner repaints only when needed.
class ShapeBrush : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(Qt::BrushStyle style READ style WRITE setStyle NOTIFY changed)

public:
    explicit ShapeBrush(QObject *parent = nullptr);

    QColor color() const { return m_color; }
    Qt::BrushStyle style() const { return m_style; }

    void setColor(const QColor &color);
    void setStyle(Qt::BrushStyle style);

    // Takes over colour and style of `brush`, announcing at most one change.
    void assign(const QBrush &brush);

    QBrush toQBrush() const;

signals:
    void changed();

private:
    void apply(const QColor &color, Qt::BrushStyle style);

    QColor m_color = Qt::white;
    Qt::BrushStyle m_style = Qt::SolidPattern;
};

} // namespace skyrell
