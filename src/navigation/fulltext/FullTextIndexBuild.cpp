/*
 * Fills one text index from a list of documents, going on from whatever earlier builds recorded.
 * The buildIndex overloads all lead to the one taking IndexDocuments and DocumentReading, which
 * takes a lock file, opens the index, works out which documents are still owed and records them in
 * list order. OrderedReader hands it one text at a time; with several readers the extraction runs
 * on pool threads, while paths and index writes stay on the calling thread. The index is marked
 * complete last, so a build that stops early is resumed by the next. IndexKey derives the index's
 * file path from the set, release and catalogue.
 */
#include "navigation/fulltext/FullTextIndexBuild.h"

#include "catalogue/AutorunInfo.h"
#include "catalogue/DocumentSets.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <numeric>

namespace skyrell::fulltext {

namespace {

// Gives the texts of documents in their order, reading them in batches, up
// to two batches per reader ahead on a pool of its own; with one reader, each
// batch only when it is asked for.
class OrderedReader {
public:
    // Reads `documents` at these places of the list; their paths are composed as their batches are taken.
    OrderedReader(const DocumentReading &reading, const IndexDocuments &documents, std::vector<int> places)
        : m_extract(reading.extract), m_documents(documents), m_places(std::move(places)),
          m_parallel(std::max(1, reading.parallel))
    {
        // Batches small enough that every reader has work, large enough to spread a program's start.
        const qsizetype even = (qsizetype(m_places.size()) + 2 * m_parallel - 1) / (2 * m_parallel);
        // Two batches per reader, rounded up: 10 places and 4 readers give (10 + 7) / 8 = 2, while
        // 100 places give 13, cut to batchSize when that is smaller. No places give 0, which the
        // clamp lifts to 1.
        m_batch = std::clamp<qsizetype>(even, 1, std::max(1, reading.batchSize));
        m_pool.setMaxThreadCount(m_parallel);
    }
    // Waits for queued batches as well as running ones, so leaving a build early takes as long as
    // the batches already submitted need.
    ~OrderedReader() { m_pool.waitForDone(); }

    // Call it at most once for each place given to the constructor: with several readers, a
    // used-up list leaves no future to wait for. Texts are matched to places by position alone, so
    // the extractor has to give one text per path, in path order.
    ExtractedText next()
    {
        if (m_at == m_current.size()) {
            if (m_parallel == 1) {
                m_current = m_extract(takeBatch());
            } else {
                // Fills the queue on the first call. The front is the oldest batch, so the order
                // holds even when a later batch finishes sooner; the second submit() refills the
                // slot just freed before the caller goes off to write.
                submit();
                m_current = m_ahead.front().get();
                m_ahead.pop_front();
                submit();
            }
            m_at = 0;
        }
        if (m_at == m_current.size())
            return {std::nullopt, QStringLiteral("the document was not read")};
        return std::move(m_current[m_at++]);
    }

private:
    // Moves m_taken past the places it hands out, so no place is given twice. The last batch may
    // be short: 5 places in batches of 2 give 2, 2 and 1.
    QStringList takeBatch()
    {
        QStringList batch;
        for (const qsizetype end = std::min(m_taken + m_batch, qsizetype(m_places.size())); m_taken < end; ++m_taken)
            batch.append(m_documents.path(m_places[size_t(m_taken)]));
        return batch;
    }
    // Finished batches not yet fetched count towards the limit too, which bounds the texts held in
    // memory: with 3 readers at most 6 batches are out.
    void submit()
    {
        while (m_taken < qsizetype(m_places.size()) && int(m_ahead.size()) < 2 * m_parallel) {
            // A promise can be moved but not copied; behind a shared pointer the task that holds
            // it stays copyable.
            auto promise = std::make_shared<std::promise<std::vector<ExtractedText>>>();
            m_ahead.push_back(promise->get_future());
            // takeBatch() runs here, while the task is being made, so m_documents and m_taken are
            // not touched from the pool's threads.
            m_pool.start([promise, batch = takeBatch(), extract = m_extract] { promise->set_value(extract(batch)); });
        }
    }

