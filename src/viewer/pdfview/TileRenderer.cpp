#include "TileRenderer.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

#include <algorithm>

namespace skyrell {

TileRenderer::TileRenderer(QObject *parent) : QObject(parent), m_thread([this] { work(); }) {}

TileRenderer::~TileRenderer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_wake.notify_all();
    // Waits for a render in progress; nothing is posted to this object afterwards.
    m_thread.join();
}

int TileRenderer::tileSizeFor(QSize level)
{
    const qint64 area = qint64(level.width()) * level.height();
    return area <= WholePageLimit ? std::max(level.width(), level.height()) : TileSize;
}

QRect TileRenderer::tileRect(const TileKey &key)
{
    const int tileSize = tileSizeFor(key.level);
    const QRect tile(key.index.x() * tileSize, key.index.y() * tileSize, tileSize, tileSize);
    return tile.intersected(QRect(QPoint(), key.level));
}

void TileRenderer::setDocument(std::shared_ptr<QPdfDocument> document)
{
    std::shared_ptr<QPdfDocument> old;
    {
        const std::lock_guard lock(m_mutex);
        old = std::exchange(m_document, std::move(document));
        ++m_generation;
        m_waiting.clear();
        m_sizes.clear();
        m_sizesRead = m_sizesWanted = 0;
    }
    // `old` goes here, outside the lock, unless a render still holds it.
}

void TileRenderer::setWanted(const QList<TileKey> &wanted)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.clear();
        // A tile being rendered for an earlier document does not count.
        const bool busyHere = m_busy && m_busyGeneration == m_generation;
        for (const TileKey &key : wanted) {
            if (!busyHere || key != *m_busy)
                m_waiting.append(key);
        }
    }
    m_wake.notify_one();
}

bool TileRenderer::isIdle() const
{
    const std::lock_guard lock(m_mutex);
    return m_waiting.isEmpty() && !m_busy && m_sizesRead >= m_sizesWanted;
}

QImage TileRenderer::render(QPdfDocument &document, const TileKey &key)
{
    const QRect rect = tileRect(key);
    if (rect.isEmpty())
        return {};
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    if (rect.size() != key.level) {
        options.setScaledSize(key.level);
        options.setScaledClipRect(rect);
    }
    const QImage image = document.render(key.page, rect.size(), options);
    if (image.isNull())
        return {};
    // The engine leaves the paper transparent; an opaque tile is a plain copy on screen.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

void TileRenderer::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] {
            return m_stopping || (m_document && (!m_waiting.isEmpty() || m_sizesRead < m_sizesWanted));
        });
        if (m_stopping)
            return;
        std::shared_ptr<QPdfDocument> document = m_document;
        const quint64 generation = m_generation;
        if (m_waiting.isEmpty()) {
            // Idle: read page sizes a few at a time, so that a tile asked for meanwhile waits little.
            const int from = m_sizesRead;
            const int to = std::min(m_sizesWanted, from + SizesPerTurn);
            lock.unlock();
            QList<QSizeF> sizes;
            for (int page = from; page < to; ++page)
                sizes.append(document->pagePointSize(page));
            lock.lock();
            if (generation != m_generation)
                continue;
            m_sizes += sizes;
            m_sizesRead = to;
            if (m_sizesRead == m_sizesWanted) {
                QMetaObject::invokeMethod(
                    this, [this, document = std::move(document), generation, sizes = m_sizes] {
                        deliverSizes(generation, sizes);
                    },
                    Qt::QueuedConnection);
            }
            continue;
        }
        const TileKey key = m_waiting.takeFirst();
        m_busy = key;
        m_busyGeneration = m_generation;
        lock.unlock();

        QImage image = render(*document, key);
        // The document is let go of on the user-interface thread, which owns it,
        // when the posted call has run (or been dropped).
        QMetaObject::invokeMethod(
            this, [this, document = std::move(document), generation, key, image = std::move(image)] {
                deliver(generation, key, image);
            },
            Qt::QueuedConnection);

        lock.lock();
        m_busy.reset();
    }
}

void TileRenderer::readPageSizes(int pageCount)
{
    {
        const std::lock_guard lock(m_mutex);
        m_sizes.clear();
        m_sizesRead = 0;
        m_sizesWanted = pageCount;
    }
    m_wake.notify_one();
}

void TileRenderer::deliverSizes(quint64 generation, const QList<QSizeF> &sizes)
{
    {
        const std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return;
    }
    emit pageSizesRead(sizes);
}

void TileRenderer::deliver(quint64 generation, const TileKey &key, const QImage &image)
{
    {
        const std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return; // rendered for a document no longer shown
    }
    emit tileRendered(key, image);
}

} // namespace skyrell
