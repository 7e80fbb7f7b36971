#pragma once

#include "catalogue/release/PageHash.h"
#include "navigation/fulltext/FullTextQuery.h"
#include "navigation/fulltext/PageLengths.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct sqlite3;

namespace skyrell::fulltext {

// One page that holds every term of a query.
struct PageHit {
    QString pdfFileName;
    int page = 0; // 0-based
    // The text around the hit; each hit lies between SnippetOpen and SnippetClose.
    QString snippet;
    double rank = 0; // bm25, negated as SQLite gives it: lower is better
};

inline constexpr QChar SnippetOpen = QChar(0x02);
inline constexpr QChar SnippetClose = QChar(0x03);
inline constexpr QChar SnippetEllipsis = QChar(0x2026);

// A document that could not be read, and why.
struct IndexFailure {
    QString pdfFileName;
    QString reason;
};

// What an index holds.
struct IndexContents {
    int documents = 0; // read and failed
    int pages = 0;
    std::vector<IndexFailure> failures;
};

// The per-set text index: an SQLite file with an FTS5 table of pages
// (unicode61 tokenizer, diacritics removed), the documents done so far and
// the key of the disc and catalogue it was built from. Every value, the
// user's search text included, reaches SQLite as a bound parameter.
class FullTextIndex {
public:
    ~FullTextIndex();
    FullTextIndex(const FullTextIndex &) = delete;
    FullTextIndex &operator=(const FullTextIndex &) = delete;

    // Opens the index for building. A file that is not a sound index of
    // `key` (another format, another release, damaged, not SQLite at all)
    // is deleted and an empty index made in its place. nullptr with the
    // reason when even that fails.
    static std::unique_ptr<FullTextIndex> openForBuilding(const QString &path, const QString &key, QString *error);
    // Opens an existing index of `key` read-only; nullptr when there is none.
    static std::unique_ptr<FullTextIndex> openForSearching(const QString &path, const QString &key,
                                                           QString *error = nullptr);

    // Deletes an index file with SQLite's side files; false when one stays.
    static bool remove(const QString &path);

    bool isComplete() const;
    // The documents recorded so far, read or failed: a build that was
    // stopped goes on from there.
    QStringList recordedDocuments() const;
    bool addDocument(const QString &pdfFileName, const QStringList &pages, QString *error);
    // The same with the pages' hashes (one per page, or none), kept for the release records.
    bool addDocument(const QString &pdfFileName, const QStringList &pages,
                     const std::vector<release::PageHashes> &hashes, QString *error);
    // A document recorded already (by this builder or another) stays as it is.
    bool addFailure(const QString &pdfFileName, const QString &reason, QString *error);
    bool addFailures(const std::vector<IndexFailure> &failures, QString *error);
    bool isRecorded(const QString &pdfFileName) const;
    bool markComplete(QString *error);
    IndexContents contents() const;
    // The page hashes of the documents read with them, by file name.
    QHash<QString, std::vector<release::PageHashes>> pageHashes() const;

    // Pages that hold every term, best first (bm25), at most `limit`;
    // `total` is told how many pages hold them in all. Returns false with
    // the reason when the index cannot be read.
    bool search(const FullTextQuery &query, int limit, std::vector<PageHit> &hits, QString *error,
                int *total = nullptr) const;
    // From any thread: a search running on this connection stops and fails.
    void interrupt();
    // Readies this connection for its first search: reads the pages'
    // lengths, and about a cache's worth of the index into its cache, whose
    // memory is then in place; the first search would otherwise pay for both.
    void warmUp() const;

    static constexpr const char *FormatName = "skyrell-fulltext 3";

private:
    explicit FullTextIndex(sqlite3 *db);
    bool exec(const char *sql, QString *error) const;
    QString meta(const char *name) const;
    bool setMeta(const char *name, const QString &value, QString *error);

    sqlite3 *m_db;
    // Kept from one search to the next; only a searching connection reads them.
    mutable PageLengths m_lengths;
};

} // namespace skyrell::fulltext