    BatchTextExtractor m_extract;
    // Not owned: the documents must outlive the reader.
    const IndexDocuments &m_documents;
    std::vector<int> m_places;
    int m_parallel;
    qsizetype m_batch = 1;
    qsizetype m_taken = 0;
    std::vector<ExtractedText> m_current;
    size_t m_at = 0;
    std::deque<std::future<std::vector<ExtractedText>>> m_ahead;
    QThreadPool m_pool;
};

// A list made by hand, read where it lies.
class DocumentVector final : public IndexDocuments {
public:
    // Keeps a reference, so the vector must outlive this object. The overloads below pass a
    // temporary, which lasts until the inner buildIndex returns.
    explicit DocumentVector(const std::vector<IndexDocument> &documents) : m_documents(documents) {}
    int count() const override { return int(m_documents.size()); }
    QStringView pdfFileName(int document) const override { return m_documents[size_t(document)].pdfFileName; }
    QString path(int document) const override { return m_documents[size_t(document)].path; }

private:
    const std::vector<IndexDocument> &m_documents;
};

} // namespace

// Composes every path at once and copies the names out of their views, so the result does not
// depend on this object's lifetime.
std::vector<IndexDocument> IndexDocuments::toVector() const
{
    std::vector<IndexDocument> documents;
    documents.reserve(size_t(count()));
    for (int i = 0; i < count(); ++i)
        documents.push_back({pdfFileName(i).toString(), path(i)});
    return documents;
}

IndexKey IndexKey::forSet(const QString &discFolder, const QString &set)
{
    IndexKey key;
    key.set = set;
    key.release = AutorunInfo::loadFromDisc(discFolder).releaseDate();
    const QFileInfo catalogue(DocumentSets::cataloguePath(discFolder, set));
    // Without a catalogue file the size stays -1 and the time 0, which differs from the key of an
    // empty catalogue, whose size is 0.
    if (catalogue.isFile()) {
        key.catalogueSize = catalogue.size();
        key.catalogueModified = catalogue.lastModified().toMSecsSinceEpoch();
    }
    return key;
}

// path() hashes this text, so any change to its wording gives every index a new file name.
QString IndexKey::text() const
{
    return QStringLiteral("set=%1\nrelease=%2\ncatalogue=%3 bytes, %4 ms")
        .arg(set, release)
        .arg(catalogueSize)
        .arg(catalogueModified);
}

QString IndexKey::path(const QString &cacheFolder) const
{
    // The set's name keeps the files apart for people; the hash keeps keys apart.
    QString name;
    // Anything but ASCII letters and digits becomes an underscore: "A-1" and "A_1" both give
    // "A_1", and only the hash tells their files apart.
    for (const QChar c : set)
        name.append(c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_'));
    const QByteArray hash = QCryptographicHash::hash(text().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(cacheFolder).filePath(QStringLiteral("fulltext/%1-%2.sqlite").arg(name, QString::fromLatin1(hash)));
}

BuildSummary buildIndex(const QString &indexPath, const QString &key, const std::vector<IndexDocument> &documents,
                        const DocumentReading &reading, const std::function<void(int, int)> &progress,
                        const std::atomic<bool> *cancel, bool fresh)
{
    return buildIndex(indexPath, key, DocumentVector(documents), reading, progress, cancel, fresh);
}

BuildSummary buildIndex(const QString &indexPath, const QString &key, const std::vector<IndexDocument> &documents,
                        const TextExtractor &extract, const std::function<void(int, int)> &progress,
                        const std::atomic<bool> *cancel, bool fresh)
{
    return buildIndex(indexPath, key, DocumentVector(documents), extract, progress, cancel, fresh);
}

BuildSummary buildIndex(const QString &indexPath, const QString &key, const IndexDocuments &documents,
                        const TextExtractor &extract, const std::function<void(int, int)> &progress,
                        const std::atomic<bool> *cancel, bool fresh)
{
    // Wraps the single extractor as a batch of one with one reader, so it runs on the calling
    // thread, and only when the build asks for that document.
    const auto oneByOne = [extract](const QStringList &paths) {
        std::vector<ExtractedText> texts;
        for (const QString &path : paths)
            texts.push_back(extract(path));
        return texts;
    };
    return buildIndex(indexPath, key, documents, DocumentReading{oneByOne, 1, 1}, progress, cancel, fresh);
}

BuildSummary buildIndex(const QString &indexPath, const QString &key, const IndexDocuments &documents,
                        const DocumentReading &reading, const std::function<void(int, int)> &progress,
                        const std::atomic<bool> *cancel, bool fresh)
{
    QElapsedTimer timer;
    timer.start();
    BuildSummary summary;
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    // Every exit goes through here. The counts come from the index and not from this run, so they
    // include what earlier builds recorded; without an index they stay 0.
    const auto finish = [&](FullTextIndex *index) {
        if (index) {
            const IndexContents contents = index->contents();
            summary.documents = contents.documents;
            summary.pages = contents.pages;
            summary.failures = contents.failures;
        }
        summary.milliseconds = timer.elapsed();
        return summary;
    };

    // One builder of an index at a time, in this process or another (two
    // viewers on one disc): the second waits for the first and then finds
    // its work done. Only a lock whose process has gone is taken over.
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    QLockFile lock(indexPath + QStringLiteral(".lock"));
    // With 0 a lock never goes stale by age alone; a long build could otherwise lose its lock
    // after Qt's default of 30 seconds.
    lock.setStaleLockTime(0);
    // Each try waits up to 100 ms, so a cancel is noticed about ten times a second.
    // LockFailedError means another holder, which is worth waiting for; any other error ends the
    // build.
    while (!lock.tryLock(100)) {
        if (lock.error() != QLockFile::LockFailedError) {
            summary.error = QStringLiteral("the index's lock file cannot be made");
            return finish(nullptr);
        }
        if (cancelled()) {
            summary.ok = true;
            summary.cancelled = true;
            return finish(nullptr);
        }
    }
    if (fresh)
        FullTextIndex::remove(indexPath);

    // Declared after the lock, so it is destroyed first: the lock is still held while the index
    // goes away.
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::openForBuilding(indexPath, key, &summary.error);
    if (!index)
        return finish(nullptr);
    summary.ok = true;
    const int total = documents.count();
    if (index->isComplete()) {
        summary.reused = true;
        if (progress)
            progress(total, total);
        return finish(index.get());
    }

    const QStringList recorded = index->recordedDocuments();
    // Holds failed documents as well as read ones, so a recorded failure is not tried again when a
    // build resumes.
    const QSet<QString> done(recorded.begin(), recorded.end());
    // Each file once, at its first place in the list: the places by name, ties in list order.
    std::vector<int> byName(static_cast<size_t>(total));
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
                     [&](int a, int b) { return documents.pdfFileName(a) < documents.pdfFileName(b); });
    std::vector<bool> first(static_cast<size_t>(total), false);
    // The first of each run of equal names is its earliest place. For B, A, B the sorted places
    // are 1, 0, 2, and places 0 and 1 are marked while 2 is not.
    for (size_t i = 0; i < byName.size(); ++i)
        first[size_t(byName[i])] = i == 0 || documents.pdfFileName(byName[i - 1]) != documents.pdfFileName(byName[i]);
    byName = {};
    // The places to record, and whether each is on the disc.
    std::vector<int> toRecord;
    // Runs parallel to toRecord. toRead is the present part of toRecord in the same order, which
    // is what lets each reader.next() below match its document.
    std::vector<bool> present;
    std::vector<int> toRead;
    int doneCount = 0;
    for (int i = 0; i < total; ++i) {
        if (done.contains(documents.pdfFileName(i).toString())) {
            ++doneCount;
        } else if (first[size_t(i)]) {
            toRecord.push_back(i);
            present.push_back(!documents.path(i).isEmpty());
            if (present.back())
                toRead.push_back(i);
        }
    }
    first = {};
    if (progress)
        progress(doneCount, total);
    OrderedReader reader(reading, documents, std::move(toRead));
    // Documents that are not on the disc are recorded in batches, in their
    // turn: a set naming thousands of absent files would otherwise wait for
    // a commit each.
    constexpr size_t Batch = 500;
    std::vector<IndexFailure> absent;
    const auto recordAbsent = [&] {
        if (absent.empty())
            return true;
        if (!index->addFailures(absent, &summary.error))
            return false;
        // Counted only once the write has succeeded, so progress does not run ahead of the index.
        doneCount += int(absent.size());
        absent.clear();
        if (progress)
            progress(doneCount, total);
        return true;
    };
    for (size_t r = 0; r < toRecord.size(); ++r) {
        // Absent documents still waiting in the batch are dropped here; not being recorded, they
        // are found again by the next build.
        if (cancelled()) {
            summary.cancelled = true;
            return finish(index.get());
        }
        const QString name = documents.pdfFileName(toRecord[r]).toString();
        if (!present[r]) {
            absent.push_back({name, QStringLiteral("not on the disc")});
            // The first 499 only wait; the 500th triggers the write. Only a failed write falls
            // through to the error exit.
            if (absent.size() < Batch || recordAbsent())
                continue;
            summary.ok = false;
            return finish(index.get());
        }
        // Absent documents that come earlier in the list are written before this one, which keeps
        // the index in list order.
        if (!recordAbsent()) {
            summary.ok = false;
            return finish(index.get());
        }
        const ExtractedText text = reader.next();
        // A document whose reading was stopped is read again next time.
        if (cancelled()) {
            summary.cancelled = true;
            return finish(index.get());
        }
        const bool written = text.pages ? index->addDocument(name, *text.pages, text.hashes, &summary.error)
                                        : index->addFailure(name, text.error, &summary.error);
        if (!written) {
            summary.ok = false;
            return finish(index.get());
        }
        if (progress)
            progress(++doneCount, total);
    }
    // Writes the last, partly filled batch. It has to precede markComplete(), because a complete
    // index is returned as it is and gets no further documents.
    if (!recordAbsent()) {
        summary.ok = false;
        return finish(index.get());
    }
    if (!index->markComplete(&summary.error))
        summary.ok = false;
    return finish(index.get());
}

} // namespace skyrell::fulltext
