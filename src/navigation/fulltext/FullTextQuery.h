#pragma once

#include <QString>
#include <QStringList>

namespace skyrell::fulltext {

// The user's search text as the index's query language reads it. Words and
// "quoted phrases" are kept; everything else the query language would take
// as syntax (operators, column filters, prefix stars, brackets, a stray
// quote) is only text. Every term must be present.
//
// The text is folded as the index folds page texts (compatibility forms, so
// a pasted "ﬁ" ligature is "fi"), and a term that says again what an earlier
// one said (the same words but for letter case and accents) is dropped: it
// cannot change which pages match, only make the search slower.
struct FullTextQuery {
    // Bounds on what one search may hold. No real query comes near them;
    // past them a search costs much and finds nothing a shorter one misses.
    static constexpr int MaxLength = 1000; // characters of the text typed
    static constexpr int MaxWords = 64;    // words of all terms together

    enum class Refusal { None, TooLong, TooManyWords };

    // The terms as typed (folded): a word, or the inside of a phrase.
    QStringList terms;
    // Set when the text passes a bound; the terms are then empty.
    Refusal refusal = Refusal::None;

    static FullTextQuery parse(const QString &text);

    bool isEmpty() const { return terms.isEmpty(); }
    // The MATCH expression: each term a quoted string, quotes doubled.
    QString matchExpression() const;
    // What to tell the user about a refused text; empty when it was not refused.
    QString refusalText() const;
};

// Text folded to its compatibility forms, as queries and page texts are
// before they meet the index's tokenizer, which folds case and accents.
QString foldForIndex(const QString &text);

} // namespace skyrell::fulltext
