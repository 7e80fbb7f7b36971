#pragma once

#include <QString>
#include <QStringList>

namespace skyrell::fulltext {

// The user's search text as the index's query language reads it. Words and
// "quoted phrases" are kept; everything else the query language would take
// as syntax (operators, column filters, prefix stars, brackets, a stray
// quote) is only text. Every term must be present.
struct FullTextQuery {
    // The terms as typed: a word, or the inside of a phrase.
    QStringList terms;

    static FullTextQuery parse(const QString &text);

    bool isEmpty() const { return terms.isEmpty(); }
    // The MATCH expression: each term a quoted string, quotes doubled.
    QString matchExpression() const;
};

} // namespace skyrell::fulltext
