/*
 * Handles the mouse on the canvas: following links, panning, selecting text and the context menu.
 * It filters the viewport's events; a press chooses a drag mode in m_drag, moves act according to
 * that mode, and the release ends it and sends out the result. Links come from the m_findLink
 * callback, and the selection is painted through the canvas's page overlay. Returning true from a
 * handler keeps the event from the viewport, false lets it through.
 */
#include "viewer/pdfview/PagePointer.h"

#include "viewer/pdfview/PdfCanvas.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace skyrell {

namespace {
// Translucent, so that the selected text shows through.
const QColor SelectionColor(0x5a, 0x9b, 0xe6, 110);
}

PagePointer::PagePointer(PdfCanvas *canvas) : QObject(canvas), m_canvas(canvas), m_viewport(canvas->viewport())
{
    canvas->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and links would show neither
    // cursor nor tool tip on hover.
    canvas->viewport()->setMouseTracking(true);
    canvas->setPageOverlay([this](QPainter &painter, int page) { paintSelection(painter, page); });
}

void PagePointer::setHandTool(bool on)
{
    m_handTool = on;
    // Switching the tool brings no mouse move, so the cursor is worked out from where the pointer
    // is now.
    updateCursor(m_canvas->viewport()->mapFromGlobal(QCursor::pos()));
}

void PagePointer::clearSelection()
{
    // Remembered before clearing, so that clearing an empty selection sends no signal.
    const bool had = !m_selection.isEmpty();
    m_selection.clear();
    if (had) {
        m_canvas->viewport()->update();
        emit selectionChanged();
    }
}

void PagePointer::selectPage(int page)
{
    if (!m_canvas->document())
        return;
    m_selection.selectPage(*m_canvas->document(), page);
    m_canvas->viewport()->update();
    emit selectionChanged();
    // A page that yields no selection still reports the change, but not a finished selection.
    if (!m_selection.isEmpty())
        emit selectionFinished();
}

QString PagePointer::linkToolTip(const PdfLink &link)
{
    switch (link.kind) {
    case PdfLink::Kind::Page:
        return tr("Go to page %1").arg(link.targetPage + 1);
    case PdfLink::Kind::Web:
        return link.target;
    case PdfLink::Kind::File:
        // Pages count from 0 here and from 1 for the reader: target page 4 reads as page 5, and
        // target page 0 is left out of the text.
        return link.targetPage > 0 ? tr("Open %1, page %2").arg(link.target).arg(link.targetPage + 1)
                                   : tr("Open %1").arg(link.target);
    case PdfLink::Kind::Refused:
        break;
    }
    return tr("This link is not followed: %1").arg(link.target);
}

std::optional<PdfLink> PagePointer::linkAt(QPoint pos, int *pageOut) const
{
    const int page = m_canvas->pageAt(pos);
    // Set before the early return, so callers learn the page, or -1, even where there is no link.
    if (pageOut)
        *pageOut = page;
    if (page < 0 || !m_findLink)
        return std::nullopt;
    return m_findLink(page, m_canvas->viewportToPage(page, pos));
}

void PagePointer::updateCursor(QPoint pos)
{
    QWidget *viewport = m_canvas->viewport();
    // A pan keeps its closed hand whatever passes under the pointer. Otherwise a link comes before
    // the hand tool, and the hand tool before the text cursor.
    if (m_drag == Drag::Pan) {
        viewport->setCursor(Qt::ClosedHandCursor);
        return;
    }
    int page = -1;
    if (linkAt(pos, &page))
        viewport->setCursor(Qt::PointingHandCursor);
    else if (m_handTool && m_canvas->pageCount())
        viewport->setCursor(Qt::OpenHandCursor);
    else if (page >= 0)
        viewport->setCursor(Qt::IBeamCursor);
    else
        viewport->setCursor(Qt::ArrowCursor);
}

void PagePointer::hover(QPoint pos, QPoint globalPos)
{
    updateCursor(pos);
    if (const std::optional<PdfLink> link = linkAt(pos))
        QToolTip::showText(globalPos, m_describeLink ? m_describeLink(*link) : linkToolTip(*link), m_canvas->viewport());
    else
        QToolTip::hideText();
}

