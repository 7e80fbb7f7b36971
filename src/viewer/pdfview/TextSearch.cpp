/*
 * Searches a PDF in short slices run by a timer, so that other events are handled in between. A
 * search visits each page once, counting down the pages left, and turns the text matches of a page
 * into rectangles. The hits stay sorted by page although the search may begin mid-document, and
 * both the lookup by page and the insertion depend on that order.
 */
#include "viewer/pdfview/TextSearch.h"

#include <QElapsedTimer>
#include <QPdfDocument>
#include <QPdfSelection>

#include <algorithm>

namespace skyrell {

namespace {
// Time spent searching per turn of the event loop; short enough to keep scrolling smooth.
constexpr int SliceMs = 12;
}

TextSearch::TextSearch(QObject *parent) : QObject(parent)
{
    // A zero interval fires whenever the event loop has no other events waiting.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TextSearch::searchSomePages);
}

void TextSearch::setDocument(QPdfDocument *document)
{
    clear();
    m_document = document;
}

void TextSearch::clear()
{
    m_timer.stop();
    m_text.clear();
    const bool hadHits = !m_hits.isEmpty();
    m_hits.clear();
    m_pagesLeft = 0;
    // Emitted once the list is empty, so a receiver reading hits() sees no old ones.
    if (hadHits)
        emit cleared();
}

void TextSearch::pause()
{
    m_timer.stop();
}

void TextSearch::resume()
{
    // pause() leaves the page counters alone, so the search goes on where it stopped. A finished
    // or cleared one has none left and stays stopped.
    if (m_pagesLeft > 0)
        m_timer.start();
}

void TextSearch::start(const QString &text, int startPage, TextMatch::Mode mode)
{
    clear();
    if (text.trimmed().isEmpty() || !m_document || m_document->pageCount() <= 0)
        return;
    m_text = text;
    m_mode = mode;
    m_pagesLeft = m_document->pageCount();
    m_nextPage = std::clamp(startPage, 0, m_pagesLeft - 1);
    m_timer.start();
}

std::pair<qsizetype, qsizetype> TextSearch::hitsOnPage(int page) const
{
    // For a page without hits both ends are equal and mark the place where its hits would go.
    const auto [from, to] = std::equal_range(m_hits.cbegin(), m_hits.cend(), SearchHit{page, {}},
                                             [](const SearchHit &a, const SearchHit &b) { return a.page < b.page; });
    return {from - m_hits.cbegin(), to - m_hits.cbegin()};
}

void TextSearch::searchSomePages()
{
    // The QPointer turns null if the document is destroyed during a search.
    if (!m_document || m_document->pageCount() <= 0) {
        m_timer.stop();
        m_pagesLeft = 0;
        emit finished();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    // The time is checked between pages only, so one slow page can overrun the slice.
    while (m_pagesLeft > 0 && slice.elapsed() < SliceMs) {
        const int page = m_nextPage;
        // From page 7 of 10 the order is 7, 8, 9, 0 and on to 6.
        m_nextPage = (m_nextPage + 1) % m_document->pageCount();
        --m_pagesLeft;
        QList<SearchHit> found = searchPage(page);
        if (found.isEmpty())
            continue;
        const int first = int(hitsOnPage(page).first);
        // Room is made with blank hits first, then the found ones are moved in, so later hits
        // shift only once.
        m_hits.insert(first, found.size(), SearchHit{});
        std::move(found.begin(), found.end(), m_hits.begin() + first);
        emit hitsInserted(first, int(found.size()));
    }
    if (m_pagesLeft == 0) {
        m_timer.stop();
        emit finished();
    }
}

QList<SearchHit> TextSearch::searchPage(int page) const
{
    QList<SearchHit> found;
    const QString pageText = m_document->getAllText(page).text();
    for (const TextMatch::Range &range : TextMatch::find(pageText, m_text, m_mode)) {
        const QPdfSelection selection = m_document->getSelectionAtIndex(page, range.start, range.length);
        SearchHit hit{page, {}};
        for (const QPolygonF &polygon : selection.bounds())
            hit.rects.append(polygon.boundingRect());
        // Gives a hit without polygons one rectangle, so `rects` is never empty.
        if (hit.rects.isEmpty())
            hit.rects.append(selection.boundingRectangle());
        found.append(hit);
    }
    return found;
}

} // namespace skyrell
