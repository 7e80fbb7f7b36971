#pragma once

#include <QList>
#include <QObject>
#include <QPdfDocument>
#include <QSizeF>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace skyrell {

// Opens documents off the user-interface thread, the newest request first:
// starting one cancels the one still being read, which then stops at its next
// read of the file. A damaged file can take the engine many seconds to give up on.
class DocumentLoader : public QObject {
    Q_OBJECT
public:
    struct Result {
        // Null unless the document opened with at least one page.
        std::shared_ptr<QPdfDocument> document;
        QPdfDocument::Error error = QPdfDocument::Error::Unknown;
        bool cancelled = false;
        bool noPages = false; // opened, but nothing in it can be shown
        QList<QSizeF> pageSizes; // the first page's
        bool outlineLikely = false; // see OutlineHint
    };

    explicit DocumentLoader(QObject *parent = nullptr);
    // Cancels what is being read and waits for the reading threads.
    ~DocumentLoader() override;

    // Starts reading `path`; returns the request's number. The request before
    // it, if still running, is cancelled and reported as such.
    quint64 start(const QString &path, const QString &password);
    void cancel();
    bool isBusy() const { return m_running > 0; }

signals:
    // On the user-interface thread, once per request.
    void finished(quint64 request, const skyrell::DocumentLoader::Result &result);

private:
    static Result read(const QString &path, const QString &password,
                       const std::shared_ptr<const std::atomic_bool> &cancelled);

    QThreadPool m_pool;
    quint64 m_lastRequest = 0;
    std::shared_ptr<std::atomic_bool> m_cancelLast;
    int m_running = 0;
};

} // namespace skyrell
