#include "navigation/fulltext/FullTextSearcher.h"

#include <QFile>
#include <QPointer>

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <utility>

namespace skyrell::fulltext {

namespace {

// Tells one file from another made under the same name, as a rebuilt index is.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace

// Holds one idle connection between searches. A search takes it (or opens
// its own when another search has it, or the index is another or was made
// anew since) and hands it back when done.
class FullTextSearcher::Connections {
public:
    struct Open {
        std::unique_ptr<FullTextIndex> index;
        FileIdentity identity;
    };

    Open take(const QString &path, const QString &key)
    {
        // Taken before the open, so a file replaced meanwhile is never kept under the new one's identity.
        const std::optional<FileIdentity> identity = identityOf(path);
        if (!identity)
            return {};
        {
            const std::lock_guard lock(m_mutex);
            if (m_idle.index && m_path == path && m_key == key && m_idle.identity == *identity)
                return std::move(m_idle);
        }
        return {FullTextIndex::openForSearching(path, key), *identity};
    }
    void giveBack(Open open, const QString &path, const QString &key)
    {
        Open replaced;
        const std::lock_guard lock(m_mutex);
        replaced = std::exchange(m_idle, std::move(open));
        m_path = path;
        m_key = key;
    }

private:
    std::mutex m_mutex;
    Open m_idle;
    QString m_path;
    QString m_key;
};

struct FullTextSearcher::Job {
    // From the owner's thread: the search stops where it is.
    void stop()
    {
        const std::lock_guard lock(mutex);
        stopped = true;
        if (index)
            index->interrupt();
    }
    // From the search's thread: the connection a stop should interrupt.
    bool attach(FullTextIndex *open)
    {
        const std::lock_guard lock(mutex);
        index = open;
        return !stopped;
    }
    bool isStopped()
    {
        const std::lock_guard lock(mutex);
        return stopped;
    }

    std::mutex mutex;
    FullTextIndex *index = nullptr;
    bool stopped = false;
};

FullTextSearcher::FullTextSearcher(QObject *parent)
    : QObject(parent), m_connections(std::make_shared<Connections>())
{
    qRegisterMetaType<SearchOutcome>();
    // Two threads: a search superseded while it ends never delays the next.
    m_pool.setMaxThreadCount(2);
}

FullTextSearcher::~FullTextSearcher()
{
    cancel();
    m_pool.waitForDone();
}

void FullTextSearcher::cancel()
{
    if (m_job)
        m_job->stop();
    m_job.reset();
}

void FullTextSearcher::prepare(const QString &indexPath, const QString &key)
{
    m_pool.start([connections = m_connections, indexPath, key] {
        Connections::Open open = connections->take(indexPath, key);
        if (!open.index)
            return;
        open.index->warmUp();
        connections->giveBack(std::move(open), indexPath, key);
    });
}

void FullTextSearcher::start(const QString &indexPath, const QString &key, const FullTextQuery &query, int limit,
                             Describe describe)
{
    cancel();
    auto job = std::make_shared<Job>();
    m_job = job;
    QPointer<FullTextSearcher> self(this);
    m_pool.start([self, job, connections = m_connections, indexPath, key, query, limit,
                  describe = std::move(describe)] {
        SearchOutcome outcome;
        const auto post = [&] {
            if (job->isStopped() || !self)
                return;
            QMetaObject::invokeMethod(self, [self, job, outcome] {
                if (self && self->m_job == job) {
                    self->m_job.reset();
                    emit self->finished(outcome);
                }
            }, Qt::QueuedConnection);
        };
        Connections::Open open = connections->take(indexPath, key);
        FullTextIndex *index = open.index.get();
        if (!index) {
            outcome.status = SearchOutcome::Status::NoIndex;
            post();
            return;
        }
        if (!job->attach(index)) {
            connections->giveBack(std::move(open), indexPath, key);
            return;
        }
        std::vector<PageHit> hits;
        const bool ok = index->search(query, limit, hits, nullptr, &outcome.total);
        outcome.complete = index->isComplete();
        job->attach(nullptr);
        // A damaged index is not kept: the next search opens it afresh.
        if (ok || job->isStopped())
            connections->giveBack(std::move(open), indexPath, key);
        if (job->isStopped())
            return;
        if (!ok) {
            outcome.status = SearchOutcome::Status::Damaged;
            post();
            return;
        }
        outcome.results = describe(hits);
        post();
    });
}

} // namespace skyrell::fulltext
