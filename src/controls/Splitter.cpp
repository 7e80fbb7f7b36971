/*
 * Turns a left-button drag into new widths for the pane beside the strip. The press records the
 * pointer, the pane's width and the upper limit; each move computes the width afresh from those,
 * clamps it, asks canResize and hands an accepted width to the DockLayout; the release ends the
 * drag. Moves do nothing unless a press has started a drag.
 */
#include "controls/Splitter.h"

#include "controls/DockLayout.h"

#include <QMouseEvent>
#include <QPainter>

namespace skyrell {

Splitter::Splitter(QWidget *parent, DockLayout *layout, QWidget *resized)
    : QWidget(parent), m_layout(layout), m_resized(resized)
{
    setCursor(Qt::SizeHorCursor);
}

void Splitter::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Splitter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (paintOver)
        paintOver(painter);
}

int Splitter::largestAllowedWidth() const
{
    const QWidget *client = parentWidget();
    int docked = 0;
    for (const QObject *child : client->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        // The resized pane's own width cancels out of the limit.
        if (w && w->isVisibleTo(client) && m_layout->extent(w) > 0 && w != m_resized)
            docked += w->width();
    }
    // A client 1000 wide with 6 pixels in other docked children leaves 1000 - 150 - 6 = 844.
    return client->width() - MinSize - docked;
}

void Splitter::mousePressEvent(QMouseEvent *event)
{
    // With its pane hidden there is nothing to resize.
    if (event->button() != Qt::LeftButton || !m_resized->isVisibleTo(parentWidget()))
        return;
    m_dragging = true;
    // Global coordinates do not depend on where the strip is, which can move as the pane grows.
    m_startX = event->globalPosition().toPoint().x();
    m_startWidth = m_resized->width();
    m_maxWidth = largestAllowedWidth();
}

void Splitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    // A pane 200 wide, pressed at x 500 and dragged to 430, proposes 130, which the next line
    // raises to MinSize.
    int proposed = m_startWidth + event->globalPosition().toPoint().x() - m_startX;
    proposed = std::min(std::max(proposed, MinSize), m_maxWidth);
    const bool accept = !canResize || canResize(proposed);
    // A refused move changes nothing: the pane keeps its last accepted width.
    if (accept && proposed != m_layout->extent(m_resized))
        m_layout->setExtent(m_resized, proposed);
}

void Splitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

} // namespace skyrell
