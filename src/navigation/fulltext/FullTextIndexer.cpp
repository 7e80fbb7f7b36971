/*
 * Runs buildIndex on a low-priority thread and brings its progress and summary back to the owner's
 * thread as queued calls. Each start() makes a Job, shared by the owner and the build thread,
 * which carries the stop flag and the extractor. m_job names the build whose results still count:
 * stop() clears it and so silences that build, while cancel() leaves it set so that finished()
 * still arrives. Stopped threads stay in m_threads until they end or the destructor waits for
 * them.
 */
#include "navigation/fulltext/FullTextIndexer.h"

#include <QPointer>
#include <QThread>

namespace skyrell::fulltext {

struct FullTextIndexer::Job {
    // The index needs the text; the drawings are read later, for the release's record.
    explicit Job(const QString &program) : extractor(program) { extractor.setReading(PageTextExtractor::Reading::Text); }
    // The flag must be set before the extractor is cancelled: buildIndex checks it after each
    // reading, and would otherwise record the interrupted document as a failure.
    void stop()
    {
        cancel = true;
        extractor.cancel();
    }
    PageTextExtractor extractor;
    std::atomic<bool> cancel = false;
};

FullTextIndexer::FullTextIndexer(QString extractorProgram, QObject *parent)
    : QObject(parent), m_program(std::move(extractorProgram))
{
    qRegisterMetaType<BuildSummary>();
}

FullTextIndexer::~FullTextIndexer()
{
    // Stops the current build only; replaced ones were told to stop when they were replaced. The
    // wait below keeps this object alive while a thread may still post to it.
    stop();
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void FullTextIndexer::stop()
{
    if (!m_job)
        return;
    m_job->stop();
    m_job.reset();
}

void FullTextIndexer::cancel()
{
    if (m_job)
        m_job->stop();
}

void FullTextIndexer::start(const QString &indexPath, const QString &key, std::vector<IndexDocument> documents,
                            bool fresh)
{
    auto list = std::make_shared<const IndexDocumentList>(std::move(documents));
    start(indexPath, key, [list](const std::atomic<bool> &) { return list; }, fresh);
}

void FullTextIndexer::start(const QString &indexPath, const QString &key,
                            std::function<std::shared_ptr<const IndexDocuments>(const std::atomic<bool> &)> documents,
                            bool fresh)
{
    stop();
    auto job = std::make_shared<Job>(m_program);
    m_job = job;
    QPointer<FullTextIndexer> self(this);
    // Results travel as queued calls; those of a build already replaced are dropped.
    const auto post = [self, job](auto call) {
        if (self)
            QMetaObject::invokeMethod(self, [self, job, call] {
                // m_job is compared on the owner's thread, where it is changed. The call holds its
                // job, so a newer Job cannot have the same address.
                if (self && self->m_job == job)
                    call(*self);
            }, Qt::QueuedConnection);
    };
    QThread *thread = QThread::create([job, post, indexPath, key, fresh, documents = std::move(documents)] {
        const IndexDocumentList none;
        const std::shared_ptr<const IndexDocuments> told = documents(job->cancel);
        const BuildSummary summary = buildIndex(
            indexPath, key, told ? *told : static_cast<const IndexDocuments &>(none), job->extractor.reading(),
            [&post](int done, int total) { post([done, total](FullTextIndexer &i) { emit i.progress(done, total); }); },
            &job->cancel, fresh);
        post([summary](FullTextIndexer &i) {
            // Cleared before the signal, so a slot sees isRunning() as false and can start the
            // next build.
            i.m_job.reset();
            emit i.finished(summary);
        });
    });
    m_threads.push_back(thread);
    // A thread that has ended is deleted here, on the owner's thread.
    connect(thread, &QThread::finished, this, [this, thread] {
        const auto found = std::find(m_threads.begin(), m_threads.end(), thread);
        if (found == m_threads.end())
            return;
        m_threads.erase(found);
        // finished() is emitted from the thread while it is still winding down, and a QThread must
        // not be deleted before it has ended.
        thread->wait();
        delete thread;
    });
    thread->start(QThread::LowPriority);
}

} // namespace skyrell::fulltext
