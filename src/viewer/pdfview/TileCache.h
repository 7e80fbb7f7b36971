#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <functional>
#include <list>

namespace skyrell {

// One rendered piece of a page: `level` is the whole page's size in device
// pixels at the zoom it was rendered for, `index` the tile's column and row.
struct TileKey {
    int page = 0;
    QSize level;
    QPoint index;

    friend bool operator==(const TileKey &, const TileKey &) = default;
};

size_t qHash(const TileKey &key, size_t seed = 0) noexcept;

// Rendered tiles, least recently used first out, bounded by their bytes.
class TileCache {
public:
    explicit TileCache(qint64 byteLimit = 128ll * 1024 * 1024) : m_limit(byteLimit) {}

    void setByteLimit(qint64 bytes);
    qint64 byteLimit() const { return m_limit; }
    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_index.size()); }

    // Stores a tile; `pageArea` is the part of the page it shows, in 0..1 of the page's size.
    void insert(const TileKey &key, const QImage &image, const QRectF &pageArea);
    // The tile, marked as just used; a null image when absent.
    QImage take(const TileKey &key);
    bool contains(const TileKey &key) const { return m_index.contains(key); }
    void clear();

    // Changes every cached tile in place (night mode's colours, say).
    void transformAll(const std::function<void(QImage &)> &transform);

    // Every cached tile of a page, for drawing a stand-in while the current zoom renders.
    void forEachOfPage(int page, const std::function<void(const TileKey &, const QImage &, const QRectF &)> &visit) const;

private:
    struct Entry {
        TileKey key;
        QImage image;
        QRectF pageArea;
    };
    void evict();

    std::list<Entry> m_entries; // most recently used first
    QHash<TileKey, std::list<Entry>::iterator> m_index;
    qint64 m_limit;
    qint64 m_bytes = 0;
};

} // namespace skyrell
