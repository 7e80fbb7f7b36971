#include "viewer/pdfview/PdfCanvas.h"

#include "viewer/pdfview/NightFilter.h"
#include "viewer/pdfview/TextSearch.h"
#include "viewer/pdfview/TileRenderer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace skyrell {

namespace {

constexpr std::array ZoomSteps{0.1, 0.125, 0.25, 0.333, 0.5, 0.667, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75,
                               2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0, 16.0};
constexpr int LineStep = 40;

const QColor PaperShadow(0, 0, 0, 50);
const QColor DayBackground(0xd5, 0xd8, 0xdc);
const QColor NightBackground(0x1f, 0x20, 0x22);
const QColor HitColor(0xff, 0xe8, 0x3b);
const QColor CurrentHitColor(0xff, 0x96, 0x32);

} // namespace

PdfCanvas::PdfCanvas(QWidget *parent) : QAbstractScrollArea(parent), m_renderer(new TileRenderer(this))
{
    connect(m_renderer, &TileRenderer::tileRendered, this, &PdfCanvas::onTileRendered);
    connect(m_renderer, &TileRenderer::pageSizesRead, this, &PdfCanvas::onPageSizesRead);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Always on, so fitting the width cannot make the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(LineStep);
    horizontalScrollBar()->setSingleStep(LineStep);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

PdfCanvas::~PdfCanvas()
{
    // The render thread stops before the document and the cache go.
    delete m_renderer;
}

void PdfCanvas::setDocument(std::shared_ptr<QPdfDocument> document, QList<QSizeF> pageSizes)
{
    m_renderer->setDocument(document);
    m_cache.clear();
    m_failedPages.clear();
    m_currentHit = -1;
    m_document = std::move(document);

    const int count = m_document ? m_document->pageCount() : 0;
    if (!m_document) {
        pageSizes.clear();
    } else if (pageSizes.size() < count) {
        // Pages whose size is not known yet take the first page's until the
        // render thread has read them all, after the first tiles.
        if (pageSizes.isEmpty())
            pageSizes.append(m_document->pagePointSize(0));
        const QSizeF first = pageSizes.first();
        pageSizes.resize(count, first);
        m_renderer->readPageSizes(count);
    }
    pageSizes.resize(count);
    m_layout.setPageSizes(std::move(pageSizes));
    m_layout.setQuarterTurns(0);
    if (m_zoomMode != ZoomMode::Custom)
        applyFitZoom();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    m_currentPage = -1;
    updateCurrentPage();
    emit rotationChanged(0);
    viewport()->update();
}

bool PdfCanvas::pageShown(int page) const
{
    if (page < 0 || page >= pageCount())
        return false;
    if (m_failedPages.contains(page))
        return true;
    bool found = false;
    const QSize level = levelFor(page);
    m_cache.forEachOfPage(page, [&](const TileKey &key, const QImage &, const QRectF &) { found |= key.level == level; });
    return found;
}

void PdfCanvas::renderAhead()
{
    requestTiles(visibleContentRect());
}

bool PdfCanvas::isRendering() const
{
    return m_document && !m_renderer->isIdle();
}

// ---- geometry -------------------------------------------------------------

QPoint PdfCanvas::contentOffset() const
{
    const QSize content = m_layout.contentSize();
    const int x = content.width() < viewport()->width() ? (viewport()->width() - content.width()) / 2
                                                         : -horizontalScrollBar()->value();
    return {x, -verticalScrollBar()->value()};
}

QRect PdfCanvas::visibleContentRect() const
{
    return viewport()->rect().translated(-contentOffset());
}

QPointF PdfCanvas::viewportToPage(int page, QPoint viewportPos) const
{
    return m_layout.pageToContent(page).inverted().map(QPointF(viewportPos - contentOffset()));
}

QPoint PdfCanvas::pageToViewport(int page, QPointF pagePos) const
{
    return m_layout.pageToContent(page).map(pagePos).toPoint() + contentOffset();
}

int PdfCanvas::pageAt(QPoint viewportPos) const
{
    return pageCount() ? m_layout.pageAt(viewportPos - contentOffset()) : -1;
}

QSize PdfCanvas::levelFor(int page) const
{
    QSize size = m_layout.pageRect(page).size();
    if (m_layout.quarterTurns() % 2)
        size.transpose();
    const qreal ratio = devicePixelRatioF();
    return QSize(std::max(1, int(std::lround(size.width() * ratio))), std::max(1, int(std::lround(size.height() * ratio))));
}

QList<TileKey> PdfCanvas::tilesIntersecting(int page, const QRect &contentRect) const
{
    const QRect area = contentRect.intersected(m_layout.pageRect(page));
    if (area.isEmpty())
        return {};
    const QSize level = levelFor(page);
    const QSizeF points = m_layout.pagePointSize(page);
    // Content pixels -> unrotated page points -> device pixels of the level.
    const QRectF inPoints = m_layout.pageToContent(page).inverted().mapRect(QRectF(area));
    const qreal sx = level.width() / points.width();
    const qreal sy = level.height() / points.height();
    const int tileSize = TileRenderer::tileSizeFor(level);
    const int maxColumn = (level.width() - 1) / tileSize;
    const int maxRow = (level.height() - 1) / tileSize;
    const int firstColumn = std::clamp(int(std::floor(inPoints.left() * sx)) / tileSize, 0, maxColumn);
    const int lastColumn = std::clamp(int(std::ceil(inPoints.right() * sx) - 1) / tileSize, 0, maxColumn);
    const int firstRow = std::clamp(int(std::floor(inPoints.top() * sy)) / tileSize, 0, maxRow);
    const int lastRow = std::clamp(int(std::ceil(inPoints.bottom() * sy) - 1) / tileSize, 0, maxRow);

    QList<TileKey> keys;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            keys.append(TileKey{page, level, QPoint(column, row)});
    return keys;
}

// ---- painting --------------------------------------------------------------

void PdfCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QColor background = m_nightMode ? NightBackground : DayBackground;
    if (pageCount() == 0) {
        painter.fillRect(event->rect(), background);
        return;
    }

    // The render thread starts on what is missing while this thread paints.
    requestTiles(visibleContentRect());
    // Only what was exposed: a scroll step repaints the strip it uncovered.
    const QPoint offset = contentOffset();
    const QRect exposed = event->rect().translated(-offset);
    QList<int> pages;
    QRegion around = event->region();
    for (int page = m_layout.pageAtY(exposed.top()); page >= 0 && page < pageCount(); ++page) {
        if (m_layout.pageRect(page).top() > exposed.bottom())
            break;
        if (m_layout.pageRect(page).intersects(exposed)) {
            pages.append(page);
            around -= m_layout.pageRect(page).translated(offset);
        }
    }
    // The background goes only where no page is; the paper covers the rest.
    for (const QRect &rect : around)
        painter.fillRect(rect, background);
    for (int page : pages)
        paintPage(painter, page, exposed);
    emit painted();
}

