#pragma once

#include "viewer/pdfview/TileCache.h"

#include <QList>
#include <QSizeF>
#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QPdfDocument;

namespace skyrell {

// Renders tiles on one worker thread that lives as long as the renderer, for
// every document it is given. The queue is replaced as the view moves, so a
// fast scroll or zoom never leaves a backlog of pieces nobody looks at any more.
class TileRenderer : public QObject {
    Q_OBJECT
public:
    explicit TileRenderer(QObject *parent = nullptr);
    ~TileRenderer() override;

    // Pages up to this many device pixels render whole; larger ones in square tiles.
    static constexpr qint64 WholePageLimit = 4096ll * 1024;
    static constexpr int TileSize = 1024;
    static int tileSizeFor(QSize level);
    // The tile's rectangle in device pixels of its level.
    static QRect tileRect(const TileKey &key);

    // Renders from `document` from now on and forgets the tiles asked for
    // before. A render in progress keeps its document alive until it is done,
    // so the caller may let go of the old one at once.
    void setDocument(std::shared_ptr<QPdfDocument> document);
    // Replaces the waiting tiles with `wanted` (most urgent first). A tile
    // being rendered is not asked for again.
    void setWanted(const QList<TileKey> &wanted);
    bool isIdle() const;
    // Tiles rendered from now on come out in night mode's colours (or not).
    void setNightMode(bool on);
    // Reads the size of every page of the document while no tile is wanted;
    // pageSizesRead() brings them.
    void readPageSizes(int pageCount);

    // Renders one tile of a page on the calling thread: opaque (white under the
    // page, or night mode's colours) or null when the page cannot be rendered.
    static QImage render(QPdfDocument &document, const TileKey &key, bool night = false);

signals:
    // `image` is opaque (white under the page) or null when the page could not
    // be rendered; `night` tells whether it is in night mode's colours.
    void tileRendered(const skyrell::TileKey &key, const QImage &image, bool night);
    // The point sizes of all pages of the current document, as asked for by readPageSizes().
    void pageSizesRead(const QList<QSizeF> &sizes);

private:
    void work();
    void deliver(quint64 generation, const TileKey &key, const QImage &image, bool night);
    void deliverSizes(quint64 generation, const QList<QSizeF> &sizes);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::shared_ptr<QPdfDocument> m_document;
    quint64 m_generation = 0;
    QList<TileKey> m_waiting;
    std::optional<TileKey> m_busy;
    quint64 m_busyGeneration = 0;
    QList<QSizeF> m_sizes;
    int m_sizesRead = 0;
    int m_sizesWanted = 0;
    bool m_night = false;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once everything above is set up
};

} // namespace skyrell
