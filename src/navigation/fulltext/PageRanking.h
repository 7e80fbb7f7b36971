#pragma once

#include "navigation/fulltext/PageSnippet.h"

#include <QtGlobal>

#include <vector>

struct sqlite3;
struct Fts5ExtensionApi;
struct Fts5Context;

namespace skyrell::fulltext {

// Picks the best pages of a match in one pass over it, without scoring every
// page in full: a word on most pages would otherwise cost a length look-up
// and a sort of every page.
//
// Each page is first scored as if it were of average length (bm25 without its
// length term: only the phrases' hits and their rarity, taken from the
// positions the match has at hand). Only a page that enters the best
// `shortlist` so far by that score has its length read and its full bm25
// computed; the pages shown are the shortlist's best by bm25. When the match
// is no larger than the shortlist, that is exactly the order of bm25 itself.
class PageRanking {
public:
    struct Page {
        qint64 rowid = 0;
        double cheap = 0; // higher is better
        double bm25 = 0;  // higher is better
        std::vector<PhraseHit> hits; // for the snippet
    };
    // What bm25 weighs: k1 (how soon more hits stop counting) and b (how much a long page is discounted).
    static constexpr double K1 = 1.2;
    static constexpr double B = 0.75;

    explicit PageRanking(int shortlist);

    // Makes the ranking function known to a connection: skyrell_rank(pages, ?)
    // with a PageRanking bound as pointer of type PointerType.
    static bool registerFunction(sqlite3 *db);
    static constexpr const char *FunctionName = "skyrell_rank";
    static constexpr const char *PointerType = "skyrell-page-ranking";

    // Pages seen: the true number of matching pages.
    qint64 matched() const { return m_matched; }
    // Pages whose length was read for a full score.
    qint64 scored() const { return m_scored; }
    // The best `count` pages, best first; ties go to the earlier page.
    std::vector<Page> best(int count) const;

    // Called by the ranking function for each matching page; false when the
    // index's statistics cannot be read.
    bool add(qint64 rowid, const Fts5ExtensionApi *api, Fts5Context *fts);

private:
    bool prepare(const Fts5ExtensionApi *api, Fts5Context *fts);
    double fullScore(const std::vector<int> &hits, double length) const;

    size_t m_shortlist;
    std::vector<Page> m_heap; // the shortlist, worst by cheap score on top
    qint64 m_matched = 0;
    qint64 m_scored = 0;
    bool m_prepared = false;
    double m_averageLength = 1;
    std::vector<double> m_idf; // a phrase's rarity, as bm25 weighs it
    std::vector<int> m_hits;   // per phrase, on the page at hand
};

} // namespace skyrell::fulltext