void PdfCanvas::paintPage(QPainter &painter, int page, const QRect &exposed)
{
    const QPoint offset = contentOffset();
    const QRect onScreen = m_layout.pageRect(page).translated(offset);
    const QRect area = onScreen.intersected(exposed.translated(offset));
    // The shadow shows only as a strip right and below the page.
    painter.fillRect(QRect(onScreen.right() + 1, onScreen.top() + 2, 1, onScreen.height()), PaperShadow);
    painter.fillRect(QRect(onScreen.left() + 1, onScreen.bottom() + 1, onScreen.width() - 1, 2), PaperShadow);

    // Current tiles are copied pixel for pixel (upright pages); paper and
    // stand-ins go only where they leave a gap.
    const bool upright = m_layout.quarterTurns() == 0;
    const qreal ratio = devicePixelRatioF();
    const QPoint origin(int(std::lround(onScreen.x() * ratio)), int(std::lround(onScreen.y() * ratio)));
    struct Piece {
        QImage image;
        QRect device;
    };
    QList<Piece> pieces;
    QRegion gap(area);
    if (upright) {
        // A fractional ratio makes tile edges fall inside logical pixels; those stay in the gap.
        const int inset = ratio == std::floor(ratio) ? 0 : 1;
        for (const TileKey &key : tilesIntersecting(page, exposed)) {
            QImage image = m_cache.take(key);
            if (image.isNull())
                continue;
            const QRect device = TileRenderer::tileRect(key).translated(origin);
            gap -= QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio)
                       .toAlignedRect()
                       .adjusted(inset, inset, -inset, -inset);
            pieces.append({std::move(image), device});
        }
    }
    const QTransform toScreen = m_layout.pageToContent(page) * QTransform::fromTranslate(offset.x(), offset.y());
    if (!gap.isEmpty()) {
        painter.save();
        painter.setClipRegion(gap, Qt::IntersectClip);
        // Paper shows until the page is rendered; at night it is dark like the pages will be.
        painter.fillRect(onScreen, m_nightMode ? Qt::black : Qt::white);
        if (upright) {
            paintStandIns(painter, page, onScreen, gap);
        } else {
            painter.setTransform(toScreen);
            paintTurnedStandIns(painter, page);
        }
        painter.restore();
    }
    if (!pieces.isEmpty()) {
        painter.save();
        painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        for (const Piece &piece : pieces)
            painter.drawImage(piece.device.topLeft(), piece.image);
        painter.restore();
    }
    painter.save();
    painter.setClipRect(area);
    painter.setTransform(toScreen);
    paintHits(painter, page);
    if (m_overlay)
        m_overlay(painter, page);
    painter.restore();

    if (m_failedPages.contains(page)) {
        painter.save();
        painter.setPen(m_nightMode ? QColor(0xbb, 0xbb, 0xbb) : QColor(0x60, 0x60, 0x60));
        painter.drawText(onScreen.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         tr("This page could not be displayed."));
        painter.restore();
    }
}

