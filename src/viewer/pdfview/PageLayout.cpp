/*
 * Computes the pixel rectangles of all pages in one centred column and answers questions about
 * them. Each setter stores its value and runs relayout(), which rebuilds the rectangles and the
 * content size that the lookups and pageToContent() rely on. The page lookups use those
 * rectangles, while the two fit functions work from point sizes and so do not depend on the
 * current zoom. Page numbers start at 0, and the accessors that take one expect it to be in range.
 */
#include "viewer/pdfview/PageLayout.h"

#include <algorithm>
#include <cmath>

namespace skyrell {

void PageLayout::setPageSizes(QList<QSizeF> pointSizes)
{
    // A page without a usable size still needs a slot; give it A4.
    for (QSizeF &size : pointSizes) {
        // Written as negated comparisons so that a NaN size is caught too.
        if (!(size.width() > 0) || !(size.height() > 0))
            size = QSizeF(595, 842);
    }
    m_pointSizes = std::move(pointSizes);
    relayout();
}

void PageLayout::setZoom(qreal zoom)
{
    m_zoom = zoom;
    relayout();
}

void PageLayout::setQuarterTurns(int turns)
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 3,
    // and 5 becomes 1.
    m_turns = ((turns % 4) + 4) % 4;
    relayout();
}

QSizeF PageLayout::displayedPointSize(int page) const
{
    const QSizeF size = m_pointSizes.at(page);
    return m_turns % 2 ? size.transposed() : size;
}

void PageLayout::relayout()
{
    m_rects.clear();
    m_rects.reserve(m_pointSizes.size());
    const qreal scale = pixelsPerPoint();
    int widest = 0;
    for (int page = 0; page < pageCount(); ++page) {
        const QSizeF size = displayedPointSize(page) * scale;
        // At least one pixel each way, so that a tiny zoom still leaves every page a rectangle
        // that is not empty.
        const QSize pixels(std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height()))));
        widest = std::max(widest, pixels.width());
        m_rects.append(QRect(QPoint(), pixels));
    }
    // A second pass, since centring a page needs the widest width of all.
    int y = Margin;
    for (QRect &rect : m_rects) {
        rect.moveTopLeft(QPoint(Margin + (widest - rect.width()) / 2, y));
        y += rect.height() + PageGap;
    }
    // The loop leaves one gap after the last page, which is swapped for the margin. A single page
    // of 595 by 842 points at zoom 1 takes 793 by 1123 pixels, and the content 817 by 1147.
    m_contentSize = m_rects.isEmpty() ? QSize() : QSize(widest + 2 * Margin, y - PageGap + Margin);
}

int PageLayout::pageAt(QPoint contentPos) const
{
    const int page = pageAtY(contentPos.y());
    return page >= 0 && m_rects.at(page).contains(contentPos) ? page : -1;
}

int PageLayout::pageAtY(int y) const
{
    if (m_rects.isEmpty())
        return -1;
    // First page whose bottom (plus half a gap) is at or below y.
    const auto it = std::lower_bound(m_rects.cbegin(), m_rects.cend(), y, [](const QRect &rect, int row) {
        return rect.bottom() + PageGap / 2 < row;
    });
    // The search relies on page bottoms rising down the column. With a first page at rows 12 to
    // 1134, row 1140 still belongs to it and row 1141 to the next page; rows below the last page
    // give the last page.
    return it == m_rects.cend() ? pageCount() - 1 : int(it - m_rects.cbegin());
}

int PageLayout::mostVisiblePage(const QRect &contentRect) const
{
    const int first = pageAtY(contentRect.top());
    if (first < 0)
        return -1;
    int best = first;
    qint64 bestArea = -1;
    for (int page = first; page < pageCount() && m_rects.at(page).top() <= contentRect.bottom(); ++page) {
        const QRect visible = m_rects.at(page).intersected(contentRect);
        // Multiplied in 64 bits, as the area of a large view could overflow an int.
        const qint64 area = visible.isEmpty() ? 0 : qint64(visible.width()) * visible.height();
        // Strictly greater, so the earlier page keeps a tie.
        if (area > bestArea) {
            best = page;
            bestArea = area;
        }
    }
    return best;
}

QTransform PageLayout::pageToContent(int page) const
{
    const qreal w = m_pointSizes.at(page).width();
    const qreal h = m_pointSizes.at(page).height();
    QTransform rotation;
    // Each matrix turns the page about its origin and shifts it back to start at 0,0. For one turn
    // a point x, y goes to h - y, x, so the top left corner ends at the top right.
    switch (m_turns) {
    case 1: rotation = QTransform(0, 1, -1, 0, h, 0); break;
    case 2: rotation = QTransform(-1, 0, 0, -1, w, h); break;
    case 3: rotation = QTransform(0, -1, 1, 0, 0, w); break;
    default: break;
    }
    const QRect rect = m_rects.at(page);
    const QSizeF shown = displayedPointSize(page);
    // Scale to the rounded page rectangle so that page edges land on whole pixels.
    const QTransform scale = QTransform::fromScale(rect.width() / shown.width(), rect.height() / shown.height());
    // QTransform products apply from left to right: turn, scale, then move to the page's place.
    return rotation * scale * QTransform::fromTranslate(rect.x(), rect.y());
}

qreal PageLayout::zoomToFitWidth(int availableWidth) const
{
    qreal widest = 0;
    for (int page = 0; page < pageCount(); ++page)
        widest = std::max(widest, displayedPointSize(page).width());
    if (widest <= 0)
        return 1.0;
    // With a widest page of 595 points, 1214 pixels less the margins leave 1190, which gives zoom
    // 1.5.
    return (availableWidth - 2 * Margin) / (widest * 96.0 / 72.0);
}

qreal PageLayout::zoomToFitPage(int page, QSize available) const
{
    if (page < 0 || page >= pageCount())
        return 1.0;
    const QSizeF size = displayedPointSize(page) * (96.0 / 72.0);
    // The tighter direction decides, so the whole page fits.
    return std::min((available.width() - 2 * Margin) / size.width(),
                    (available.height() - 2 * Margin) / size.height());
}

} // namespace skyrell
