#pragma once

#include "catalogue/release/PageHash.h"
#include "navigation/fulltext/FullTextIndex.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace skyrell::fulltext {

// Where a set's index lies and what it must match: the disc's release
// (autorun.inf Date) and the catalogue file's size and time. Another
// release or a changed catalogue gives another key, so the index is rebuilt.
struct IndexKey {
    QString set;
    QString release;
    qint64 catalogueSize = -1;
    qint64 catalogueModified = 0; // ms since the epoch, UTC

    static IndexKey forSet(const QString &discFolder, const QString &set);
    QString text() const;
    // cacheFolder/fulltext/SET-HASH.sqlite
    QString path(const QString &cacheFolder) const;
};

// A document the catalogue names; `path` is empty when it is not on the disc.
struct IndexDocument {
    QString pdfFileName;
    QString path;
};

// The documents a build reads, each told when the build comes to it: a set
// of many thousand documents need not hold every path at once.
class IndexDocuments {
public:
    virtual ~IndexDocuments() = default;
    virtual int count() const = 0;
    virtual QStringView pdfFileName(int document) const = 0;
    // Empty when the document is not on the disc.
    virtual QString path(int document) const = 0;

    std::vector<IndexDocument> toVector() const;
};

// Documents listed one by one.
class IndexDocumentList final : public IndexDocuments {
public:
    explicit IndexDocumentList(std::vector<IndexDocument> documents = {}) : m_documents(std::move(documents)) {}
    int count() const override { return int(m_documents.size()); }
    QStringView pdfFileName(int document) const override { return m_documents[size_t(document)].pdfFileName; }
    QString path(int document) const override { return m_documents[size_t(document)].path; }

private:
    std::vector<IndexDocument> m_documents;
};

// One document's pages as text, with their hashes when the reading gives
// them, or why it could not be read.
struct ExtractedText {
    std::optional<QStringList> pages;
    QString error;
    std::vector<release::PageHashes> hashes = {};
};
using TextExtractor = std::function<ExtractedText(const QString &path)>;
// The texts of several documents, in the order of their paths.
using BatchTextExtractor = std::function<std::vector<ExtractedText>(const QStringList &paths)>;

// How a build reads its documents: batches of up to `batchSize` in their
// order, up to `parallel` batches at once.
struct DocumentReading {
    BatchTextExtractor extract;
    int batchSize = 1;
    int parallel = 1;
};

struct BuildSummary {
    bool ok = false;       // the index can be searched (possibly incomplete when cancelled)
    bool reused = false;   // complete already; nothing was read
    bool cancelled = false;
    QString error;         // why the index could not be written
    int documents = 0;
    int pages = 0;
    std::vector<IndexFailure> failures;
    qint64 milliseconds = 0;
};

// Builds (or completes) a set's index from the documents not yet recorded
// in it. `progress` is told documents done / total before and after each
// document; `cancel` is read between documents and while waiting for
// another builder of the same index. A document that cannot be read is
// recorded as a failure; only a failure to write the index stops. `fresh`
// deletes the index first (one found damaged), once no other builder holds it.
//
// The documents are recorded in their order whoever reads them; a batch
// under way when the build is cancelled is dropped.
BuildSummary buildIndex(const QString &indexPath, const QString &key, const IndexDocuments &documents,
                        const DocumentReading &reading,
                        const std::function<void(int done, int total)> &progress = {},
                        const std::atomic<bool> *cancel = nullptr, bool fresh = false);
// The same reading one document at a time.
BuildSummary buildIndex(const QString &indexPath, const QString &key, const IndexDocuments &documents,
                        const TextExtractor &extract, const std::function<void(int done, int total)> &progress = {},
                        const std::atomic<bool> *cancel = nullptr, bool fresh = false);
// The same over documents listed one by one.
BuildSummary buildIndex(const QString &indexPath, const QString &key, const std::vector<IndexDocument> &documents,
                        const DocumentReading &reading,
                        const std::function<void(int done, int total)> &progress = {},
                        const std::atomic<bool> *cancel = nullptr, bool fresh = false);
BuildSummary buildIndex(const QString &indexPath, const QString &key, const std::vector<IndexDocument> &documents,
                        const TextExtractor &extract, const std::function<void(int done, int total)> &progress = {},
                        const std::atomic<bool> *cancel = nullptr, bool fresh = false);

} // namespace skyrell::fulltext
