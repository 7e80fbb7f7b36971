#pragma once

#include "catalogue/CatalogueReader.h"
#include "catalogue/CatalogueSession.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <memory>
#include <vector>

namespace skyrell {

// Reads a set's catalogue in a worker thread, so the window stays
// responsive however big the catalogue: progress comes as the reader's rows
// arrive, then one finished() with the session, read or not. Starting
// another read cancels the one running, whose result is then never reported.
class CatalogueOpener : public QObject {
    Q_OBJECT
public:
    explicit CatalogueOpener(CatalogueReader reader, QObject *parent = nullptr);
    // Cancels what still runs and waits for the workers to end.
    ~CatalogueOpener() override;

    void start(const QString &file, const QStringList &tables);
    void cancel();
    bool busy() const { return m_current != nullptr; }
    // Blocks until the read running ends and reports it at once; for a
    // caller that cannot go on without the catalogue, and for tests.
    void waitForFinished();

signals:
    void progress(int percent);
    void finished(std::shared_ptr<const skyrell::CatalogueSession> session);

private:
    struct Run {
        std::shared_ptr<CatalogueSession> session;
        QFuture<void> future;
    };

    void deliver(const std::shared_ptr<Run> &run);
    void forgetFinished();

    CatalogueReader m_reader;
    QThreadPool m_pool;
    std::shared_ptr<Run> m_current;
    // Cancelled runs still ending; kept so that none outlives the opener.
    std::vector<std::shared_ptr<Run>> m_retired;
};

} // namespace skyrell
