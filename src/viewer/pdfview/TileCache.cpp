/*
 * Keeps rendered tiles in a list ordered by use, with a hash from each key to its place in the
 * list, so finding, promoting and removing a tile need no search. The hash can hold list iterators
 * because std::list keeps them valid while other nodes come and go. List, hash and byte count have
 * to change together, and both insert() and setByteLimit() end in evict(), which drops tiles from
 * the back.
 */
#include "viewer/pdfview/TileCache.h"

namespace skyrell {

size_t qHash(const TileKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.page, key.level.width(), key.level.height(), key.index.x(), key.index.y());
}

void TileCache::setByteLimit(qint64 bytes)
{
    m_limit = bytes;
    evict();
}

void TileCache::insert(const TileKey &key, const QImage &image, const QRectF &pageArea)
{
    if (const auto it = m_index.constFind(key); it != m_index.cend()) {
        m_bytes -= (*it)->image.sizeInBytes();
        m_entries.erase(*it);
    }
    m_entries.push_front(Entry{key, image, pageArea});
    m_index.insert(key, m_entries.begin());
    m_bytes += image.sizeInBytes();
    evict();
}

QImage TileCache::take(const TileKey &key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.cend())
        return {};
    // Relinks the node without copying it, so the iterator held in the index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, *it);
    return m_entries.front().image;
}

void TileCache::clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void TileCache::transformAll(const std::function<void(QImage &)> &transform)
{
    // The byte count is not recomputed, so a transform has to keep each image's size in bytes.
    for (Entry &entry : m_entries)
        transform(entry.image);
}

void TileCache::removeIf(const std::function<bool(const TileKey &)> &drop)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (drop(it->key)) {
            m_bytes -= it->image.sizeInBytes();
            m_index.remove(it->key);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TileCache::forEachOfPage(int page, const std::function<void(const TileKey &, const QImage &, const QRectF &)> &visit) const
{
    for (const Entry &entry : m_entries) {
        if (entry.key.page == page)
            visit(entry.key, entry.image, entry.pageArea);
    }
}

void TileCache::evict()
{
    // The newest tile always stays, even when it alone is over the limit.
    while (m_bytes > m_limit && m_entries.size() > 1) {
        const Entry &last = m_entries.back();
        m_bytes -= last.image.sizeInBytes();
        // The key lives inside the node, so the index entry goes before pop_back() destroys it.
        m_index.remove(last.key);
        m_entries.pop_back();
    }
}

} // namespace skyrell
