#include "viewer/pdfview/DocumentLoader.h"

#include "viewer/pdfview/OutlineHint.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace skyrell {

namespace {

// The document's file, which reads as blank once the request is cancelled,
// so that the engine gives up on a long parse. Blank, not failing: a read
// that fails with the data said to be there has the engine ask for it again
// for ever, and the reading thread never ends.
class CancellableFile : public QFile {
public:
    CancellableFile(const QString &path, std::shared_ptr<const std::atomic_bool> cancelled)
        : QFile(path), m_cancelled(std::move(cancelled))
    {
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_cancelled->load(std::memory_order_relaxed)) {
            const qint64 left = std::clamp<qint64>(size() - pos(), 0, maxSize);
            std::memset(data, 0, size_t(left));
            return left;
        }
        return QFile::readData(data, maxSize);
    }

private:
    std::shared_ptr<const std::atomic_bool> m_cancelled;
};

} // namespace

DocumentLoader::DocumentLoader(QObject *parent) : QObject(parent)
{
    // One request reads; one more may still be winding down after a cancel.
    m_pool.setMaxThreadCount(2);
    m_pool.setExpiryTimeout(5000);
}

DocumentLoader::~DocumentLoader()
{
    cancel();
    m_pool.waitForDone();
}

quint64 DocumentLoader::start(const QString &path, const QString &password)
{
    cancel();
    const quint64 request = ++m_lastRequest;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelLast = cancelled;
    ++m_running;
    m_pool.start([this, request, path, password, cancelled] {
        Result result = read(path, password, cancelled);
        if (result.document)
            result.document->moveToThread(QCoreApplication::instance()->thread());
        result.cancelled = result.cancelled || cancelled->load();
        QMetaObject::invokeMethod(
            this, [this, request, result = std::move(result)] {
                --m_running;
                // The flag now belongs to a document that may be shown: never cancel it later.
                if (request == m_lastRequest)
                    m_cancelLast.reset();
                emit finished(request, result);
            },
            Qt::QueuedConnection);
    });
    return request;
}

void DocumentLoader::cancel()
{
    if (m_cancelLast)
        m_cancelLast->store(true);
    m_cancelLast.reset();
}

DocumentLoader::Result DocumentLoader::read(const QString &path, const QString &password,
                                            const std::shared_ptr<const std::atomic_bool> &cancelled)
{
    Result result;
    auto document = std::make_shared<QPdfDocument>();
    // The file belongs to the document, which reads pages from it for as long as it lives.
    auto *file = new CancellableFile(path, cancelled);
    file->setParent(document.get());
    if (!file->open(QIODevice::ReadOnly)) {
        result.error = QPdfDocument::Error::FileNotFound;
        return result;
    }
    if (!password.isEmpty())
        document->setPassword(password);
    document->load(file);
    if (cancelled->load()) {
        result.cancelled = true;
        return result;
    }
    result.error = document->error();
    if (result.error != QPdfDocument::Error::None)
        return result;
    // Some damaged files load without an error but are not usable.
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() <= 0) {
        result.noPages = true;
        return result;
    }
    // The first page's size is enough to start; the view reads the others after its first tiles.
    result.pageSizes.append(document->pagePointSize(0));
    result.outlineLikely = OutlineHint::likely(path);
    result.document = std::move(document);
    return result;
}

} // namespace skyrell
