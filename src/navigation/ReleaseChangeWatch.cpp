#include "navigation/ReleaseChangeWatch.h"

#include "catalogue/release/ReleaseComparison.h"
#include "catalogue/release/ReleaseHistory.h"
#include "navigation/fulltext/FullTextIndex.h"

#include <QPointer>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace skyrell {

namespace {

// The release's record from the catalogue's rows and the index's hashes.
std::optional<release::ReleaseRecord> recordOf(const QString &set, const QString &release,
                                               const DocumentRowSource &rows, const QString &indexPath,
                                               const QString &indexKey)
{
    const auto index = fulltext::FullTextIndex::openForSearching(indexPath, indexKey);
    if (!index || !index->isComplete())
        return std::nullopt;
    release::ReleaseRecord record;
    record.set = set;
    record.release = release;
    record.documents = index->pageHashes();
    record.rows = release::ReleaseRecord::rowsOf(rows);
    return record;
}

} // namespace

ReleaseChangeWatch::ReleaseChangeWatch(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<release::ReleaseChanges>();
    // One recording at a time: a set opened again soon after waits for the one before.
    m_pool.setMaxThreadCount(1);
}

ReleaseChangeWatch::~ReleaseChangeWatch()
{
    if (m_stop)
        *m_stop = true;
    m_pool.waitForDone();
}

void ReleaseChangeWatch::stop()
{
    if (m_stop)
        *m_stop = true;
    m_stop.reset();
}

void ReleaseChangeWatch::indexReady(const QString &set, const QString &release,
                                    std::shared_ptr<const DocumentRowSource> rows, const QString &indexPath,
                                    const QString &indexKey)
{
    stop();
    if (m_folder.isEmpty() || !rows || release.isEmpty())
        return;
    auto stopFlag = std::make_shared<std::atomic<bool>>(false);
    m_stop = stopFlag;
    ++m_running;
    QPointer<ReleaseChangeWatch> self(this);
    m_pool.start([self, stopFlag, folder = m_folder, set, release, rows = std::move(rows), indexPath, indexKey] {
#ifdef Q_OS_LINUX
        // The window's thread and this one share the process's share of the
        // processors; a lower share here keeps the window's turns short on a
        // busy machine. (Qt's thread priorities change nothing on Linux.)
        setpriority(PRIO_PROCESS, 0, 10);
#endif
        release::ReleaseChanges changes;
        const auto stopped = [&] { return stopFlag->load(); };
        if (!stopped()) {
            const release::ReleaseHistory history(folder);
            if (const auto record = recordOf(set, release, *rows, indexPath, indexKey)) {
                // A folder that cannot be written only means nothing is recorded.
                history.save(*record);
                const std::optional<QString> before = stopped() ? std::nullopt : history.previous(set, release);
                // A damaged or foreign record of the earlier release is no release.
                if (const auto older = before ? history.load(set, *before) : std::nullopt; older && !stopped())
                    changes = release::compareReleases(*older, *record);
            }
        }
        QMetaObject::invokeMethod(self, [self, stopFlag, changes = std::move(changes)] {
            if (!self)
                return;
            --self->m_running;
            if (stopFlag->load())
                return;
            if (!changes.isEmpty())
                emit self->changesFound(changes);
            emit self->finished();
        }, Qt::QueuedConnection);
    });
}

} // namespace skyrell
