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
    // The engine gives a hyphen that breaks a word over a line as U+FFFE, a
    // non-character, and drops the line end: the reader saw both.
    text.replace(QChar(0xfffe), QStringLiteral("-\n"));
    return text;
}

} // namespace

void TextSelection::clear()
{
    m_page = -1;
    m_anchorIndex = -1;
    m_text.clear();
    m_areas.clear();
    m_loadedPage = -1;
    m_loadedDocument = nullptr;
    m_pageText.clear();
    m_boxes.clear();
    m_lines.clear();
}

void TextSelection::loadPage(QPdfDocument &document, int page)
{
    if (m_loadedPage == page && m_loadedDocument == &document)
        return;
    const QPdfSelection all = document.getAllText(page);
    m_pageText = all.text();
    m_boxes.clear();
    for (const QPolygonF &polygon : all.bounds()) {
        if (!polygon.boundingRect().isEmpty())
            m_boxes.append(polygon.boundingRect());
    }
    // Runs that share most of their height make a line; lines go top to bottom.
    QList<QRectF> byTop = m_boxes;
    std::stable_sort(byTop.begin(), byTop.end(), [](const QRectF &a, const QRectF &b) { return a.center().y() < b.center().y(); });
    m_lines.clear();
    for (const QRectF &box : byTop) {
        if (!m_lines.isEmpty()) {
            Line &line = m_lines.last();
            const qreal overlap = std::min(line.bottom, box.bottom()) - std::max(line.top, box.top());
            if (overlap >= std::min(line.bottom - line.top, box.height()) / 2) {
                line.top = std::min(line.top, box.top());
                line.bottom = std::max(line.bottom, box.bottom());
                line.runs.append(box);
                continue;
            }
        }
        m_lines.append(Line{box.top(), box.bottom(), {box}});
    }
    for (Line &line : m_lines)
        std::stable_sort(line.runs.begin(), line.runs.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    m_loadedPage = page;
    m_loadedDocument = &document;
}

bool TextSelection::nearText(QPointF point, qreal reach) const
{
    return std::any_of(m_boxes.cbegin(), m_boxes.cend(), [&](const QRectF &box) { return distance(box, point) <= reach; });
}

int TextSelection::engineBoundaryAt(QPdfDocument &document, QPointF point) const
{
    // The engine tells a position only as the end of a selection, so select
    // from the page's first character to the point: past the middle of the
    // character there, the selection takes it in.
    const QPdfSelection first = document.getSelectionAtIndex(m_page, 0, 1);
    if (!first.isValid())
        return -1;
    const QRectF firstBox = first.boundingRectangle();
    const QPdfSelection span = document.getSelection(m_page, firstBox.center(), point);
    if (span.isValid())
        return span.endIndex();
    if (firstBox.adjusted(-1, -1, 1, 1).contains(point))
        return point.x() > firstBox.center().x() ? 1 : 0;
    return -1;
}

int TextSelection::boundaryAt(QPdfDocument &document, QPointF point) const
{
    // A little inside a run's ends, so the engine finds its first or last letter.
    const auto runStart = [&](const QRectF &run) {
        return engineBoundaryAt(document, QPointF(run.left() + std::min(1.0, run.width() / 4), run.center().y()));
    };
    const auto runEnd = [&](const QRectF &run) {
        return engineBoundaryAt(document, QPointF(run.right() - std::min(1.0, run.width() / 4), run.center().y()));
    };
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (point.y() > line.bottom)
            continue;
        if (point.y() < line.top)
            return i == 0 ? runStart(line.runs.first()) : runEnd(m_lines.at(i - 1).runs.last());
        const QRectF *run = nullptr;
        for (const QRectF &candidate : line.runs) {
            if (candidate.left() <= point.x())
                run = &candidate;
        }
        if (!run)
            return runStart(line.runs.first());
        if (point.x() >= run->right())
            return runEnd(*run);
        return engineBoundaryAt(document, QPointF(point.x(), run->center().y()));
    }
    return m_lines.isEmpty() ? -1 : runEnd(m_lines.last().runs.last());
}

int TextSelection::characterAt(QPdfDocument &document, QPointF point) const
{
    const int boundary = engineBoundaryAt(document, point);
    if (boundary <= 0)
        return boundary;
    // Past the middle of a character the boundary follows it.
    const QRectF before = document.getSelectionAtIndex(m_page, boundary - 1, 1).boundingRectangle();
    return point.x() <= before.right() + 0.5 && point.x() >= before.left() - 0.5 ? boundary - 1 : boundary;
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
    m_anchorIndex = -1;
    if (page < 0 || page >= document.pageCount())
        return;
    loadPage(document, page);
    if (unit == Unit::Character) {
        // A drag may start beside the text, in a margin: from where the reading order puts it.
        m_anchorIndex = boundaryAt(document, point);
        return;
    }
    if (!nearText(point, ClickReach))
        return;
    const int at = characterAt(document, point);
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
    m_text.clear();
    m_areas.clear();
    if (m_anchorIndex < 0)
        return;
    const int boundary = boundaryAt(document, point);
    if (boundary < 0)
        return;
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
