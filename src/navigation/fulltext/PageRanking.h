#pragma once

#include "navigation/fulltext/PageSnippet.h"

#include <QtGlobal>

#include <vector>

struct sqlite3;
struct Fts5ExtensionApi;
struct Fts5Context;

namespace skyrell::fulltext {

class PageLengths;

// Picks the best pages of a match by bm25 in one pass over it. Every page is
// scored in full, its length taken from the connection's PageLengths; only
// the pages that enter the best `count` so far keep their hits, for the
// snippet. A common word on most pages would otherwise cost a length look-up,
// a copy of its hits and a sort of every page.
//
// Lengths not read yet are asked of FTS5 page by page until an eighth of the
// index's pages have been, about what reading all of them costs; the rest are
// then read at once. A rare word on a connection used once never reads them,
// and a common word pays at most about twice the cheaper of the two ways.
class PageRanking {
public:
    struct Page {
        qint64 rowid = 0;
        double bm25 = 0; // higher is better
        std::vector<PhraseHit> hits; // for the snippet
    };
    // What bm25 weighs: k1 (how soon more hits stop counting) and b (how much a long page is discounted).
    static constexpr double K1 = 1.2;
    static constexpr double B = 0.75;

    // Keeps the best `count` pages; `lengths` may be null.
    PageRanking(int count, PageLengths *lengths);

    // Makes the ranking function known to a connection: skyrell_rank(pages, ?)
    // with a PageRanking bound as pointer of type PointerType.
    static bool registerFunction(sqlite3 *db);
    static constexpr const char *FunctionName = "skyrell_rank";
    static constexpr const char *PointerType = "skyrell-page-ranking";

    // Pages seen: the true number of matching pages.
    qint64 matched() const { return m_matched; }
    // Pages whose length FTS5 was asked for, one by one.
    qint64 lengthsLookedUp() const { return m_lookedUp; }
    // Pages that entered the best so far, with their hits.
    qint64 kept() const { return m_kept; }
    // The best pages, best first; ties go to the earlier page. The ranking is left empty.
    std::vector<Page> takeBest();

    // Called by the ranking function for each matching page; false when the
    // index's statistics cannot be read.
    bool add(qint64 rowid, const Fts5ExtensionApi *api, Fts5Context *fts);

private:
    bool prepare(const Fts5ExtensionApi *api, Fts5Context *fts);
    int lengthOf(qint64 rowid, const Fts5ExtensionApi *api, Fts5Context *fts);
    int lookUp(const Fts5ExtensionApi *api, Fts5Context *fts);
    double fullScore(const std::vector<int> &hits, double length) const;

    size_t m_count;
    PageLengths *m_lengths;
    qint64 m_lookUpsBeforeReading = 0;
    std::vector<Page> m_heap; // the best so far, the worst of them on top
    qint64 m_matched = 0;
    qint64 m_lookedUp = 0;
    qint64 m_kept = 0;
    bool m_prepared = false;
    double m_averageLength = 1;
    std::vector<double> m_idf; // a phrase's rarity, as bm25 weighs it
    std::vector<int> m_hits;   // per phrase, on the page at hand
};

} // namespace skyrell::fulltext
