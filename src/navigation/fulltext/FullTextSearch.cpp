#include "navigation/fulltext/FullTextSearch.h"

#include <algorithm>

namespace skyrell::fulltext {

namespace {

// Row numbers by ascending ID; a session's rows already come so, hand-made ones may not.
std::vector<int> byId(const DocumentRowSource &rows)
{
    std::vector<int> order(size_t(rows.rowCount()));
    for (int row = 0; row < rows.rowCount(); ++row)
        order[size_t(row)] = row;
    const auto lower = [&rows](int a, int b) { return rows.id(a) < rows.id(b); };
    if (!std::is_sorted(order.begin(), order.end(), lower))
        std::stable_sort(order.begin(), order.end(), lower);
    return order;
}

} // namespace

SetDocuments setDocuments(const DocumentRowSource &rows, const std::function<QString(const QString &)> &resolve,
                          const std::atomic<bool> *cancel)
{
    SetDocuments set;
    int seen = 0;
    for (const int row : byId(rows)) {
        // Resolving a name may touch the disc: a stop is heard every few rows.
        if (cancel && (++seen & 63) == 0 && cancel->load())
            return {};
        const std::optional<QString> name = rows.pdfFileName(row);
        if (!name || name->isEmpty() || set.firstRow.contains(*name))
            continue;
        set.firstRow.insert(*name, row);
        set.documents.push_back({*name, resolve(*name)});
    }
    return set;
}

std::vector<FullTextResult> describeHits(const std::vector<PageHit> &hits, const DocumentRowSource &rows,
                                         const QHash<QString, int> &firstRow)
{
    std::vector<FullTextResult> results;
    results.reserve(hits.size());
    for (const PageHit &hit : hits) {
        const auto found = firstRow.constFind(hit.pdfFileName);
        if (found == firstRow.constEnd())
            continue;
        const int row = *found;
        QString title = rows.title(row).toString();
        if (title.isEmpty())
            title = rows.shortTitle(row).toString();
        if (title.isEmpty())
            title = hit.pdfFileName;
        results.push_back({rows.id(row), title, hit.pdfFileName, hit.page + 1, hit.snippet});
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
