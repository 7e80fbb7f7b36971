#pragma once

#include <QByteArray>

#include <vector>

struct sqlite3;
struct Fts5Tokenizer;

namespace skyrell::fulltext {

// A phrase found on a page, by token positions (inclusive).
struct PhraseHit {
    int first = 0;
    int last = 0;
    int phrase = 0;
};

// A page's snippet: up to Tokens words of the body around its hits, each hit
// between char(2) and char(3), with "…" where the body goes on. Of the
// windows that begin at a hit, the one holding most of the query's phrases
// (then most hits) is shown.
//
// It works from the hits the ranking kept and reads the body with the index's
// own tokenizer only as far as the window. SQLite's snippet() needs the match
// again for each page shown (a seek through every phrase's pages, costly for
// common words), weighs every hit against every other and reads the page twice.
class PageSnippet {
public:
    static constexpr int Tokens = 16;

    // The tokenizer of the index's pages on `db`; see isValid().
    explicit PageSnippet(sqlite3 *db);
    ~PageSnippet();
    PageSnippet(const PageSnippet &) = delete;
    PageSnippet &operator=(const PageSnippet &) = delete;

    bool isValid() const { return m_tokenizer != nullptr; }
    // UTF-8, as the body is; empty when the body cannot be read.
    QByteArray make(const QByteArray &body, const std::vector<PhraseHit> &hits) const;

private:
    struct Api;
    Api *m_api = nullptr;
    Fts5Tokenizer *m_tokenizer = nullptr;
};

} // namespace skyrell::fulltext
