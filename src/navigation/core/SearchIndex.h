#pragma once

#include "catalogue/CatalogueRow.h"
#include "catalogue/CatalogueRows.h"

#include <memory>
#include <optional>
#include <QStringList>
#include <span>
#include <string>
#include <vector>

namespace skyrell {

enum class SearchMode {
    WholeWords, // the text between blanks, at the start or end before/after a blank, or alone
    Substring,  // the text anywhere
};

// The pattern values the search binds for a search text. Only the pattern
// values carry the user's text; the statements themselves are fixed.
struct SearchParameters {
    QStringList titlePatterns; // each tried on ShortTitle and Title
    QString keywordPattern;    // tried on Keyword.word
};
SearchParameters searchParameters(const QString &text, SearchMode mode);

// Rows found by a search, as row numbers into the searched rows; in
// ascending ID, with the columns the search declares (PdfFileName and
// HtmFileName read as Null).
class SearchResultRows final : public DocumentRowSource {
public:
    SearchResultRows(std::shared_ptr<const DocumentRowSource> source, std::vector<int> rows)
        : m_source(std::move(source)), m_rows(std::move(rows))
    {
    }

    int rowCount() const override { return int(m_rows.size()); }
    qint32 id(int row) const override { return m_source->id(m_rows[size_t(row)]); }
    std::optional<qint32> parent(int row) const override { return m_source->parent(m_rows[size_t(row)]); }
    QStringView title(int row) const override { return m_source->title(m_rows[size_t(row)]); }
    QStringView shortTitle(int row) const override { return m_source->shortTitle(m_rows[size_t(row)]); }
    CatalogueRow row(int row) const override
    {
        CatalogueRow r = m_source->row(m_rows[size_t(row)]);
        r.pdfFileName.reset();
        r.htmFileName.reset();
        return r;
    }
    QStringView pdfFileNameView(int) const override { return {}; }

private:
    std::shared_ptr<const DocumentRowSource> m_source;
    std::vector<int> m_rows;
};

// The catalogue search over one set's Document and Keyword rows, prepared
// once when the set opens: texts case folded, keywords grouped by word with
// the documents they belong to.
class SearchIndex {
public:
    SearchIndex() = default;
    SearchIndex(std::span<const CatalogueRow> documents, std::span<const KeywordRow> keywords);
    // Over rows someone else holds: the index keeps row numbers and folded
    // texts, and the sources alive.
    SearchIndex(std::shared_ptr<const DocumentRowSource> documents, std::shared_ptr<const KeywordRowSource> keywords);

    // Every document whose ShortTitle or Title matches one of the title
    // patterns, or that has a keyword matching the keyword pattern; each once,
    // in ascending ID. The rows carry the columns the search declares:
    // PdfFileName and HtmFileName are left Null.
    std::vector<CatalogueRow> search(const QString &text, SearchMode mode) const;

    int documentCount() const { return int(m_titles.size()); }
    // The same rows as a view, without copying them.
    std::shared_ptr<const SearchResultRows> searchRows(const QString &text, SearchMode mode) const;

private:
    // Where a folded text is kept: most fold to Latin-1, one byte a
    // character; the rest within UTF-16's single units, or beyond them.
    enum Pool : quint32 { NullText, Latin1Pool, BmpPool, WidePool };
    struct Text {
        quint32 offset = 0;
        quint32 length : 30 = 0;
        quint32 pool : 2 = NullText;
    };
    struct KeywordGroup {
        Text word;
        std::vector<int> documents; // positions in ascending ID
    };

    // The blank-separated words of the titles, each with its documents, so
    // that a whole-words search reads only the documents that hold its first
    // word, and a search for part of a word reads the words rather than the titles.
    struct Word {
        quint32 offset = 0; // in m_wordPool
        quint32 length = 0;
        quint32 first = 0; // its documents: m_wordDocuments[first, next word's first)
    };

    void build();
    // Keyword rows grouped by their folded word; `ids` the documents' IDs in ascending order.
    void groupKeywords(const std::vector<qint32> &ids);
    void buildWords();
    // The source row of a position in ascending ID.
    int sourceRow(int position) const { return m_documents.empty() ? position : m_documents[size_t(position)]; }
    // Positions (in ascending ID) of the documents found.
    std::vector<int> find(const QString &text, SearchMode mode) const;
    // The documents that may hold `text`: those that hold it for sure (a
    // one-word text that is, or for a search of any part is part of, one of
    // their words) and those to read, in ascending position. Nullopt when the
    // words cannot tell (wildcards, blanks at its ends): every document is to
    // be read.
    struct Candidates {
        std::vector<int> found; // any order, perhaps twice
        std::vector<int> toRead;
    };
    std::optional<Candidates> wordCandidates(const QString &text, SearchMode mode) const;
    Text store(QStringView text);
    bool matches(const class LikePattern &pattern, Text text) const;
    // A text of the Latin-1 or the UTF-16 pool as UTF-16, in `buffer` if need be.
    std::u16string_view bmpText(Text text, std::u16string &buffer) const;

    std::shared_ptr<const DocumentRowSource> m_source;
    std::shared_ptr<const KeywordRowSource> m_keywordSource;
    std::vector<int> m_documents; // source rows, ascending ID; empty when the source is in that order
    std::vector<Text> m_titles;
    std::vector<Text> m_shortTitles;
    std::vector<KeywordGroup> m_keywords;
    std::u8string m_latin1Pool;
    std::u16string m_pool;
    std::u32string m_widePool;
    std::u16string m_wordPool; // each word once
    std::vector<Word> m_words; // ordered by their text
    std::vector<int> m_wordDocuments;
    // Documents with a title in m_widePool, which the words leave out: always read.
    std::vector<int> m_unworded;
};

} // namespace skyrell
