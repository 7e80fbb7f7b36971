/*
 * Runs each search as a pool task and brings its outcome back to the owner's thread through a
 * queued call. A job object shared by both threads carries the stop request and the connection to
 * interrupt. The owner's current job decides whether an outcome still counts, so starting or
 * cancelling makes earlier ones void. Connections are borrowed from a shared store and normally
 * returned for the next search.
 */
#include "navigation/fulltext/FullTextSearcher.h"

#include "navigation/fulltext/IndexConnections.h"

#include <QPointer>

#include <mutex>
#include <utility>

namespace skyrell::fulltext {

// The mutex covers both the flag and the pointer, so an interrupt reaches only a connection that
// is still attached. A stop that comes before attach is not lost: attach then returns false.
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
    : QObject(parent), m_connections(std::make_shared<IndexConnections>(1))
{
    qRegisterMetaType<SearchOutcome>();
    // Two threads: a search superseded while it ends never delays the next.
    m_pool.setMaxThreadCount(2);
}

FullTextSearcher::~FullTextSearcher()
{
    // The stop comes first so that the wait is for a search already told to end. Tasks still
    // queued are waited for as well.
    cancel();
    m_pool.waitForDone();
}

void FullTextSearcher::cancel()
{
    if (m_job)
        m_job->stop();
    // With no current job, isSearching() turns false at once and an outcome already queued is
    // ignored on arrival.
    m_job.reset();
}

void FullTextSearcher::prepare(const QString &indexPath, const QString &key)
{
    // Captures the shared connections and not `this`, so the task needs nothing of the searcher
    // itself.
    m_pool.start([connections = m_connections, indexPath, key] {
        IndexConnections::Open open = connections->take(indexPath, key);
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
                // Checked again on arrival, as a cancel or newer start may have come since
                // posting. The job is cleared before the signal, so a slot may start another
                // search without losing its job.
                if (self && self->m_job == job) {
                    self->m_job.reset();
                    emit self->finished(outcome);
                }
            }, Qt::QueuedConnection);
        };
        IndexConnections::Open open = connections->take(indexPath, key);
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
        // Detached before the connection goes back, or a late stop could interrupt the next search
        // using it. A stopped search may have failed only through the interrupt, so its connection
        // is kept too.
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
