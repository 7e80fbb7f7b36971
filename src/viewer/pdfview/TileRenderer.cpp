#include "TileRenderer.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfPageRenderer>

#include <algorithm>

namespace skyrell {

TileRenderer::TileRenderer(QPdfDocument *document, QObject *parent)
    : QObject(parent), m_renderer(new QPdfPageRenderer(this))
{
    m_renderer->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    m_renderer->setDocument(document);
    connect(m_renderer, &QPdfPageRenderer::pageRendered, this,
            [this](int page, QSize size, const QImage &image, QPdfDocumentRenderOptions, quint64 id) {
                onPageRendered(page, size, image, id);
            });
}

TileRenderer::~TileRenderer()
{
    // The renderer's worker must be done with the document before the document goes.
    delete m_renderer;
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

void TileRenderer::setWanted(const QList<TileKey> &wanted)
{
    m_waiting.clear();
    for (const TileKey &key : wanted) {
        if (!std::any_of(m_inFlight.cbegin(), m_inFlight.cend(), [&key](const TileKey &busy) { return busy == key; }))
            m_waiting.append(key);
    }
    pump();
}

void TileRenderer::pump()
{
    while (m_inFlight.size() < MaxInFlight && !m_waiting.isEmpty()) {
        const TileKey key = m_waiting.takeFirst();
        const QRect rect = tileRect(key);
        if (rect.isEmpty())
            continue;
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        if (rect.size() != key.level) {
            options.setScaledSize(key.level);
            options.setScaledClipRect(rect);
        }
        const quint64 id = m_renderer->requestPage(key.page, rect.size(), options);
        m_inFlight.insert(id, key);
    }
}

void TileRenderer::onPageRendered(int, QSize, const QImage &image, quint64 requestId)
{
    const auto it = m_inFlight.constFind(requestId);
    if (it == m_inFlight.cend())
        return;
    const TileKey key = *it;
    m_inFlight.erase(it);

    QImage opaque;
    if (!image.isNull()) {
        // The engine leaves the paper transparent.
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    pump();
    emit tileRendered(key, opaque);
}

} // namespace skyrell
