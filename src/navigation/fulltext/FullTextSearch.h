#pragma once

#include "navigation/fulltext/FullTextIndex.h"
#include "navigation/fulltext/FullTextIndexBuild.h"
#include "catalogue/CatalogueRows.h"

#include <atomic>

#include <functional>
#include <memory>
#include <vector>

namespace skyrell::fulltext {

// A page found, told as the catalogue names its document.
struct FullTextResult {
    qint32 id = 0;         // the first catalogue row (lowest ID) naming the file
    QString title;         // that row's Title, else its ShortTitle, else the file name
    QString pdfFileName;
    int page = 0;          // 1-based, as the view counts
    QString snippet;       // hits between SnippetOpen and SnippetClose
};

// The documents a catalogue names, each file once, in ascending ID of the
// first row naming it, with that row's number to tell hits by. Read from the
// row source's columns, never by copying rows, so it may run in a worker.
//
// A set may name a hundred thousand files, so little is kept of each: its
// first row (the name is read from the rows, which it keeps alive), whether
// it is on the disc, and its path only where that is not the folder the
// others lie in followed by the name as written. A path is composed when asked for.
class SetDocuments final : public IndexDocuments {
public:
    SetDocuments() = default;

    int count() const override { return int(m_rows.size()); }
    QStringView pdfFileName(int document) const override;
    QString path(int document) const override;
    // The row that first names the document.
    int row(int document) const { return m_rows[size_t(document)]; }
    // The row that first names this file, or -1 when no row does; letter case counts.
    int firstRow(QStringView pdfFileName) const;
    // The rows the documents were told from; nullptr for none told.
    const DocumentRowSource *rows() const { return m_source.get(); }

private:
    friend SetDocuments setDocuments(std::shared_ptr<const DocumentRowSource> rows,
                                     const std::function<QString(const QString &pdfFileName)> &resolve,
                                     const std::atomic<bool> *cancel);
    enum class Where : quint8 { Absent, InFolder, Elsewhere };

    std::shared_ptr<const DocumentRowSource> m_source;
    std::vector<int> m_rows;   // the first row of each document
    std::vector<int> m_byName; // the documents in the order of their names
    std::vector<Where> m_where;
    QString m_folder; // ends in '/'
    std::vector<std::pair<int, QString>> m_elsewhere; // by document, ascending
};

// `resolve` gives the file on the disc, empty when absent. A `cancel` set
// while it runs gives an empty result soon after.
SetDocuments setDocuments(std::shared_ptr<const DocumentRowSource> rows,
                          const std::function<QString(const QString &pdfFileName)> &resolve,
                          const std::atomic<bool> *cancel = nullptr);

// The hits told with the rows that first name their files; hits of files no
// row names are dropped.
std::vector<FullTextResult> describeHits(const std::vector<PageHit> &hits, const SetDocuments &documents);

// A snippet with its hit marks replaced.
QString markSnippet(const QString &snippet, const QString &open, const QString &close);

// The number of results the window and the tool show at most.
inline constexpr int ResultLimit = 200;

} // namespace skyrell::fulltext
