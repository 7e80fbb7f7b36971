/*
 * Scores matching pages inside an FTS5 query and keeps the best few in a bounded heap. FTS5 calls
 * rankFunction for a matching row; it fetches the PageRanking bound to the statement and hands the
 * row to add(). The first add() runs prepare(), which reads the statistics that fullScore() needs.
 * The SQL value is null and the results leave through takeBest(), so the query must be stepped to
 * its end first.
 */
#include "navigation/fulltext/PageRanking.h"

#include "navigation/fulltext/Fts5Api.h"
#include "navigation/fulltext/PageLengths.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace skyrell::fulltext {

namespace {

// Best first; of equal scores the earlier page. As a heap's order, the worst on top.
bool better(const PageRanking::Page &a, const PageRanking::Page &b)
{
    return a.bm25 != b.bm25 ? a.bm25 > b.bm25 : a.rowid < b.rowid;
}

int countRow(const Fts5ExtensionApi *, Fts5Context *, void *count)
{
    ++*static_cast<qint64 *>(count);
    return SQLITE_OK;
}

void rankFunction(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int argumentCount,
                  sqlite3_value **arguments)
{
    // SQLite gives the pointer back only when it was bound under the same type string; a plain
    // number or text yields null and the error below.
    auto *ranking = argumentCount == 1
        ? static_cast<PageRanking *>(sqlite3_value_pointer(arguments[0], PageRanking::PointerType))
        : nullptr;
    if (!ranking) {
        sqlite3_result_error(context, "skyrell_rank needs its ranking", -1);
        return;
    }
    if (ranking->add(api->xRowid(fts), api, fts))
        sqlite3_result_null(context);
    else
        sqlite3_result_error(context, "the index's statistics cannot be read", -1);
}

} // namespace

PageRanking::PageRanking(int count, PageLengths *lengths)
    : m_count(size_t(std::max(0, count))), m_lengths(lengths)
{
}

bool PageRanking::registerFunction(sqlite3 *db)
{
    fts5_api *fts = fts5Api(db);
    return fts && fts->xCreateFunction(fts, FunctionName, nullptr, rankFunction, nullptr) == SQLITE_OK;
}

bool PageRanking::prepare(const Fts5ExtensionApi *api, Fts5Context *fts)
{
    // The same statistics as bm25: pages, their average length and each
    // phrase's pages over the whole index, read once per search.
    sqlite3_int64 rows = 0;
    sqlite3_int64 tokens = 0;
    if (api->xRowCount(fts, &rows) != SQLITE_OK || api->xColumnTotalSize(fts, -1, &tokens) != SQLITE_OK)
        return false;
    // The floor of 1 keeps fullScore() from dividing by zero when the index has no tokens.
    m_averageLength = rows > 0 ? std::max(1.0, double(tokens) / double(rows)) : 1.0;
    // With 8000 pages, 1000 look-ups come before the bulk read; below 8 pages this is 0 and the
    // first unknown length triggers it.
    m_lookUpsBeforeReading = rows / 8;
    const int phrases = api->xPhraseCount(fts);
    m_idf.assign(size_t(phrases), 0);
    m_hits.assign(size_t(phrases), 0);
    // One phrase weighs every page alike: its rarity changes no order, and
    // finding it costs a second pass over the match.
    if (phrases == 1) {
        m_idf[0] = 1;
        m_prepared = true;
        return true;
    }
    for (int phrase = 0; phrase < phrases; ++phrase) {
        qint64 pages = 0;
        if (api->xQueryPhrase(fts, phrase, &pages, countRow) != SQLITE_OK)
            return false;
        // Of 1000 pages, a phrase on 10 weighs ln(990.5 / 10.5), about 4.55; one on 600 would come
        // out negative and lower the score of the pages that hold it.
        const double idf = std::log((double(rows) - double(pages) + 0.5) / (double(pages) + 0.5));
        // A phrase on more than half of the pages still counts a little.
        m_idf[size_t(phrase)] = idf > 0 ? idf : 1e-6;
    }
    m_prepared = true;
    return true;
}

