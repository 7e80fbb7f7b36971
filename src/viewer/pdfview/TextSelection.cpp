#include "viewer/pdfview/TextSelection.h"

#include <QPdfDocument>
#include <QPdfSelection>

#include <algorithm>
#include <cmath>

namespace skyrell {

namespace {

// How far from a character a click may land and still pick it, in points.
constexpr qreal ClickReach = 4;

bool isWordCharacter(const QString &text, qsizetype at)
{
    if (at < 0 || at >= text.size())
        return false;
    const QChar c = text.at(at);
    if (c.isLetterOrNumber())
        return true;
    // Inside a frequency (118.705), a coordinate (60°19'03"N) or a code (EF-R12),
    // punctuation joins the word; at either end it does not.
    static const QString joiners = QStringLiteral(".,:/-'\u00b0\"");
    return joiners.contains(c) && at > 0 && at + 1 < text.size() && text.at(at - 1).isLetterOrNumber()
           && text.at(at + 1).isLetterOrNumber();
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

qreal distance(const QRectF &box, QPointF point)
{
    const qreal dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const qreal dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

QString clipboardText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

void TextSelection::clear()
{
    m_page = -1;
    m_text.clear();
    m_areas.clear();
    m_loadedPage = -1;
    m_loadedDocument = nullptr;
    m_pageText.clear();
    m_boxes.clear();
}

void TextSelection::loadPage(QPdfDocument &document, int page)
{
    if (m_loadedPage == page && m_loadedDocument == &document)
        return;
    const QPdfSelection all = document.getAllText(page);
    m_pageText = all.text();
    m_boxes.clear();
    for (const QPolygonF &polygon : all.bounds())
        m_boxes.append(polygon.boundingRect());
    m_loadedPage = page;
    m_loadedDocument = &document;
}

std::optional<QPointF> TextSelection::nearestCharacter(QPointF point, qreal reach) const
{
    std::optional<QPointF> best;
    qreal bestDistance = reach;
    for (const QRectF &box : m_boxes) {
        const qreal d = distance(box, point);
        if (d <= bestDistance) {
            bestDistance = d;
            best = box.center();
            if (d == 0)
                break;
        }
    }
    return best;
}

int TextSelection::characterIndexAt(QPdfDocument &document, QPointF centre) const
{
    // The engine tells a character's index only as the end of a selection, so
    // select from the page's first character to this one.
    const QPdfSelection first = document.getSelectionAtIndex(m_page, 0, 1);
    if (!first.isValid())
        return -1;
    const QPointF firstCentre = first.boundingRectangle().center();
    const QPdfSelection span = document.getSelection(m_page, firstCentre, centre);
    if (span.isValid())
        return span.endIndex();
    return first.boundingRectangle().adjusted(-0.5, -0.5, 0.5, 0.5).contains(centre) ? 0 : -1;
}

void TextSelection::selectRange(QPdfDocument &document, int start, int length)
{
    m_text.clear();
    m_areas.clear();
    if (length <= 0)
        return;
    take(document.getSelectionAtIndex(m_page, start, length));
}

void TextSelection::take(const QPdfSelection &selection)
{
    QList<QRectF> boxes;
    for (const QPolygonF &polygon : selection.bounds())
        boxes.append(polygon.boundingRect());
    m_text = clipboardText(selection.text());
    m_areas = mergeIntoRuns(boxes);
}

void TextSelection::begin(QPdfDocument &document, int page, QPointF point, Unit unit)
{
    m_text.clear();
    m_areas.clear();
    m_page = page;
    if (page < 0 || page >= document.pageCount())
        return;
    loadPage(document, page);
    // A drag may start beside the text, in a margin; it starts from the nearest character.
    const std::optional<QPointF> near = nearestCharacter(point, unit == Unit::Character ? 1e9 : ClickReach);
    m_anchor = near.value_or(point);
    m_anchorIndex = -1;
    if (!near)
        return;
    const int at = characterIndexAt(document, *near);
    if (unit == Unit::Character) {
        // Past the middle of a character, the selection starts after it.
        m_anchorCharacter = at;
        if (at >= 0)
            m_anchorIndex = at + (point.x() > near->x() ? 1 : 0);
        return;
    }
    if (at < 0 || at >= m_pageText.size())
        return;
    qsizetype from = at;
    qsizetype to = at + 1;
    if (unit == Unit::Word) {
        if (!isWordCharacter(m_pageText, at))
            return;
        while (isWordCharacter(m_pageText, from - 1))
            --from;
        while (isWordCharacter(m_pageText, to))
            ++to;
    } else {
        while (from > 0 && !isLineBreak(m_pageText.at(from - 1)))
            --from;
        while (to < m_pageText.size() && !isLineBreak(m_pageText.at(to)))
            ++to;
    }
    selectRange(document, int(from), int(to - from));
}

void TextSelection::extendTo(QPdfDocument &document, QPointF point)
{
    if (m_page < 0 || m_page >= document.pageCount())
        return;
    loadPage(document, m_page);
    const std::optional<QPointF> near = nearestCharacter(point, 1e9);
    m_text.clear();
    m_areas.clear();
    if (!near || m_anchorIndex < 0)
        return;
    // The engine selects from the first character hit up to, not including,
    // the last; which end is the anchor's tells the index of the other.
    const QPdfSelection span = document.getSelection(m_page, m_anchor, *near);
    int at = m_anchorCharacter;
    if (span.isValid())
        at = span.startIndex() == m_anchorCharacter ? span.endIndex() : span.startIndex();
    const int boundary = at + (point.x() > near->x() ? 1 : 0);
    const int from = std::min(m_anchorIndex, boundary);
    const int to = std::max(m_anchorIndex, boundary);
    selectRange(document, from, to - from);
}

void TextSelection::selectPage(QPdfDocument &document, int page)
{
    m_page = page;
    if (page < 0 || page >= document.pageCount()) {
        m_text.clear();
        m_areas.clear();
        return;
    }
    loadPage(document, page);
    selectRange(document, 0, int(m_pageText.size()));
}

QList<QRectF> TextSelection::mergeIntoRuns(const QList<QRectF> &boxes)
{
    QList<QRectF> runs;
    for (const QRectF &box : boxes) {
        if (box.isEmpty())
            continue;
        if (!runs.isEmpty()) {
            QRectF &run = runs.last();
            const qreal overlap = std::min(run.bottom(), box.bottom()) - std::max(run.top(), box.top());
            const qreal height = std::min(run.height(), box.height());
            // Same line, and no further on than a couple of spaces.
            if (overlap >= height / 2 && box.left() >= run.left() - 1
                && box.left() <= run.right() + 2 * std::max(run.height(), box.height())) {
                run |= box;
                continue;
            }
        }
        runs.append(box);
    }
    return runs;
}

} // namespace skyrell