QList<PdfCanvas::StandIn> PdfCanvas::standInsOf(int page, bool includeCurrent) const
{
    const QSize level = levelFor(page);
    QList<StandIn> standIns;
    m_cache.forEachOfPage(page, [&](const TileKey &key, const QImage &image, const QRectF &area) {
        if (includeCurrent || key.level != level)
            standIns.append({std::abs(std::log(qreal(key.level.width()) / level.width())), image, area});
    });
    // Nearest in size first.
    std::sort(standIns.begin(), standIns.end(), [](const StandIn &a, const StandIn &b) { return a.distance < b.distance; });
    return standIns;
}

void PdfCanvas::paintStandIns(QPainter &painter, int page, const QRect &onScreen, QRegion open)
{
    // Pieces rendered for another zoom stand in until the current ones arrive,
    // the nearest in size first, each only where nearer ones left the gap
    // open: far into a zoom the pieces of every zoom on the way are cached,
    // and drawing them all over each other held a paint up 20 ms.
    // Unsmoothed: they show for a moment only.
    for (const StandIn &standIn : standInsOf(page, false)) {
        if (open.isEmpty())
            break;
        const QRectF target(onScreen.x() + standIn.area.x() * onScreen.width(),
                            onScreen.y() + standIn.area.y() * onScreen.height(), standIn.area.width() * onScreen.width(),
                            standIn.area.height() * onScreen.height());
        const QRegion shown = open & target.toAlignedRect();
        if (shown.isEmpty())
            continue;
        // Part by part, each a plain scaled copy.
        const qreal sx = standIn.image.width() / target.width();
        const qreal sy = standIn.image.height() / target.height();
        for (const QRect &rect : shown) {
            const QRectF part = QRectF(rect) & target;
            painter.drawImage(part, standIn.image,
                              QRectF((part.x() - target.x()) * sx, (part.y() - target.y()) * sy, part.width() * sx,
                                     part.height() * sy));
        }
        // The pixels it covers wholly need nothing farther.
        open -= QRect(QPoint(int(std::ceil(target.left())), int(std::ceil(target.top()))),
                      QPoint(int(std::floor(target.right())) - 1, int(std::floor(target.bottom())) - 1));
    }
}

void PdfCanvas::paintTurnedStandIns(QPainter &painter, int page)
{
    // Turned pages have no tiles copied pixel for pixel: all their pieces are
    // drawn through the page's transform, the nearest in size last, on top.
    const QSizeF points = m_layout.pagePointSize(page);
    const QList<StandIn> standIns = standInsOf(page, true);
    // A whole page covers everything farther than it.
    qsizetype first = standIns.size() - 1;
    for (qsizetype i = 0; i < standIns.size(); ++i) {
        if (standIns.at(i).area == QRectF(0, 0, 1, 1)) {
            first = i;
            break;
        }
    }
    const QRectF gap = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(QPointF(), points);
    for (qsizetype i = first; i >= 0; --i) {
        const StandIn &standIn = standIns.at(i);
        const QRectF target(standIn.area.x() * points.width(), standIn.area.y() * points.height(),
                            standIn.area.width() * points.width(), standIn.area.height() * points.height());
        if (target.intersects(gap))
            painter.drawImage(target, standIn.image);
    }
}

