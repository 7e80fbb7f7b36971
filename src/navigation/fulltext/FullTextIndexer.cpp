#include "navigation/fulltext/FullTextIndexer.h"

#include <QPointer>
#include <QThread>

namespace skyrell::fulltext {

struct FullTextIndexer::Job {
    explicit Job(const QString &program) : extractor(program) {}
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
    stopAndWait();
}

void FullTextIndexer::stopAndWait()
{
    if (!m_thread)
        return;
    if (m_job) {
        m_job->cancel = true;
        m_job->extractor.cancel();
    }
    // Only the running helper is stopped and one transaction ends: no long wait.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_job.reset();
}

void FullTextIndexer::cancel()
{
    if (!m_job)
        return;
    m_job->cancel = true;
    m_job->extractor.cancel();
}

void FullTextIndexer::start(const QString &indexPath, const QString &key, std::vector<IndexDocument> documents,
                            bool fresh)
{
    start(indexPath, key, [documents = std::move(documents)] { return documents; }, fresh);
}

void FullTextIndexer::start(const QString &indexPath, const QString &key,
                            std::function<std::vector<IndexDocument>()> documents, bool fresh)
{
    stopAndWait();
    auto job = std::make_shared<Job>(m_program);
    m_job = job;
    QPointer<FullTextIndexer> self(this);
    // Results travel as queued calls; those of a build already replaced are dropped.
    const auto post = [self, job](auto call) {
        if (self)
            QMetaObject::invokeMethod(self, [self, job, call] {
                if (self && self->m_job == job)
                    call(*self);
            }, Qt::QueuedConnection);
    };
    m_thread = QThread::create([job, post, indexPath, key, fresh, documents = std::move(documents)] {
        if (fresh)
            FullTextIndex::remove(indexPath);
        const BuildSummary summary = buildIndex(
            indexPath, key, documents(), job->extractor.asFunction(),
            [&post](int done, int total) { post([done, total](FullTextIndexer &i) { emit i.progress(done, total); }); },
            &job->cancel);
        post([summary](FullTextIndexer &i) {
            i.m_job.reset();
            emit i.finished(summary);
        });
    });
    m_thread->start(QThread::LowPriority);
}

} // namespace skyrell::fulltext
