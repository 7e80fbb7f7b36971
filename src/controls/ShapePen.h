#pragma once

#include <QColor>
#include <QObject>
#include <QPen>

namespace skyrell {

// The outline of a shape: colour, width and style. Announces changed() only
// when an attribute really changes, so its owner repaints only when needed.
class ShapePen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(Qt::PenStyle style READ style WRITE setStyle NOTIFY changed)

public:
    explicit ShapePen(QObject *parent = nullptr);

    QColor color() const { return m_color; }
    int width() const { return m_width; }
    Qt::PenStyle style() const { return m_style; }

    void setColor(const QColor &color);
    // Width 0 still draws a one-pixel outline. Negative widths are ignored.
    void setWidth(int width);
    void setStyle(Qt::PenStyle style);

    // Takes over colour, width and style of `pen`, announcing at most one change.
    void assign(const QPen &pen);

    QPen toQPen() const;

signals:
    void changed();

private:
    void apply(const QColor &color, int width, Qt::PenStyle style);

    QColor m_color = Qt::black;
    int m_width = 1;
    Qt::PenStyle m_style = Qt::SolidLine;
};

} // namespace skyrell
