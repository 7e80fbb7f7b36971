#pragma once

#include "TileCache.h"

#include <QHash>
#include <QList>
#include <QObject>

class QPdfDocument;
class QPdfPageRenderer;

namespace skyrell {

// Renders tiles of one document on the renderer's worker thread. The queue is
// replaced as the view moves, so a fast scroll or zoom never leaves a backlog
// of pieces nobody looks at any more.
class TileRenderer : public QObject {
    Q_OBJECT
public:
    TileRenderer(QPdfDocument *document, QObject *parent = nullptr);
    ~TileRenderer() override;

    // Pages up to this many device pixels render whole; larger ones in square tiles.
    static constexpr qint64 WholePageLimit = 4096ll * 1024;
    static constexpr int TileSize = 1024;
    static int tileSizeFor(QSize level);
    // The tile's rectangle in device pixels of its level.
    static QRect tileRect(const TileKey &key);

    // Replaces the waiting tiles with `wanted` (most urgent first). Tiles
    // already being rendered are not asked for again.
    void setWanted(const QList<TileKey> &wanted);
    bool isIdle() const { return m_inFlight.isEmpty() && m_waiting.isEmpty(); }

signals:
    // `image` is opaque (white under the page) or null when the page could not be rendered.
    void tileRendered(const skyrell::TileKey &key, const QImage &image);

private:
    void pump();
    void onPageRendered(int page, QSize imageSize, const QImage &image, quint64 requestId);

    static constexpr int MaxInFlight = 2;

    QPdfPageRenderer *m_renderer;
    QList<TileKey> m_waiting;
    QHash<quint64, TileKey> m_inFlight;
};

} // namespace skyrell
