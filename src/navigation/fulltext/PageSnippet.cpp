#include "navigation/fulltext/PageSnippet.h"

#include "navigation/fulltext/Fts5Api.h"

#include <QtAlgorithms>

#include <algorithm>
#include <string>
#include <vector>

namespace skyrell::fulltext::PageSnippet {

namespace {

struct Hit {
    int first = 0; // token positions, inclusive
    int last = 0;
    int phrase = 0;
};

// Where each token of the window lies in the body.
struct Window {
    int start = 0;
    int token = 0;
    int tokenStart[Tokens] = {};
    int tokenEnd[Tokens] = {};
    bool more = false;
};

int onToken(void *context, int flags, const char *, int, int start, int end)
{
    auto *window = static_cast<Window *>(context);
    if (flags & FTS5_TOKEN_COLOCATED)
        return SQLITE_OK;
    const int at = window->token++ - window->start;
    if (at >= Tokens) {
        window->more = true;
        return SQLITE_DONE; // the rest of the body is not needed
    }
    if (at >= 0) {
        window->tokenStart[at] = start;
        window->tokenEnd[at] = end;
    }
    return SQLITE_OK;
}

std::vector<Hit> hitsOf(const Fts5ExtensionApi *api, Fts5Context *fts)
{
    std::vector<Hit> hits;
    int count = 0;
    if (api->xInstCount(fts, &count) != SQLITE_OK)
        return hits;
    for (int i = 0; i < count; ++i) {
        int phrase = 0;
        int column = 0;
        int offset = 0;
        if (api->xInst(fts, i, &phrase, &column, &offset) == SQLITE_OK && column == 0)
            hits.push_back({offset, offset + std::max(1, api->xPhraseSize(fts, phrase)) - 1, phrase});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.first < b.first; });
    return hits;
}

// The first token of the window: the best run of hits, centred.
int windowStart(const std::vector<Hit> &hits)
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
        for (size_t j = i; j < hits.size() && hits[j].last < hits[i].first + Tokens; ++j) {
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
    return std::max(0, hits[best].first - (Tokens - bestSpan) / 2);
}

void snippetFunction(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int, sqlite3_value **)
{
    const char *body = nullptr;
    int size = 0;
    if (api->xColumnText(fts, 0, &body, &size) != SQLITE_OK) {
        sqlite3_result_error(context, "the page text cannot be read", -1);
        return;
    }
    const std::vector<Hit> hits = hitsOf(api, fts);
    Window window;
    window.start = windowStart(hits);
    const int rc = api->xTokenize(fts, body, size, &window, onToken);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    const int tokens = std::clamp(window.token - window.start, 0, Tokens);
    if (tokens == 0) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    // Each token of the window: does a hit open or close there?
    bool opens[Tokens] = {};
    bool closes[Tokens] = {};
    int coveredUntil = -1;
    for (const Hit &hit : hits) {
        const int first = std::max(hit.first, window.start) - window.start;
        const int last = std::min(hit.last, window.start + tokens - 1) - window.start;
        if (first > last || last < 0 || first >= tokens)
            continue;
        // Overlapping hits (a phrase said twice in a row) make one mark.
        if (first <= coveredUntil && coveredUntil >= 0) {
            closes[coveredUntil] = false;
        } else {
            opens[first] = true;
        }
        coveredUntil = std::max(coveredUntil, last);
        closes[coveredUntil] = true;
    }
    std::string text;
    text.reserve(size_t(window.tokenEnd[tokens - 1] - window.tokenStart[0]) + 32);
    if (window.start > 0)
        text += "\xE2\x80\xA6";
    for (int t = 0; t < tokens; ++t) {
        if (t > 0)
            text.append(body + window.tokenEnd[t - 1], size_t(window.tokenStart[t] - window.tokenEnd[t - 1]));
        if (opens[t])
            text += '\x02';
        text.append(body + window.tokenStart[t], size_t(window.tokenEnd[t] - window.tokenStart[t]));
        if (closes[t])
            text += '\x03';
    }
    if (window.more)
        text += "\xE2\x80\xA6";
    else
        text.append(body + window.tokenEnd[tokens - 1], size_t(size - window.tokenEnd[tokens - 1]));
    sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

bool registerFunction(sqlite3 *db)
{
    fts5_api *fts = fts5Api(db);
    return fts && fts->xCreateFunction(fts, FunctionName, nullptr, snippetFunction, nullptr) == SQLITE_OK;
}

} // namespace skyrell::fulltext::PageSnippet
