/*
 * Matches text by turning both the page and the wanted text into lists of units, each a folded
 * letter or a gap, and comparing the lists from every possible starting letter. Each unit
 * remembers the range of the source text it came from, so a hit can be given in page positions
 * even where folding changed the number of characters. A wanted text that leaves no letters takes
 * a separate, literal search.
 */
#include "viewer/pdfview/TextMatch.h"

namespace skyrell::TextMatch {

namespace {

// The PDF engine's mark for a hyphen that ends a line inside a word.
constexpr char32_t LineEndHyphen = 0xFFFE;

// A folded letter or digit, or (letter 0) a gap between words. Several units
// may come from one character of the text ("ß" gives "ss").
struct Unit {
    char32_t letter = 0;
    // UTF-16 offsets into the source text, `end` exclusive. Units folded from one character share
    // the same range.
    int start = 0;
    int end = 0;
    // A gap of a line-end hyphen and white space only, which may join the word's halves.
    bool joins = false;
    // Gathered while the gap grows; the last pass of unitsOf() uses it to settle `joins`.
    bool hasHyphen = false;
    bool isGap() const { return letter == 0; }
};

bool isWordCategory(QChar::Category category)
{
    switch (category) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}

bool isMark(QChar::Category category)
{
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

// Letter case, accents and compatibility forms ("ﬁ", "²") do not count.
void appendFolded(char32_t code, int start, int end, QList<Unit> &units)
{
    // ASCII has no accents or compatibility forms, so lowering A to Z gives the same result
    // without building strings.
    if (code < 0x80) {
        const char c = char(code);
        units.append({char32_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c), start, end});
        return;
    }
    // Decomposition splits "é" into "e" and a mark, which the loop drops, and "ﬁ" into "f" and
    // "i".
    const QString folded = QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD).toCaseFolded();
    for (const char32_t part : folded.toUcs4()) {
        if (!isMark(QChar::category(part)))
            units.append({part, start, end});
    }
}

QList<Unit> unitsOf(const QString &text)
{
    QList<Unit> units;
    units.reserve(text.size());
    const int size = int(text.size());
    for (int at = 0; at < size;) {
        char32_t code = text.at(at).unicode();
        int next = at + 1;
        if (QChar::isHighSurrogate(code) && next < size && text.at(next).isLowSurrogate())
            code = QChar::surrogateToUcs4(text.at(at), text.at(next++));
        const QChar::Category category = QChar::category(code);
        // Marks are tested first, because they are not in a word category and would otherwise open
        // a gap in the middle of a word.
        if (isMark(category)) {
            // An accent written apart belongs to its letter.
            if (!units.isEmpty() && !units.last().isGap())
                units.last().end = next;
        } else if (code != LineEndHyphen && isWordCategory(category)) {
            appendFolded(code, at, next, units);
        } else {
            // Neighbouring separators grow one gap, so a single wanted space matches ", " on the
            // page.
            if (units.isEmpty() || !units.last().isGap())
                units.append({0, at, next, true, false});
            Unit &gap = units.last();
            gap.end = next;
            gap.hasHyphen |= code == LineEndHyphen;
            gap.joins &= code == LineEndHyphen || QChar::isSpace(code);
        }
        at = next;
    }
    // White space alone must not join words: "de", U+FFFE, "icing" may be read as one word, "de
    // icing" may not.
    for (Unit &unit : units)
        unit.joins = unit.isGap() && unit.joins && unit.hasHyphen;
    return units;
}

// `text` must not be empty, since the search moves on by its length and would never end. find()
// sees to that.
QList<Range> findLiterally(const QString &pageText, const QString &text)
{
    QList<Range> hits;
    for (qsizetype at = pageText.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
         at = pageText.indexOf(text, at + text.size(), Qt::CaseInsensitive))
        hits.append({int(at), int(text.size())});
    return hits;
}

} // namespace

QList<Range> find(const QString &pageText, const QString &text, Mode mode)
{
    QList<Unit> wanted = unitsOf(text);
    // Gaps at the ends are dropped, so "perm " also finds "perm" at the very end of a page.
    while (!wanted.isEmpty() && wanted.first().isGap())
        wanted.removeFirst();
    while (!wanted.isEmpty() && wanted.last().isGap())
        wanted.removeLast();
    if (wanted.isEmpty())
        return text.trimmed().isEmpty() ? QList<Range>() : findLiterally(pageText, text);

    const QList<Unit> page = unitsOf(pageText);
    const qsizetype count = page.size();
    QList<Range> hits;
    int searchedTo = 0;
    for (qsizetype first = 0; first < count; ++first) {
        // Starting only past the last hit keeps hits from overlapping.
        if (page[first].isGap() || page[first].start < searchedTo)
            continue;
        if (mode == Mode::WholeWords && first > 0 && !page[first - 1].isGap())
            continue;
        qsizetype at = first;
        qsizetype matched = 0;
        while (matched < wanted.size() && at < count) {
            const Unit &want = wanted[matched];
            const Unit &have = page[at];
            // Passing over a joining gap advances only the page side, so the wanted letter is
            // compared again with the next half.
            if (want.isGap() != have.isGap()) {
                // The halves of a word broken over a line match the word.
                if (have.joins && !want.isGap()) {
                    ++at;
                    continue;
                }
                break;
            }
            if (!want.isGap() && want.letter != have.letter)
                break;
            ++matched;
            ++at;
        }
        if (matched < wanted.size())
            continue;
        if (mode == Mode::WholeWords && at < count && !page[at].isGap())
            continue;
        const int start = page[first].start;
        // The last unit taken is a matched one, so the hit ends with it. "deicing" found as "de",
        // U+FFFE, "icing" at 0 has length 8, the hyphen included.
        searchedTo = page[at - 1].end;
        hits.append({start, searchedTo - start});
    }
    return hits;
}

} // namespace skyrell::TextMatch
