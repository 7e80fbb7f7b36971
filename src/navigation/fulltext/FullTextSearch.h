#pragma once

#include "navigation/fulltext/FullTextIndex.h"
#include "navigation/fulltext/FullTextIndexBuild.h"
#include "catalogue/CatalogueRows.h"

#include <QHash>

#include <atomic>

#include <functional>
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
struct SetDocuments {
    std::vector<IndexDocument> documents;
    QHash<QString, int> firstRow; // file name -> row number in the source
};

// `resolve` gives the file on the disc, empty when absent. A `cancel` set
// while it runs gives an empty result soon after.
SetDocuments setDocuments(const DocumentRowSource &rows,
                          const std::function<QString(const QString &pdfFileName)> &resolve,
                          const std::atomic<bool> *cancel = nullptr);

// The hits told with the rows that first name their files; hits of files no
// row names are dropped.
std::vector<FullTextResult> describeHits(const std::vector<PageHit> &hits, const DocumentRowSource &rows,
                                         const QHash<QString, int> &firstRow);

// A snippet with its hit marks replaced.
QString markSnippet(const QString &snippet, const QString &open, const QString &close);

// The number of results the window and the tool show at most.
inline constexpr int ResultLimit = 200;

} // namespace skyrell::fulltext
