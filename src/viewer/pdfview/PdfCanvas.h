#pragma once

#include "viewer/pdfview/PageLayout.h"
#include "viewer/pdfview/TileCache.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

#include <QPdfDocument>

namespace skyrell {

class TextSearch;
class TileRenderer;

// The scrolling column of pages: renders what is visible, zooms, rotates,
// pans, and shows the hits of a text search.
class PdfCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Custom, FitWidth, FitPage };
    Q_ENUM(ZoomMode)

    static constexpr qreal MinZoom = 0.1;
    static constexpr qreal MaxZoom = 16.0;
    // Page Down and Space scroll by the view's height less this much.
    static constexpr int ScreenOverlap = 40;

    explicit PdfCanvas(QWidget *parent = nullptr);
    ~PdfCanvas() override;

    // Shows a document (nullptr shows nothing). Rotation and scroll position
    // start over; the zoom mode carries on. `pageSizes` (in points) are the
    // pages' sizes as far as known; the rest are read after the first tiles.
    void setDocument(std::shared_ptr<QPdfDocument> document, QList<QSizeF> pageSizes = {});
    QPdfDocument *document() const { return m_document.get(); }
    int pageCount() const { return m_layout.pageCount(); }

    int currentPage() const { return m_currentPage; }
    void goToPage(int page);
    // Scrolls one screen down (1) or up (-1), keeping a strip of the last screen in sight.
    void scrollByScreen(int direction);
    // Scrolls so that a point of a page (in points, top-left origin) is at the top left.
    void goToLocation(int page, QPointF location);

    qreal zoom() const { return m_layout.zoom(); }
    ZoomMode zoomMode() const { return m_zoomMode; }
    // Zooms keeping the page point under `anchor` (viewport pixels) in place;
    // without an anchor, the viewport's centre stays.
    void setZoom(qreal zoom, std::optional<QPoint> anchor = std::nullopt);
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();

    int quarterTurns() const { return m_layout.quarterTurns(); }
    void rotateClockwise();
    void rotateCounterClockwise();

    bool nightMode() const { return m_nightMode; }
    void setNightMode(bool on);

    // Highlights the hits of `search`; `current` is drawn apart and scrolled into view.
    void setSearch(TextSearch *search);
    void setCurrentHit(int index);
    int currentHit() const { return m_currentHit; }

    const PageLayout &layout() const { return m_layout; }
    TileCache &cache() { return m_cache; }
    bool pageFailed(int page) const { return m_failedPages.contains(page); }
    // True once a page has an image at the current zoom (or failed), so it shows properly.
    bool pageShown(int page) const;
    bool isRendering() const;
    // Asks for the tiles of what would show, for a canvas out of sight, so
    // that it paints at once when it comes back.
    void renderAhead();

    // Maps between viewport pixels and page points (top-left origin, unrotated).
    QPointF viewportToPage(int page, QPoint viewportPos) const;
    QPoint pageToViewport(int page, QPointF pagePos) const;
    // The page under a viewport point, or -1 between and beside pages.
    int pageAt(QPoint viewportPos) const;

    // Draws over each page after its text highlights, in page points (the
    // selection, for instance).
    using PageOverlay = std::function<void(QPainter &painter, int page)>;
    void setPageOverlay(PageOverlay overlay) { m_overlay = std::move(overlay); }

signals:
    void currentPageChanged(int page);
    void zoomChanged(qreal zoom);
    void zoomModeChanged(skyrell::PdfCanvas::ZoomMode mode);
    void rotationChanged(int quarterTurns);
    void tileRendered(int page);
    // A paint event is over; connected queued, a slot runs once it is on screen.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint contentOffset() const;
    QRect visibleContentRect() const;
    QSize levelFor(int page) const;
    QList<TileKey> tilesIntersecting(int page, const QRect &contentRect) const;
    void paintPage(QPainter &painter, int page, const QRect &exposed);
    struct StandIn {
        qreal distance; // how far its size is from the current one
        QImage image;
        QRectF area; // in 0..1 of the page
    };
    // A page's cached tiles of other zooms (with `includeCurrent`, all of them), nearest in size first.
    QList<StandIn> standInsOf(int page, bool includeCurrent) const;
    // Draws an upright page's tiles of other zooms, scaled, into the `open` part of the screen.
    void paintStandIns(QPainter &painter, int page, const QRect &onScreen, QRegion open);
    // Draws all tiles of a turned page through the painter's transform.
    void paintTurnedStandIns(QPainter &painter, int page);
    void paintHits(QPainter &painter, int page);
    void requestTiles(const QRect &visible);
    void onTileRendered(const TileKey &key, const QImage &image, bool night);
    // The pages on screen, top to bottom.
    QList<int> visiblePages() const;
    void onPageSizesRead(const QList<QSizeF> &sizes);

    // Applies a layout change while the page point under `anchor` stays put.
    void relayoutKeeping(QPoint anchor, const std::function<void()> &change);
    void updateScrollBars();
    void updateCurrentPage();
    void applyFitZoom();
    void scrollContentTo(QPoint contentPos);

    std::shared_ptr<QPdfDocument> m_document;
    TileRenderer *m_renderer;
    TileCache m_cache;
    PageLayout m_layout;
    QSet<int> m_failedPages;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    bool m_nightMode = false;
    int m_currentPage = 0;
    QPointer<TextSearch> m_search;
    int m_currentHit = -1;
    bool m_repaintingAll = false;
    PageOverlay m_overlay;
};

} // namespace skyrell