int PageRanking::lookUp(const Fts5ExtensionApi *api, Fts5Context *fts)
{
    int length = 0;
    api->xColumnSize(fts, -1, &length);
    ++m_lookedUp;
    return length;
}

int PageRanking::lengthOf(qint64 rowid, const Fts5ExtensionApi *api, Fts5Context *fts)
{
    if (!m_lengths)
        return lookUp(api, fts);
    int length = m_lengths->of(rowid);
    if (length != PageLengths::Unknown)
        return length;
    // A page that update() does not cover, or a read that fails, still gets its length from FTS5
    // below.
    if (!m_lengths->isRead() && m_lookedUp >= m_lookUpsBeforeReading) {
        m_lengths->update();
        length = m_lengths->of(rowid);
        if (length != PageLengths::Unknown)
            return length;
    }
    return lookUp(api, fts);
}

double PageRanking::fullScore(const std::vector<int> &hits, double length) const
{
    double score = 0;
    for (size_t phrase = 0; phrase < hits.size(); ++phrase) {
        const double f = hits[phrase];
        // On a page of average length one hit gives 2.2 / 2.2 = 1 times the idf and three give 6.6
        // / 4.2, about 1.57; a phrase without hits adds nothing.
        score += m_idf[phrase] * ((f * (K1 + 1)) / (f + K1 * (1 - B + B * length / m_averageLength)));
    }
    return score;
}

bool PageRanking::add(qint64 rowid, const Fts5ExtensionApi *api, Fts5Context *fts)
{
    ++m_matched;
    if (!m_prepared && !prepare(api, fts))
        return false;
    // The hits of each phrase on this page, from the positions the match holds.
    for (size_t phrase = 0; phrase < m_hits.size(); ++phrase) {
        Fts5PhraseIter iter;
        int column = 0;
        int offset = 0;
        int count = 0;
        api->xPhraseFirst(fts, int(phrase), &iter, &column, &offset);
        for (; column >= 0; api->xPhraseNext(fts, &iter, &column, &offset))
            ++count;
        m_hits[phrase] = count;
    }
    // Without this, an empty heap would count as full and front() would read a page that is not
    // there.
    if (m_count == 0)
        return true;
    Page page{rowid, fullScore(m_hits, double(lengthOf(rowid, api, fts))), {}};
    // front() is the worst page kept, so one comparison settles whether the new page enters,
    // before any of its hits are copied.
    if (m_heap.size() == m_count) {
        if (!better(page, m_heap.front()))
            return true;
        std::pop_heap(m_heap.begin(), m_heap.end(), better);
        // The page that gives way lends its hits' memory to the one that comes.
        page.hits = std::move(m_heap.back().hits);
        page.hits.clear();
        m_heap.pop_back();
    }
    ++m_kept;
    int hitCount = 0;
    for (const int hits : m_hits)
        hitCount += hits;
    page.hits.reserve(size_t(hitCount));
    for (size_t phrase = 0; phrase < m_hits.size(); ++phrase) {
        // Both ends of a hit are inclusive: a three-word phrase at offset 7 becomes 7 to 9.
        const int size = std::max(1, api->xPhraseSize(fts, int(phrase)));
        Fts5PhraseIter iter;
        int column = 0;
        int offset = 0;
        api->xPhraseFirst(fts, int(phrase), &iter, &column, &offset);
        for (; column >= 0; api->xPhraseNext(fts, &iter, &column, &offset)) {
            // Only hits in column 0 are kept for the snippet, though those in other columns
            // counted towards the score.
            if (column == 0)
                page.hits.push_back({offset, offset + size - 1, int(phrase)});
        }
    }
    m_heap.push_back(std::move(page));
    std::push_heap(m_heap.begin(), m_heap.end(), better);
    return true;
}

std::vector<PageRanking::Page> PageRanking::takeBest()
{
    // Sorting a heap under better() puts the best page first; the counters keep their values.
    std::sort_heap(m_heap.begin(), m_heap.end(), better);
    return std::exchange(m_heap, {});
}

} // namespace skyrell::fulltext
