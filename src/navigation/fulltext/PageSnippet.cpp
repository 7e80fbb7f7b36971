/*
 * Cuts a short marked excerpt out of a page body, given the token positions of its hits. make()
 * sorts the hits, lets windowStart() choose the first token and runs the tokenizer, whose callback
 * onToken() records each token's byte range in a Window. Marks are then set by token index and the
 * text is copied by those offsets. The body must be the text that was indexed, or hits and tokens
 * no longer line up.
 */
#include "navigation/fulltext/PageSnippet.h"

#include "navigation/fulltext/Fts5Api.h"

#include <QtAlgorithms>

#include <algorithm>

namespace skyrell::fulltext {

struct PageSnippet::Api {
    fts5_tokenizer tokenizer{};
};

namespace {

// Where each token of the window lies in the body.
struct Window {
    int start = 0;
    int token = 0;
    int tokenStart[PageSnippet::Tokens] = {};
    int tokenEnd[PageSnippet::Tokens] = {};
    bool more = false;
};

int onToken(void *context, int flags, const char *, int, int start, int end)
{
    auto *window = static_cast<Window *>(context);
    // A colocated token shares the position of the one before it; counting it would shift the
    // later tokens against the hits.
    if (flags & FTS5_TOKEN_COLOCATED)
        return SQLITE_OK;
    const int at = window->token++ - window->start;
    // The token after the window shows that the body goes on: with start 33, the token at position
    // 49 sets more and ends the reading.
    if (at >= PageSnippet::Tokens) {
        window->more = true;
        return SQLITE_DONE; // the rest of the body is not needed
    }
    if (at >= 0) {
        window->tokenStart[at] = start;
        window->tokenEnd[at] = end;
    }
    return SQLITE_OK;
}

// The first token of the window: the best run of hits, centred.
int windowStart(const std::vector<PhraseHit> &hits)
{
    if (hits.empty())
        return 0;
    size_t best = 0;
    int bestPhrases = -1;
    int bestHits = -1;
    int bestSpan = 1;
    for (size_t i = 0; i < hits.size(); ++i) {
        quint64 phrases = 0;
        int count = 0;
        int span = 1;
        for (size_t j = i; j < hits.size() && hits[j].last < hits[i].first + PageSnippet::Tokens; ++j) {
            phrases |= quint64(1) << (hits[j].phrase & 63);
            ++count;
            span = std::max(span, hits[j].last - hits[i].first + 1);
        }
        const int distinct = qPopulationCount(phrases);
        if (distinct > bestPhrases || (distinct == bestPhrases && count > bestHits)) {
            best = i;
            bestPhrases = distinct;
            bestHits = count;
            bestSpan = span;
        }
    }
    // A lone hit at 40 gives 40 - 15 / 2 = 33, so seven tokens stand before it; near the start of
    // the body the window begins at 0.
    return std::max(0, hits[best].first - (PageSnippet::Tokens - bestSpan) / 2);
}

} // namespace

PageSnippet::PageSnippet(sqlite3 *db)
{
    fts5_api *fts = fts5Api(db);
    auto *api = new Api;
    void *context = nullptr;
    // As the pages table was made; the options change no token's bounds, but keep them alike.
    const char *options[] = {"remove_diacritics", "2"};
    if (fts && fts->xFindTokenizer(fts, "unicode61", &context, &api->tokenizer) == SQLITE_OK
        && api->tokenizer.xCreate(context, options, 2, &m_tokenizer) == SQLITE_OK) {
        m_api = api;
        return;
    }
    // isValid() and the destructor go by m_tokenizer, so it is reset in case xCreate wrote to it
    // before failing.
    m_tokenizer = nullptr;
    delete api;
}

PageSnippet::~PageSnippet()
{
    if (m_tokenizer)
        m_api->tokenizer.xDelete(m_tokenizer);
    delete m_api;
}

QByteArray PageSnippet::make(const QByteArray &body, const std::vector<PhraseHit> &unsorted) const
{
    if (!m_tokenizer)
        return {};
    std::vector<PhraseHit> hits = unsorted;
    // The ranking lists hits phrase by phrase; the window search and the merging of marks both
    // need them by position.
    std::sort(hits.begin(), hits.end(), [](const PhraseHit &a, const PhraseHit &b) { return a.first < b.first; });
    Window window;
    window.start = windowStart(hits);
    const int rc = m_api->tokenizer.xTokenize(m_tokenizer, &window, FTS5_TOKENIZE_DOCUMENT, body.constData(),
                                              int(body.size()), onToken);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        return {};
    // The count may include the one token past the window, hence the clamp; a body that ends
    // before the window gives 0 and no snippet.
    const int tokens = std::clamp(window.token - window.start, 0, Tokens);
    if (tokens == 0)
        return {};
    // Each token of the window: does a mark open or close there? Overlapping
    // hits (a phrase said twice in a row) make one mark.
    bool opens[Tokens] = {};
    bool closes[Tokens] = {};
    int coveredUntil = -1;
    for (const PhraseHit &hit : hits) {
        const int first = std::max(hit.first - window.start, 0);
        const int last = std::min(hit.last - window.start, tokens - 1);
        if (first > last)
            continue;
        // Hits on tokens 0-1 and 1-2 open at 0, and the close moves from 1 to 2; hits on 0-1 and
        // 2-3 only touch and keep two marks.
        if (first <= coveredUntil)
            closes[coveredUntil] = false;
        else
            opens[first] = true;
        coveredUntil = std::max(coveredUntil, last);
        closes[coveredUntil] = true;
    }
    const char *text = body.constData();
    QByteArray snippet;
    snippet.reserve(window.tokenEnd[tokens - 1] - window.tokenStart[0] + 32);
    if (window.start > 0)
        snippet += "\xE2\x80\xA6";
    for (int t = 0; t < tokens; ++t) {
        // Spaces and punctuation between tokens come straight from the body and stay in front of
        // an opening mark.
        if (t > 0)
            snippet.append(text + window.tokenEnd[t - 1], window.tokenStart[t] - window.tokenEnd[t - 1]);
        if (opens[t])
            snippet += '\x02';
        snippet.append(text + window.tokenStart[t], window.tokenEnd[t] - window.tokenStart[t]);
        if (closes[t])
            snippet += '\x03';
    }
    if (window.more)
        snippet += "\xE2\x80\xA6";
    else
        snippet.append(text + window.tokenEnd[tokens - 1], body.size() - window.tokenEnd[tokens - 1]);
    return snippet;
}

} // namespace skyrell::fulltext