bool PagePointer::press(QMouseEvent *event, bool doubleClick)
{
    if (!m_canvas->pageCount() || !m_canvas->document())
        return false;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_handTool)) {
        m_drag = Drag::Pan;
        m_pressPos = pos;
        // A middle-click that does not pan opens the link under it in a new tab.
        m_pressedLink.reset();
        m_linkInNewTab = event->button() == Qt::MiddleButton;
        // The second press of a double click records no link, so its release does not open the
        // link again.
        if (m_linkInNewTab && !doubleClick)
            m_pressedLink = linkAt(pos);
        // The scroll position at the press is the fixed base from which move() works out the pan.
        m_pressScroll = QPoint(m_canvas->horizontalScrollBar()->value(), m_canvas->verticalScrollBar()->value());
        updateCursor(pos);
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;

    int page = -1;
    const std::optional<PdfLink> link = linkAt(pos, &page);
    // A double click on a link goes on to select the word there instead of pressing the link once
    // more.
    if (link && !doubleClick) {
        m_drag = Drag::LinkPress;
        m_pressPos = pos;
        m_pressedLink = *link;
        m_linkInNewTab = event->modifiers().testFlag(Qt::ControlModifier);
        return true;
    }
    // Qt has no triple click event: the third press arrives as an ordinary one and is told by its
    // closeness in time and place to the last double click.
    const bool tripleClick = !doubleClick && m_sinceDoubleClick.isValid()
                             && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()
                             && (pos - m_doubleClickPos).manhattanLength() <= QApplication::startDragDistance();
    // Forgotten after one use, so that a fourth click does not count as another triple click.
    m_sinceDoubleClick.invalidate();
    if (doubleClick) {
        m_sinceDoubleClick.start();
        m_doubleClickPos = pos;
    }
    const TextSelection::Unit unit = tripleClick ? TextSelection::Unit::Line
                                     : doubleClick ? TextSelection::Unit::Word
                                                   : TextSelection::Unit::Character;
    // Taken before the selection is replaced, so that a click which merely removes the old one is
    // still reported.
    const bool had = !m_selection.isEmpty();
    if (page >= 0)
        m_selection.begin(*m_canvas->document(), page, m_canvas->viewportToPage(page, pos), unit);
    else
        m_selection.clear();
    m_drag = page >= 0 ? Drag::Select : Drag::None;
    m_canvas->viewport()->update();
    if (had || !m_selection.isEmpty())
        emit selectionChanged();
    return true;
}

bool PagePointer::move(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (m_drag) {
    case Drag::None:
        hover(pos, event->globalPosition().toPoint());
        return false;
    case Drag::Pan: {
        // Measured from the press, not from the last move, so clamping at the scroll bar's ends
        // does not add up. Pressed at y 300 with the bar at 1000, a pointer at y 250 scrolls to
        // 1050.
        const QPoint target = m_pressScroll - (pos - m_pressPos);
        m_canvas->horizontalScrollBar()->setValue(target.x());
        m_canvas->verticalScrollBar()->setValue(target.y());
        return true;
    }
    case Drag::LinkPress:
        // A small tremor of the hand still counts as a click on the link.
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Dragging off a link selects the text it lies on.
        m_pressedLink.reset();
        // The selection starts where the button went down, not where the drag was noticed, so the
        // first characters are not lost.
        if (const int page = m_canvas->pageAt(m_pressPos); page >= 0) {
            m_selection.begin(*m_canvas->document(), page, m_canvas->viewportToPage(page, m_pressPos));
            m_drag = Drag::Select;
        } else {
            m_drag = Drag::None;
            return true;
        }
        // The same move also extends the new selection to the pointer.
        [[fallthrough]];
    case Drag::Select: {
        if (!m_canvas->document())
            return true;
        // The selection stays on the page it began on.
        const QPointF point = m_canvas->viewportToPage(m_selection.page(), pos);
        m_selection.extendTo(*m_canvas->document(), point);
        m_canvas->viewport()->update();
        emit selectionChanged();
        return true;
    }
    }
    return false;
}

bool PagePointer::release(QMouseEvent *event)
{
    const Drag drag = m_drag;
    // Reset before any signal goes out, so that a slot finds no drag in progress, and
    // updateCursor() no longer shows the closed hand.
    m_drag = Drag::None;
    const QPoint pos = event->position().toPoint();
    switch (drag) {
    case Drag::None:
        return false;
    case Drag::Pan:
        // Only the distance between press and release counts here, so a middle-button pan that
        // ends where it began opens the link.
        if (m_pressedLink && event->button() == Qt::MiddleButton
            && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
            // Copied and cleared first, so that whatever the slot does, the link it was given
            // stays valid and no pressed link is left behind.
            const PdfLink link = *m_pressedLink;
            m_pressedLink.reset();
            emit linkActivated(link, true);
            return true;
        }
        m_pressedLink.reset();
        updateCursor(pos);
        return true;
    case Drag::LinkPress:
        if (m_pressedLink) {
            const PdfLink link = *m_pressedLink;
            m_pressedLink.reset();
            emit linkActivated(link, m_linkInNewTab);
        }
        return true;
    case Drag::Select:
        // A plain click leaves an empty selection, which is not reported as finished.
        if (!m_selection.isEmpty())
            emit selectionFinished();
        return true;
    }
    return false;
}

bool PagePointer::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address: the viewport's last events come while the canvas
    // is half destroyed, when asking it for its viewport is no longer valid.
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent *>(event), false);
    case QEvent::MouseButtonDblClick:
        return press(static_cast<QMouseEvent *>(event), true);
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent *>(event));
    case QEvent::ContextMenu: {
        if (m_contextActions.isEmpty() || !m_canvas->pageCount())
            return false;
        QMenu menu;
        menu.addActions(m_contextActions);
        // exec() returns once the menu has closed. The menu does not own the actions added to it,
        // so they survive it and serve the next one.
        menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::Leave:
        QToolTip::hideText();
        return false;
    default:
        return false;
    }
}

void PagePointer::paintSelection(QPainter &painter, int page) const
{
    // The overlay calls this for a given page, and a selection lies on a single page, so other
    // pages have nothing to paint.
    if (m_selection.isEmpty() || m_selection.page() != page)
        return;
    for (const QRectF &area : m_selection.areas())
        painter.fillRect(area.adjusted(-0.5, -0.5, 0.5, 0.5), SelectionColor);
}

} // namespace skyrell
