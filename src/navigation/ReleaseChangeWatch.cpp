#include "navigation/ReleaseChangeWatch.h"

#include "catalogue/release/ReleaseComparison.h"
#include "catalogue/release/ReleaseHistory.h"
#include "navigation/fulltext/FullTextIndex.h"
#include "navigation/fulltext/PageTextExtractor.h"

#include <QPointer>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace skyrell {

struct ReleaseChangeWatch::Job {
    explicit Job(const QString &program) : extractor(program)
    {
        extractor.setReading(fulltext::PageTextExtractor::Reading::Drawings);
    }
    void halt()
    {
        stop = true;
        extractor.cancel();
    }
    std::atomic<bool> stop = false;
    fulltext::PageTextExtractor extractor;
};

namespace {

// The release's record from the catalogue's rows and the index's hashes
// (their drawings not read yet).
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

// Whether a kept record read the same rows and page texts: then its
// drawings are this reading's too, and nothing needs drawing again.
bool sameText(const release::ReleaseRecord &kept, const release::ReleaseRecord &read)
{
    if (kept.rows != read.rows || kept.documents.size() != read.documents.size())
        return false;
    for (auto it = read.documents.cbegin(); it != read.documents.cend(); ++it) {
        const auto found = kept.documents.constFind(it.key());
        if (found == kept.documents.cend() || found->size() != it->size())
            return false;
        for (size_t p = 0; p < it->size(); ++p) {
            if ((*found)[p].text != (*it)[p].text)
                return false;
        }
    }
    return true;
}

// Fills in the drawings' hashes of the documents read; false when stopped.
// A document that cannot be drawn keeps 0, which compares as unknown.
bool readDrawings(release::ReleaseRecord &record, const fulltext::SetDocuments &documents,
                  fulltext::PageTextExtractor &extractor, const std::function<bool()> &stopped)
{
    // The set's documents name each file once; their paths are composed a batch at a time.
    std::vector<int> toDraw;
    for (int document = 0; document < documents.count(); ++document) {
        if (record.documents.contains(documents.pdfFileName(document).toString()) && !documents.path(document).isEmpty())
            toDraw.push_back(document);
    }
    constexpr size_t Batch = fulltext::PageTextExtractor::BatchSize;
    for (size_t first = 0; first < toDraw.size(); first += Batch) {
        if (stopped())
            return false;
        QStringList paths;
        for (size_t i = first; i < std::min(first + Batch, toDraw.size()); ++i)
            paths.append(documents.path(toDraw[i]));
        const std::vector<fulltext::ExtractedText> drawn = extractor.extractMany(paths);
        for (size_t i = 0; i < drawn.size(); ++i) {
            std::vector<release::PageHashes> &pages =
                record.documents[documents.pdfFileName(toDraw[first + i]).toString()];
            // Another page count than the text's reading: a file replaced meanwhile, left undrawn.
            if (drawn[i].hashes.size() != pages.size())
                continue;
            for (size_t p = 0; p < pages.size(); ++p)
                pages[p].drawing = drawn[i].hashes[p].drawing;
        }
    }
    return !stopped();
}

} // namespace

ReleaseChangeWatch::ReleaseChangeWatch(QObject *parent)
    : QObject(parent), m_program(fulltext::PageTextExtractor::defaultProgramPath())
{
    qRegisterMetaType<release::ReleaseChanges>();
    // One recording at a time: a set opened again soon after waits for the one before.
    m_pool.setMaxThreadCount(1);
}

ReleaseChangeWatch::~ReleaseChangeWatch()
{
    if (m_job)
        m_job->halt();
    m_pool.waitForDone();
}

void ReleaseChangeWatch::stop()
{
    if (m_job)
        m_job->halt();
    m_job.reset();
}

void ReleaseChangeWatch::indexReady(const QString &set, const QString &release,
                                    std::shared_ptr<const DocumentRowSource> rows,
                                    std::shared_ptr<const fulltext::SetDocuments> documents, const QString &indexPath,
                                    const QString &indexKey)
{
    stop();
    if (m_folder.isEmpty() || !rows || !documents || release.isEmpty())
        return;
    auto job = std::make_shared<Job>(m_program);
    m_job = job;
    ++m_running;
    QPointer<ReleaseChangeWatch> self(this);
    m_pool.start([self, job, folder = m_folder, set, release, rows = std::move(rows), documents = std::move(documents),
                  indexPath, indexKey] {
#ifdef Q_OS_LINUX
        // The window's thread and this one share the process's share of the
        // processors; a lower share here keeps the window's turns short on a
        // busy machine. (Qt's thread priorities change nothing on Linux.)
        setpriority(PRIO_PROCESS, 0, 10);
#endif
        release::ReleaseChanges changes;
        const auto stopped = [&] { return job->stop.load(); };
        if (!stopped()) {
            const release::ReleaseHistory history(folder);
            if (auto record = recordOf(set, release, *rows, indexPath, indexKey)) {
                bool recorded = false;
                if (auto kept = history.load(set, release); kept && sameText(*kept, *record)) {
                    record = std::move(kept);
                    history.markOpened(set, release);
                    recorded = true;
                } else if (readDrawings(*record, *documents, job->extractor, stopped)) {
                    // A folder that cannot be written only means nothing is recorded.
                    history.save(*record);
                    recorded = true;
                }
                const std::optional<QString> before =
                    !recorded || stopped() ? std::nullopt : history.previous(set, release);
                // A damaged or foreign record of the earlier release is no release.
                if (const auto older = before ? history.load(set, *before) : std::nullopt; older && !stopped())
                    changes = release::compareReleases(*older, *record);
            }
        }
        QMetaObject::invokeMethod(self, [self, job, changes = std::move(changes)] {
            if (!self)
                return;
            --self->m_running;
            if (job->stop)
                return;
            if (self->m_job == job)
                self->m_job.reset();
            if (!changes.isEmpty())
                emit self->changesFound(changes);
            emit self->finished();
        }, Qt::QueuedConnection);
    });
}

} // namespace skyrell
