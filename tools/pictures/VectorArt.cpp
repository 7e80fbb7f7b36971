/*
 * Keeps a drawing as an ordered list of layers and renders it in two ways: through QPainter or as
 * SVG text. Both walk the list from first to last, so later layers cover earlier ones in either
 * form. For SVG, linear gradients are collected in a separate definitions block and the layers
 * refer to them by generated ids. The helpers turn Qt numbers, colours and path elements into
 * their SVG spelling.
 */
#include "pictures/VectorArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

namespace skyrell::pictures {

namespace {

QString number(qreal value)
{
    // Six significant digits without trailing zeros, so 1/3 becomes 0.333333 and 2.0 becomes 2.
    // QString::number ignores the locale, so the decimal separator is the point that SVG requires.
    return QString::number(value, 'g', 6);
}

QString svgColour(const QColor &colour)
{
    // Gives #rrggbb without alpha; toSvg() writes transparency as separate opacity attributes.
    return colour.name(QColor::HexRgb);
}

QString pathData(const QPainterPath &path)
{
    QString data;
    QPointF subpathStart;
    QPointF current;
    // Closes the running subpath explicitly when it returned to its start, so
    // that strokes get a proper join there.
    auto closeIfBack = [&] {
        // Before the first move both points are (0, 0) and compare equal, so the test for empty
        // data keeps a Z from preceding the first M. A triangle 0,0 to 10,0 to 10,10 and back to
        // 0,0 ends in Z; without the last line it stays open.
        if (!data.isEmpty() && current == subpathStart)
            data += QLatin1Char('Z');
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // Must run before subpathStart is overwritten, because it judges the subpath that ends
            // here.
            closeIfBack();
            data += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
            subpathStart = current = e;
            break;
        case QPainterPath::LineToElement:
            data += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
            current = e;
            break;
        case QPainterPath::CurveToElement: {
            // QPainterPath stores a cubic curve as three elements: this one holds the first
            // control point, the next two the second control point and the end. Skipping 2 more,
            // besides the loop's own step, moves on to the element after the curve.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            data += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                        .arg(number(e.x), number(e.y), number(c2.x), number(c2.y),
                             number(end.x), number(end.y));
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break; // consumed with its curve
        }
    }
    // The last subpath has no following move to close it.
    closeIfBack();
    return data;
}

} // namespace

void VectorArt::add(const QPainterPath &path, const QBrush &brush, const QPen &pen)
{
    m_layers.append({path, brush, pen});
}

void VectorArt::paint(QPainter &painter) const
{
    // The painter keeps the last layer's brush and pen afterwards, and its transform is used as it
    // stands. Callers that need their own state back save and restore it, as StartArt::left()
    // does.
    for (const Layer &layer : m_layers) {
        painter.setBrush(layer.brush);
        painter.setPen(layer.pen);
        painter.drawPath(layer.path);
    }
}

QByteArray VectorArt::toSvg() const
{
    QString defs;
    QString body;
    QTextStream d(&defs);
    QTextStream b(&body);

    int gradientCount = 0;
    for (const Layer &layer : m_layers) {
        // Stays "none" for a brush that is neither a linear gradient nor a solid colour.
        QString fill = QStringLiteral("none");
        QString fillOpacity;
        if (const auto *g = layer.brush.gradient(); g && g->type() == QGradient::LinearGradient) {
            const auto *linear = static_cast<const QLinearGradient *>(g);
            // Numbered by gradient, not by layer: if only layers 2 and 5 have gradients, they get
            // g1 and g2.
            const QString id = QStringLiteral("g%1").arg(++gradientCount);
            d << "    <linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\""
              << number(linear->start().x()) << "\" y1=\"" << number(linear->start().y())
              << "\" x2=\"" << number(linear->finalStop().x()) << "\" y2=\""
              << number(linear->finalStop().y()) << "\">\n";
            for (const QGradientStop &stop : linear->stops()) {
                d << "      <stop offset=\"" << number(stop.first) << "\" stop-color=\""
                  << svgColour(stop.second) << "\"";
                if (stop.second.alpha() < 255)
                    d << " stop-opacity=\"" << number(stop.second.alphaF()) << "\"";
                d << "/>\n";
            }
            d << "    </linearGradient>\n";
            fill = QStringLiteral("url(#%1)").arg(id);
        } else if (layer.brush.style() == Qt::SolidPattern) {
            fill = svgColour(layer.brush.color());
            if (layer.brush.color().alpha() < 255)
                fillOpacity = number(layer.brush.color().alphaF());
        }

        b << "  <path d=\"" << pathData(layer.path) << "\" fill=\"" << fill << "\"";
        if (!fillOpacity.isEmpty())
            b << " fill-opacity=\"" << fillOpacity << "\"";
        // SVG fills by the nonzero rule unless told otherwise, so only the odd-even rule has to be
        // written.
        if (layer.path.fillRule() == Qt::OddEvenFill)
            b << " fill-rule=\"evenodd\"";
        if (layer.pen.style() != Qt::NoPen) {
            b << " stroke=\"" << svgColour(layer.pen.color()) << "\" stroke-width=\""
              << number(layer.pen.widthF()) << "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
            if (layer.pen.color().alpha() < 255)
                b << " stroke-opacity=\"" << number(layer.pen.color().alphaF()) << "\"";
        }
        b << "/>\n";
    }

    QString svg;
    QTextStream s(&svg);
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(m_viewBox.width())
      << "\" height=\"" << number(m_viewBox.height()) << "\" viewBox=\"0 0 "
      << number(m_viewBox.width()) << ' ' << number(m_viewBox.height()) << "\">\n";
    if (!defs.isEmpty())
        s << "  <defs>\n" << defs << "  </defs>\n";
    s << body << "</svg>\n";
    return svg.toUtf8();
}

} // namespace skyrell::pictures
