#include "controls/CaptionShape.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace skyrell {

namespace {

constexpr QSize DefaultSize(65, 65);

bool isSquare(TCaptionShape::TShapeType shape)
{
    return shape == TCaptionShape::stSquare || shape == TCaptionShape::stRoundSquare
        || shape == TCaptionShape::stCircle;
}

bool isRounded(TCaptionShape::TShapeType shape)
{
    return shape == TCaptionShape::stRoundRect || shape == TCaptionShape::stRoundSquare;
}

} // namespace

TCaptionShape::Geometry TCaptionShape::geometry(TShapeType shape, QSize size, int penWidth)
{
    // A wide outline is centred on the box edge, so the box shrinks by the
    // pen width to keep the outline inside the control. Width 0 draws as 1.
    int x = penWidth / 2;
    int y = x;
    int w = size.width() - penWidth + 1;
    int h = size.height() - penWidth + 1;
    if (penWidth == 0) {
        w = size.width();
        h = size.height();
    }
    const int side = std::min(w, h);
    if (isSquare(shape)) {
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = side;
        h = side;
    }
    const QRect box(x, y, w, h);
    return {box, isRounded(shape) ? side / 4 : 0, box};
}

TCaptionShape::TCaptionShape(QWidget *parent)
    : QWidget(parent)
{
    resize(DefaultSize);
    // Moves are reported without a pressed button too.
    setMouseTracking(true);
    connect(&m_pen, &ShapePen::changed, this, &TCaptionShape::styleChanged);
    connect(&m_brush, &ShapeBrush::changed, this, &TCaptionShape::styleChanged);
}

void TCaptionShape::setPen(const QPen &pen)
{
    m_pen.assign(pen);
}

void TCaptionShape::setBrush(const QBrush &brush)
{
    m_brush.assign(brush);
}

template <typename T>
void TCaptionShape::assignAndRepaint(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    requestRepaint();
}

void TCaptionShape::setShape(TShapeType shape)
{
    assignAndRepaint(m_shape, shape);
}

void TCaptionShape::setAlignment(TAlignment alignment)
{
    assignAndRepaint(m_alignment, alignment);
}

void TCaptionShape::setTextLayout(TTextLayout layout)
{
    assignAndRepaint(m_textLayout, layout);
}

void TCaptionShape::setCaption(const QString &caption)
{
    assignAndRepaint(m_caption, caption);
}

void TCaptionShape::setWordWrap(bool wrap)
{
    assignAndRepaint(m_wordWrap, wrap);
}

void TCaptionShape::setPenColorAsBrush(bool on)
{
    if (m_penColorAsBrush == on)
        return;
    m_penColorAsBrush = on;
    if (on)
        m_pen.setColor(m_brush.color());
    requestRepaint();
}

void TCaptionShape::styleChanged()
{
    // Setting the pen colour here notifies once more; that nested call finds
    // the colours equal and only asks for the repaint.
    if (m_penColorAsBrush)
        m_pen.setColor(m_brush.color());
    requestRepaint();
}

void TCaptionShape::requestRepaint()
{
    update();
}

QRect TCaptionShape::captionRect() const
{
    return placeCaption(geometry(m_shape, size(), m_pen.width()).textBox);
}

int TCaptionShape::textFlags() const
{
    // Left and right swap under a right-to-left layout; AlignAbsolute keeps
    // the painter from swapping them back.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (m_alignment == taLeftJustify)
        horizontal = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    else if (m_alignment == taRightJustify)
        horizontal = rightToLeft ? Qt::AlignLeft : Qt::AlignRight;

    // No Qt::TextShowMnemonic: an ampersand is drawn as it is.
    int flags = Qt::TextExpandTabs | Qt::AlignTop | Qt::AlignAbsolute | horizontal;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QRect TCaptionShape::placeCaption(const QRect &textBox) const
{
    if (m_textLayout == tlTop)
        return textBox;

    // An empty caption still takes one line, so it sits where one line would.
    const QString measured = m_caption.isEmpty() ? QStringLiteral(" ") : m_caption;
    const int textHeight = fontMetrics().boundingRect(textBox, textFlags(), measured).height();
    const int textBottom = textBox.top() + textHeight;
    // Placed on the control's full height, not on the shape's box.
    const int dy = m_textLayout == tlBottom ? height() - textBottom : (height() - textBottom) / 2;
    return textBox.translated(0, dy);
}

void TCaptionShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Aliased, so the shape covers exactly its box's pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(m_pen.toQPen());
    painter.setBrush(m_brush.toQBrush());

    const Geometry shapeGeometry = geometry(m_shape, size(), m_pen.width());
    drawShape(painter, shapeGeometry);
    drawCaptionText(painter, placeCaption(shapeGeometry.textBox), textFlags());
}

void TCaptionShape::drawShape(QPainter &painter, const Geometry &geometry) const
{
    // A one-pixel outline on this rectangle covers the box's pixels exactly;
    // the fill stays inside it.
    const QRect &box = geometry.shapeBox;
    QRectF outline(box.x(), box.y(), box.width() - 1, box.height() - 1);

    // Aliased Qt strokes straight lines of odd width with the spare pixel to
    // the right and below, but curves evenly around the path: they come out a
    // pixel short there and lopsided. Half a pixel puts curves where lines go.
    const int penWidth = m_pen.width();
    const bool curved = m_shape != stRectangle && m_shape != stSquare;
    if (curved && m_pen.style() != Qt::NoPen && penWidth > 1 && penWidth % 2 == 1)
        outline.translate(0.5, 0.5);

    switch (m_shape) {
    case stRectangle:
    case stSquare:
        painter.drawRect(outline);
        break;
    case stRoundRect:
    case stRoundSquare: {
        // The corner size is the ellipse's width; Qt takes its radius.
        const qreal radius = geometry.corner / 2.0;
        painter.drawRoundedRect(outline, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle:
        painter.drawEllipse(outline);
        break;
    }
}

void TCaptionShape::drawCaptionText(QPainter &painter, const QRect &box, int flags) const
{
    if (m_caption.isEmpty())
        return;

    painter.setFont(font());
    painter.setLayoutDirection(layoutDirection());
    if (isEnabled()) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(box, flags, m_caption);
        return;
    }
    // Engraved look: a light copy one pixel right and down, the dark text on top.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(box.translated(1, 1), flags, m_caption);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(box, flags, m_caption);
}

void TCaptionShape::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_clickArmed = true;
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void TCaptionShape::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool click = event->button() == Qt::LeftButton && m_clickArmed && rect().contains(pos);
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    emit mouseReleased(event->button(), event->modifiers(), pos);
    // Last, since a handler may delete the control.
    if (click)
        emit clicked();
}

void TCaptionShape::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double click does not make a second click.
    m_clickArmed = false;
    emit doubleClicked();
}

void TCaptionShape::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->buttons(), event->modifiers(), event->position().toPoint());
}

} // namespace skyrell