void PdfCanvas::paintHits(QPainter &painter, int page)
{
    if (!m_search)
        return;
    const auto [from, to] = m_search->hitsOnPage(page);
    // Multiplying keeps dark text readable under the marker on white paper.
    painter.setCompositionMode(m_nightMode ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Multiply);
    for (qsizetype i = from; i < to; ++i) {
        QColor color = i == m_currentHit ? CurrentHitColor : HitColor;
        if (m_nightMode)
            color.setAlpha(110);
        for (const QRectF &rect : m_search->hits().at(i).rects)
            painter.fillRect(rect.adjusted(-0.5, -0.5, 0.5, 0.5), color);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PdfCanvas::requestTiles(const QRect &visible)
{
    if (!m_document)
        return;
    // What is on screen first, the page that shows most of itself ahead of the
    // others, then half a screen above and a screen below, so plain scrolling finds pages ready.
    const QRect ahead = visible.adjusted(0, -visible.height() / 2, 0, visible.height());
    QList<TileKey> wanted;
    for (const QRect &area : {visible, ahead}) {
        QList<std::pair<qint64, int>> pages; // shown area, page
        for (int page = m_layout.pageAtY(area.top()); page >= 0 && page < pageCount(); ++page) {
            if (m_layout.pageRect(page).top() > area.bottom())
                break;
            const QRect shown = m_layout.pageRect(page).intersected(area);
            if (!m_failedPages.contains(page) && !shown.isEmpty())
                pages.append({qint64(shown.width()) * shown.height(), page});
        }
        if (area == visible)
            std::stable_sort(pages.begin(), pages.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[shownArea, page] : pages) {
            for (const TileKey &key : tilesIntersecting(page, area)) {
                if (!m_cache.contains(key) && !wanted.contains(key))
                    wanted.append(key);
            }
        }
    }
    m_renderer->setWanted(wanted);
}

void PdfCanvas::onTileRendered(const TileKey &key, const QImage &image, bool night)
{
    if (image.isNull()) {
        // A damaged page: show a note instead of an empty or garbled sheet, and stop asking.
        m_failedPages.insert(key.page);
    } else {
        const QSizeF level(key.level);
        const QRect tile = TileRenderer::tileRect(key);
        QImage shown = image;
        // Rendered just before night mode was switched: the render thread colours all later ones.
        if (night != m_nightMode)
            NightFilter::apply(shown);
        m_cache.insert(key, shown,
                       QRectF(tile.x() / level.width(), tile.y() / level.height(), tile.width() / level.width(),
                              tile.height() / level.height()));
    }
    if (key.page < pageCount())
        viewport()->update(m_layout.pageRect(key.page).translated(contentOffset()).adjusted(0, 0, 1, 2));
    emit tileRendered(key.page);
}

void PdfCanvas::onPageSizesRead(const QList<QSizeF> &sizes)
{
    if (sizes.size() != pageCount())
        return;
    bool same = true;
    for (int page = 0; page < pageCount() && same; ++page)
        same = sizes.at(page) == m_layout.pagePointSize(page);
    if (same)
        return;
    // The page at the top stays where it is; the pages' rectangles change size and place.
    relayoutKeeping(QPoint(0, 0), [&] { m_layout.setPageSizes(sizes); });
    applyFitZoom();
}

QList<int> PdfCanvas::visiblePages() const
{
    QList<int> pages;
    const QRect visible = visibleContentRect();
    for (int page = m_layout.pageAtY(visible.top()); page >= 0 && page < pageCount(); ++page) {
        if (m_layout.pageRect(page).top() > visible.bottom())
            break;
        if (m_layout.pageRect(page).intersects(visible))
            pages.append(page);
    }
    return pages;
}

// ---- navigation ------------------------------------------------------------

void PdfCanvas::updateScrollBars()
{
    const QSize content = m_layout.contentSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    int bottom = content.height() - view.height();
    // A page fitted whole is shown from its top edge, the last ones too, however short they are.
    if (m_zoomMode == ZoomMode::FitPage && pageCount() > 0)
        bottom = std::max(bottom, m_layout.pageRect(pageCount() - 1).top() - PageLayout::Margin);
    verticalScrollBar()->setRange(0, std::max(0, bottom));
    verticalScrollBar()->setPageStep(view.height());
}

void PdfCanvas::updateCurrentPage()
{
    const int page = pageCount() ? m_layout.mostVisiblePage(visibleContentRect()) : 0;
    if (page != m_currentPage) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

void PdfCanvas::scrollContentTo(QPoint contentPos)
{
    horizontalScrollBar()->setValue(contentPos.x());
    verticalScrollBar()->setValue(contentPos.y());
}

void PdfCanvas::scrollByScreen(int direction)
{
    // A few lines of the last screen stay in sight, so a reader paging down never loses the line being read.
    QScrollBar *vertical = verticalScrollBar();
    const int step = std::max(vertical->pageStep() / 2, vertical->pageStep() - ScreenOverlap);
    vertical->setValue(vertical->value() + direction * step);
}

void PdfCanvas::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    verticalScrollBar()->setValue(m_layout.pageRect(page).top() - PageLayout::Margin);
    // The last pages may not reach the top; the page asked for is still the current one.
    if (m_currentPage != page) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

void PdfCanvas::goToLocation(int page, QPointF location)
{
    if (page < 0 || page >= pageCount())
        return;
    const QPoint target = m_layout.pageToContent(page).map(location).toPoint();
    const QRect pageRect = m_layout.pageRect(page);
    horizontalScrollBar()->setValue(std::min(target.x(), pageRect.left()) - PageLayout::Margin);
    verticalScrollBar()->setValue(std::clamp(target.y(), pageRect.top(), pageRect.bottom()) - PageLayout::Margin);
    if (m_currentPage != page) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

void PdfCanvas::scrollContentsBy(int dx, int dy)
{
    updateCurrentPage();
    // Moves what is on screen and repaints only the strip uncovered; centred
    // content does not move with the horizontal bar, so that case repaints.
    if (m_repaintingAll || (m_layout.contentSize().width() < viewport()->width() && dx != 0))
        viewport()->update();
    else
        viewport()->scroll(dx, dy);
}

// ---- zoom and rotation -----------------------------------------------------

void PdfCanvas::relayoutKeeping(QPoint anchor, const std::function<void()> &change)
{
    if (pageCount() == 0) {
        change();
        return;
    }
    const QPoint before = anchor - contentOffset();
    const int page = m_layout.pageAtY(before.y());
    const QPointF pagePoint = m_layout.pageToContent(page).inverted().map(QPointF(before));
    change();
    // Everything is repainted below; moving the old pixels first would be wasted.
    m_repaintingAll = true;
    updateScrollBars();
    const QPoint after = m_layout.pageToContent(page).map(pagePoint).toPoint();
    scrollContentTo(after - anchor);
    m_repaintingAll = false;
    updateCurrentPage();
    viewport()->update();
}

void PdfCanvas::setZoom(qreal zoom, std::optional<QPoint> anchor)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (m_zoomMode != ZoomMode::Custom) {
        m_zoomMode = ZoomMode::Custom;
        updateScrollBars();
        emit zoomModeChanged(m_zoomMode);
    }
    if (qFuzzyCompare(zoom, m_layout.zoom()))
        return;
    relayoutKeeping(anchor.value_or(viewport()->rect().center()), [&] { m_layout.setZoom(zoom); });
    emit zoomChanged(zoom);
}

void PdfCanvas::setZoomMode(ZoomMode mode)
{
    const bool changed = mode != m_zoomMode;
    m_zoomMode = mode;
    if (changed) {
        updateScrollBars();
        emit zoomModeChanged(mode);
    }
    if (mode != ZoomMode::Custom) {
        const int page = m_currentPage;
        applyFitZoom();
        if (mode == ZoomMode::FitPage)
            goToPage(page);
    }
}

void PdfCanvas::applyFitZoom()
{
    if (pageCount() == 0 || m_zoomMode == ZoomMode::Custom)
        return;
    const QSize view = viewport()->size();
    const int page = std::clamp(m_currentPage, 0, pageCount() - 1);
    const qreal fit = m_zoomMode == ZoomMode::FitWidth ? m_layout.zoomToFitWidth(view.width() - 1)
                                                       : m_layout.zoomToFitPage(page, view);
    const qreal zoom = std::clamp(fit, MinZoom, MaxZoom);
    if (qFuzzyCompare(zoom, m_layout.zoom())) {
        updateScrollBars();
        return;
    }
    relayoutKeeping(QPoint(view.width() / 2, 0), [&] { m_layout.setZoom(zoom); });
    emit zoomChanged(zoom);
}

void PdfCanvas::zoomIn()
{
    const qreal current = zoom();
    const auto next = std::find_if(ZoomSteps.cbegin(), ZoomSteps.cend(), [current](qreal step) { return step > current * 1.001; });
    setZoom(next == ZoomSteps.cend() ? MaxZoom : *next);
}

void PdfCanvas::zoomOut()
{
    const qreal current = zoom();
    const auto previous = std::find_if(ZoomSteps.crbegin(), ZoomSteps.crend(), [current](qreal step) { return step < current / 1.001; });
    setZoom(previous == ZoomSteps.crend() ? MinZoom : *previous);
}

void PdfCanvas::rotateClockwise()
{
    relayoutKeeping(viewport()->rect().center(), [this] { m_layout.setQuarterTurns(m_layout.quarterTurns() + 1); });
    applyFitZoom();
    emit rotationChanged(m_layout.quarterTurns());
}

void PdfCanvas::rotateCounterClockwise()
{
    relayoutKeeping(viewport()->rect().center(), [this] { m_layout.setQuarterTurns(m_layout.quarterTurns() + 3); });
    applyFitZoom();
    emit rotationChanged(m_layout.quarterTurns());
}

void PdfCanvas::setNightMode(bool on)
{
    if (on == m_nightMode)
        return;
    m_nightMode = on;
    m_renderer->setNightMode(on);
    // The filter is its own inverse, so the tiles on screen change over at
    // once without a new render. The others (pages out of sight, other zooms)
    // would make the switch wait on up to the whole cache; they are let go
    // and rendered anew in the new colours when wanted.
    QSet<TileKey> onScreen;
    const QRect visible = visibleContentRect();
    for (int page : visiblePages()) {
        for (const TileKey &key : tilesIntersecting(page, visible))
            onScreen.insert(key);
    }
    m_cache.removeIf([&](const TileKey &key) { return !onScreen.contains(key); });
    m_cache.transformAll([](QImage &image) { NightFilter::apply(image); });
    viewport()->update();
}

// ---- search ---------------------------------------------------------------

void PdfCanvas::setSearch(TextSearch *search)
{
    if (m_search)
        disconnect(m_search, nullptr, this, nullptr);
    m_search = search;
    m_currentHit = -1;
    if (search) {
        connect(search, &TextSearch::hitsInserted, viewport(), qOverload<>(&QWidget::update));
        connect(search, &TextSearch::cleared, viewport(), qOverload<>(&QWidget::update));
    }
    viewport()->update();
}

void PdfCanvas::setCurrentHit(int index)
{
    m_currentHit = index;
    viewport()->update();
    if (!m_search || index < 0 || index >= m_search->hits().size())
        return;
    const SearchHit &hit = m_search->hits().at(index);
    if (hit.page < 0 || hit.page >= pageCount())
        return;
    QRectF bounds;
    for (const QRectF &rect : hit.rects)
        bounds |= rect;
    const QRect inContent = m_layout.pageToContent(hit.page).mapRect(bounds).toAlignedRect();
    const QRect visible = visibleContentRect().adjusted(0, 0, 0, 0);
    if (!visible.contains(inContent)) {
        const QPoint centre = inContent.center();
        scrollContentTo(QPoint(centre.x() - viewport()->width() / 2, centre.y() - viewport()->height() / 2));
    }
}

// ---- events ----------------------------------------------------------------

void PdfCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    applyFitZoom();
    updateCurrentPage();
}

void PdfCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0)
            setZoom(zoom() * std::pow(1.2, delta / 120.0), event->position().toPoint());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PdfCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown: ctrl ? goToPage(m_currentPage + 1) : scrollByScreen(1); break;
    case Qt::Key_PageUp: ctrl ? goToPage(m_currentPage - 1) : scrollByScreen(-1); break;
    case Qt::Key_Home: goToPage(0); break;
    case Qt::Key_End: goToPage(pageCount() - 1); break;
    case Qt::Key_Space: scrollByScreen(event->modifiers() & Qt::ShiftModifier ? -1 : 1); break;
    default:
        // Arrow keys scroll by a line.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace skyrell
