#include "navigation/fulltext/FullTextQuery.h"

namespace skyrell::fulltext {

namespace {

// A term the tokenizer turns into no token at all ("-", "**") would be an
// empty phrase; it can only make the query fail, so it is dropped.
bool hasWordCharacter(const QString &term)
{
    for (const QChar c : term) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

FullTextQuery FullTextQuery::parse(const QString &text)
{
    FullTextQuery query;
    const auto add = [&query](const QString &term) {
        const QString simplified = term.simplified();
        if (hasWordCharacter(simplified))
            query.terms.append(simplified);
    };
    QString current;
    bool inPhrase = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            // A quote ends the word or phrase before it; an unclosed phrase
            // runs to the end of the text.
            add(current);
            current.clear();
            inPhrase = !inPhrase;
        } else if (!inPhrase && c.isSpace()) {
            add(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    add(current);
    return query;
}

QString FullTextQuery::matchExpression() const
{
    QStringList quoted;
    quoted.reserve(terms.size());
    for (QString term : terms)
        quoted.append(QLatin1Char('"') + term.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'));
    return quoted.join(QLatin1Char(' '));
}

} // namespace skyrell::fulltext
