#include "FullTextSearch.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace skyrell::fulltext {

namespace {

// Rows by ascending ID; the catalogue's own order is not guaranteed.
std::vector<const CatalogueRow *> byId(std::span<const CatalogueRow> rows)
{
    std::vector<const CatalogueRow *> sorted;
    sorted.reserve(rows.size());
    for (const CatalogueRow &row : rows)
        sorted.push_back(&row);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->id < b->id; });
    return sorted;
}

} // namespace

std::vector<IndexDocument> indexDocuments(std::span<const CatalogueRow> rows,
                                          const std::function<QString(const QString &)> &resolve)
{
    std::vector<IndexDocument> documents;
    QSet<QString> seen;
    for (const CatalogueRow *row : byId(rows)) {
        if (!row->pdfFileName || row->pdfFileName->isEmpty() || seen.contains(*row->pdfFileName))
            continue;
        seen.insert(*row->pdfFileName);
        documents.push_back({*row->pdfFileName, resolve(*row->pdfFileName)});
    }
    return documents;
}

std::vector<FullTextResult> describeHits(const std::vector<PageHit> &hits, std::span<const CatalogueRow> rows)
{
    QHash<QString, const CatalogueRow *> firstRow;
    for (const CatalogueRow *row : byId(rows)) {
        if (row->pdfFileName && !firstRow.contains(*row->pdfFileName))
            firstRow.insert(*row->pdfFileName, row);
    }
    std::vector<FullTextResult> results;
    results.reserve(hits.size());
    for (const PageHit &hit : hits) {
        const CatalogueRow *row = firstRow.value(hit.pdfFileName);
        if (!row)
            continue;
        QString title = row->title.value_or(QString());
        if (title.isEmpty())
            title = row->shortTitle.value_or(QString());
        if (title.isEmpty())
            title = hit.pdfFileName;
        results.push_back({row->id, title, hit.pdfFileName, hit.page + 1, hit.snippet});
    }
    return results;
}

QString markSnippet(const QString &snippet, const QString &open, const QString &close)
{
    QString marked;
    marked.reserve(snippet.size() + 16);
    for (const QChar c : snippet) {
        if (c == SnippetOpen)
            marked += open;
        else if (c == SnippetClose)
            marked += close;
        else
            marked += c;
    }
    return marked;
}

} // namespace skyrell::fulltext
