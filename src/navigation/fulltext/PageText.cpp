/*
 * Rewrites line-end hyphens in a page's text and appends the rejoined words, which are gathered
 * from the unchanged text before any replacement.
 */
#include "navigation/fulltext/PageText.h"

#include <QStringList>

namespace skyrell::fulltext {

namespace {

constexpr QChar LineEndHyphen(0xfffe);

bool isWordPart(QChar c)
{
    // Combining marks count, so a word with a separate accent is not cut at it.
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

QString indexedPageText(const QString &engineText)
{
    if (!engineText.contains(LineEndHyphen))
        return engineText;
    QStringList joined;
    const qsizetype size = engineText.size();
    for (qsizetype at = engineText.indexOf(LineEndHyphen); at >= 0; at = engineText.indexOf(LineEndHyphen, at + 1)) {
        qsizetype from = at;
        while (from > 0 && isWordPart(engineText.at(from - 1)))
            --from;
        qsizetype to = at + 1;
        while (to < size && isWordPart(engineText.at(to)))
            ++to;
        // Word parts are needed on both sides: "pro", the hyphen and "vided" give "provided",
        // while a hyphen next to a space adds nothing.
        if (from < at && to > at + 1)
            joined.append(engineText.mid(from, at - from) + engineText.mid(at + 1, to - at - 1));
    }
    QString text = engineText;
    text.replace(LineEndHyphen, u'-');
    if (!joined.isEmpty())
        text += QStringLiteral("\n\n") + joined.join(u' ');
    return text;
}

} // namespace skyrell::fulltext
