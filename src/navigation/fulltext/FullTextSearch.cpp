/*
 * Turns catalogue rows into a list of distinct files, finds each on the disc, and uses that list
 * to describe search hits. Building the set numbers the files by the first row that names them and
 * sorts those numbers by name. Hits are later matched to rows by binary search over that order.
 * The set shares ownership of the row source, because names are read from it on demand and not
 * stored.
 */
#include "navigation/fulltext/FullTextSearch.h"

#include <algorithm>
#include <numeric>

namespace skyrell::fulltext {

namespace {

// Row numbers by ascending ID; a session's rows already come so, hand-made ones may not.
std::vector<int> byId(const DocumentRowSource &rows)
{
    std::vector<int> order(size_t(rows.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    const auto lower = [&rows](int a, int b) { return rows.id(a) < rows.id(b); };
    // The sort is stable, so rows that share an ID keep their row order and the first of them
    // still comes first.
    if (!std::is_sorted(order.begin(), order.end(), lower))
        std::stable_sort(order.begin(), order.end(), lower);
    return order;
}

// A catalogue's name as a path below its folder: a backslash separates folders.
QChar asPath(QChar c)
{
    return c == QLatin1Char('\\') ? QLatin1Char('/') : c;
}

// Whether `path` is `folder` followed by `name` as a path.
bool composes(QStringView path, QStringView folder, QStringView name)
{
    // The lengths are compared first, which keeps the indexing below in range. Folder "/d/" and
    // name "a\b.pdf" compose "/d/a/b.pdf": 3 + 7 = 10 characters, with the backslash matched as a
    // slash.
    if (path.size() != folder.size() + name.size() || !path.startsWith(folder))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (path[folder.size() + i] != asPath(name[i]))
            return false;
    }
    return true;
}

} // namespace

QStringView SetDocuments::pdfFileName(int document) const
{
    return m_source->pdfFileNameView(row(document));
}

QString SetDocuments::path(int document) const
{
    switch (m_where[size_t(document)]) {
    case Where::Absent:
        return {};
    case Where::Elsewhere: {
        // The entry found is used unchecked: setDocuments adds one to m_elsewhere for every
        // document it marks Elsewhere.
        const auto found = std::lower_bound(m_elsewhere.begin(), m_elsewhere.end(), document,
                                            [](const std::pair<int, QString> &e, int d) { return e.first < d; });
        return found->second;
    }
    case Where::InFolder:
        break;
    }
    const QStringView name = pdfFileName(document);
    QString path;
    path.reserve(m_folder.size() + name.size());
    path += m_folder;
    for (const QChar c : name)
        path += asPath(c);
    return path;
}

int SetDocuments::firstRow(QStringView name) const
{
    // The search must compare names just as the sort in setDocuments does. In an empty set it ends
    // at once, without touching the null row source.
    const auto found = std::lower_bound(m_byName.begin(), m_byName.end(), name,
                                        [this](int document, QStringView n) { return pdfFileName(document) < n; });
    if (found == m_byName.end() || pdfFileName(*found) != name)
        return -1;
    return row(*found);
}

SetDocuments setDocuments(std::shared_ptr<const DocumentRowSource> rows,
                          const std::function<QString(const QString &)> &resolve, const std::atomic<bool> *cancel)
{
    SetDocuments set;
    const DocumentRowSource &source = *rows;
    // The rows naming a file, by ascending ID; then their places by name, ties
    // in ID order, so that the first of each name is its document.
    std::vector<int> named;
    for (const int row : byId(source)) {
        if (!source.pdfFileNameView(row).isEmpty())
            named.push_back(row);
    }
    std::vector<int> places(named.size());
    std::iota(places.begin(), places.end(), 0);
    const auto name = [&](int place) { return source.pdfFileNameView(named[size_t(place)]); };
    std::stable_sort(places.begin(), places.end(), [&](int a, int b) { return name(a) < name(b); });
    // For files named b, a, b in ID order, places sorts to 1, 0, 2. Places 1 and 0 each begin a
    // name and are marked 0, while place 2 repeats b and stays -1. Numbering in ID order then
    // gives 0, 1, -1, so m_byName becomes 1, 0.
    std::vector<int> document(named.size(), -1);
    for (size_t i = 0; i < places.size(); ++i) {
        if (i == 0 || name(places[i - 1]) != name(places[i]))
            document[size_t(places[i])] = 0;
    }
    for (size_t place = 0; place < named.size(); ++place) {
        if (document[place] < 0)
            continue;
        document[place] = int(set.m_rows.size());
        set.m_rows.push_back(named[place]);
    }
    set.m_byName.reserve(set.m_rows.size());
    for (const int place : places) {
        if (document[size_t(place)] >= 0)
            set.m_byName.push_back(document[size_t(place)]);
    }
    named = {};
    places = {};
    document = {};

    set.m_where.reserve(set.m_rows.size());
    for (const int row : set.m_rows) {
        // Resolving a name may touch the disc: a stop is heard every few rows.
        if (cancel && (set.m_where.size() & 63) == 63 && cancel->load())
            return {};
        const QStringView file = source.pdfFileNameView(row);
        const QString path = resolve(file.toString());
        if (path.isEmpty()) {
            set.m_where.push_back(SetDocuments::Where::Absent);
            continue;
        }
        // The folder is learnt from the first document found as named.
        if (set.m_folder.isNull() && path.size() > file.size()
            && path.at(path.size() - file.size() - 1) == QLatin1Char('/')
            && composes(path, QStringView(path).chopped(file.size()), file))
            set.m_folder = path.chopped(file.size());
        if (composes(path, set.m_folder, file)) {
            set.m_where.push_back(SetDocuments::Where::InFolder);
        } else {
            // The size of m_where is this document's number until the push below, so this line
            // must come first. Numbers only rise, which keeps m_elsewhere sorted for the binary
            // search in path().
            set.m_elsewhere.emplace_back(int(set.m_where.size()), path);
            set.m_where.push_back(SetDocuments::Where::Elsewhere);
        }
    }
    // Moved only now, at the end. The reference `source` stays good throughout because the set
    // takes over ownership of the same object.
    set.m_source = std::move(rows);
    return set;
}

std::vector<FullTextResult> describeHits(const std::vector<PageHit> &hits, const SetDocuments &documents)
{
    std::vector<FullTextResult> results;
    results.reserve(hits.size());
    for (const PageHit &hit : hits) {
        const int row = documents.firstRow(hit.pdfFileName);
        if (row < 0)
            continue;
        // Safe to dereference only after the check above: a row was found, so the set has a
        // source.
        const DocumentRowSource &rows = *documents.rows();
        QString title = rows.title(row).toString();
        if (title.isEmpty())
            title = rows.shortTitle(row).toString();
        if (title.isEmpty())
            title = hit.pdfFileName;
        // Hits count pages from 0 and results from 1, so page 0 is told as 1.
        results.push_back({rows.id(row), title, hit.pdfFileName, hit.page + 1, hit.snippet});
    }
    return results;
}

QString markSnippet(const QString &snippet, const QString &open, const QString &close)
{
    QString marked;
    // The 16 extra characters are only a first guess at room for the marks; the string grows when
    // they need more.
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
