#include "viewer/pdfview/TileRenderer.h"

#include "viewer/pdfview/NightFilter.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

#include <algorithm>
#include <mutex>

namespace skyrell {

namespace {

// The engine leaves the paper transparent: lays the picture on white paper in
// place, in night mode's colours if asked, so the tile is a plain copy on
// screen and no second image is made.
inline QRgb onPaper(QRgb pixel)
{
    // Premultiplies two channels at a time as the painter does, then adds the paper the cover leaves.
    const uint alpha = pixel >> 24;
    uint redBlue = (pixel & 0xff00ff) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint green = ((pixel >> 8) & 0xff) * alpha;
    green = (green + (green >> 8) + 0x80) & 0xff00;
    return ((redBlue | green) + (255 - alpha) * 0x010101u) | 0xff000000u;
}

void putOnPaper(QImage &image, bool night)
{
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (night) {
            for (int x = 0; x < width; ++x)
                line[x] = NightFilter::apply(onPaper(line[x]));
        } else {
            for (int x = 0; x < width; ++x)
                line[x] = onPaper(line[x]);
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

// One page of one line of text in a standard font, whose drawing has the
// engine look for a font of its own.
QByteArray warmUpDocument()
{
    const QByteArray text = "BT /F1 9 Tf 4 4 Td (Ag) Tj ET";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 24 24] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
    };
    QByteArray file = "%PDF-1.4\n";
    QByteArray table;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        table += QByteArray::number(file.size()).rightJustified(10, '0') + " 00000 n \n";
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray count = QByteArray::number(objects.size() + 1);
    file += "xref\n0 " + count + "\n0000000000 65535 f \n" + table + "trailer\n<< /Size " + count
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(file.size()) + "\n%%EOF\n";
    return file;
}

// The engine's first page in a process also pays for starting the engine and
// finding the system's fonts. A small page drawn as the first renderer starts
// takes that off the first document the user opens, which comes later.
void warmUpEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QByteArray bytes = warmUpDocument();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        if (document.status() == QPdfDocument::Status::Ready)
            document.render(0, QSize(24, 24));
    });
}

} // namespace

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

void TileRenderer::setNightMode(bool on)
{
    const std::lock_guard lock(m_mutex);
    m_night = on;
}

bool TileRenderer::isIdle() const
{
    const std::lock_guard lock(m_mutex);
    return m_waiting.isEmpty() && !m_busy && m_sizesRead >= m_sizesWanted;
}

QImage TileRenderer::render(QPdfDocument &document, const TileKey &key, bool night)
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
    QImage image = document.render(key.page, rect.size(), options);
    if (image.isNull())
        return {};
    putOnPaper(image, night);
    return image;
}

void TileRenderer::work()
{
    warmUpEngine();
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
            // Idle: read page sizes one at a time, so that a tile asked for
            // meanwhile (the first page's, say) waits for one page at most.
            const int page = m_sizesRead;
            lock.unlock();
            const QSizeF size = document->pagePointSize(page);
            lock.lock();
            if (generation != m_generation)
                continue;
            m_sizes.append(size);
            m_sizesRead = page + 1;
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
        const bool night = m_night;
        lock.unlock();

        QImage image = render(*document, key, night);
        // The document is let go of on the user-interface thread, which owns it,
        // when the posted call has run (or been dropped).
        QMetaObject::invokeMethod(
            this, [this, document = std::move(document), generation, key, image = std::move(image), night] {
                deliver(generation, key, image, night);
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

void TileRenderer::deliver(quint64 generation, const TileKey &key, const QImage &image, bool night)
{
    {
        const std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return; // rendered for a document no longer shown
    }
    emit tileRendered(key, image, night);
}

} // namespace skyrell
