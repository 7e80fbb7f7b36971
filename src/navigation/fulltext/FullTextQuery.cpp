#include "navigation/fulltext/FullTextQuery.h"

#include <QSet>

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

// The words of a term as the tokenizer sees them: runs of letters and
// digits, case and accents folded.
QStringList tokens(const QString &term)
{
    QStringList words;
    QString word;
    for (const QChar c : term.normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        if (c.isLetterOrNumber()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word.toCaseFolded());
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word.toCaseFolded());
    return words;
}

} // namespace

QString foldForIndex(const QString &text)
{
    // Most page texts are plain already; normalising costs a copy.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return text.normalized(QString::NormalizationForm_KC);
    }
    return text;
}

FullTextQuery FullTextQuery::parse(const QString &typed)
{
    FullTextQuery query;
    if (typed.size() > MaxLength) {
        query.refusal = Refusal::TooLong;
        return query;
    }
    const QString text = foldForIndex(typed);
    QSet<QString> seen;
    int words = 0;
    const auto add = [&](const QString &term) {
        const QString simplified = term.simplified();
        if (!hasWordCharacter(simplified))
            return;
        const QStringList termWords = tokens(simplified);
        if (seen.contains(termWords.join(QLatin1Char(' '))))
            return;
        seen.insert(termWords.join(QLatin1Char(' ')));
        words += int(termWords.size());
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
    if (words > MaxWords) {
        query.terms.clear();
        query.refusal = Refusal::TooManyWords;
    }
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

QString FullTextQuery::refusalText() const
{
    switch (refusal) {
    case Refusal::TooLong:
        return QStringLiteral("The search text is too long: at most %1 characters are searched.").arg(MaxLength);
    case Refusal::TooManyWords:
        return QStringLiteral("The search text has too many words: at most %1 are searched.").arg(MaxWords);
    case Refusal::None:
        break;
    }
    return QString();
}

} // namespace skyrell::fulltext
