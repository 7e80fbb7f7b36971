#pragma once

#include <QBrush>
#include <QByteArray>
#include <QPainterPath>
#include <QPen>
#include <QSizeF>
#include <QVector>

class QPainter;

namespace skyrell::pictures {

// A drawing made of filled and stroked paths, which can be painted with
// QPainter and also written as SVG, so that the raster icon and the scalable
// icon come from one design. Brushes are solid colours or linear gradients.
class VectorArt
{
public:
    struct Layer
    {
        QPainterPath path;
        QBrush brush = Qt::NoBrush;
        QPen pen = Qt::NoPen;
    };

    explicit VectorArt(QSizeF viewBox) : m_viewBox(viewBox) {}

    void add(const QPainterPath &path, const QBrush &brush, const QPen &pen = Qt::NoPen);

    QSizeF viewBox() const { return m_viewBox; }
    const QVector<Layer> &layers() const { return m_layers; }

    void paint(QPainter &painter) const;
    QByteArray toSvg() const;

private:
    QSizeF m_viewBox;
    QVector<Layer> m_layers;
};

} // namespace skyrell::pictures
