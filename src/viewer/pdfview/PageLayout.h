#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>
#include <QTransform>

namespace skyrell {

// Where every page of a document sits in one continuous column, for a given
// zoom and rotation. Page geometry is in PDF points with a top-left origin;
// the column ("content") is in logical pixels.
class PageLayout {
public:
    static constexpr int Margin = 12;
    static constexpr int PageGap = 12;

    void setPageSizes(QList<QSizeF> pointSizes);
    void setZoom(qreal zoom);           // 1.0 shows a page at its printed size (96 px per inch)
    void setQuarterTurns(int turns);    // clockwise, 0..3

    qreal zoom() const { return m_zoom; }
    int quarterTurns() const { return m_turns; }
    qreal pixelsPerPoint() const { return m_zoom * 96.0 / 72.0; }

    int pageCount() const { return int(m_pointSizes.size()); }
    QSizeF pagePointSize(int page) const { return m_pointSizes.at(page); }
    // The page's size in points as it appears on screen (width and height swap on a quarter turn).
    QSizeF displayedPointSize(int page) const;

    QRect pageRect(int page) const { return m_rects.at(page); }
    QSize contentSize() const { return m_contentSize; }

    // The page whose rectangle holds the content point, or -1.
    int pageAt(QPoint contentPos) const;
    // The page whose rectangle (extended by half a gap) holds the content row y;
    // clamped to the first and last page.
    int pageAtY(int y) const;
    // The page that shows most of itself within the content rectangle; ties go to the earlier page.
    int mostVisiblePage(const QRect &contentRect) const;

    // Maps unrotated page points of `page` to content pixels.
    QTransform pageToContent(int page) const;

    // The zoom at which the widest page, or `page` as a whole, fits an area.
    qreal zoomToFitWidth(int availableWidth) const;
    qreal zoomToFitPage(int page, QSize available) const;

private:
    void relayout();

    QList<QSizeF> m_pointSizes;
    QList<QRect> m_rects;
    QSize m_contentSize;
    qreal m_zoom = 1.0;
    int m_turns = 0;
};

} // namespace skyrell
