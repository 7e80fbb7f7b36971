/*
 * Folds text and patterns alike, so that matching is plain comparison of characters. The
 * constructor cuts the folded pattern into pieces at each `%`, and matchesText() places those
 * pieces in a folded text of 8, 16 or 32 bit characters. The two narrow folding functions either
 * append the whole text or put the buffer back as it was, which lets a caller go on to a wider
 * form.
 */
#include "navigation/core/LikePattern.h"

#include <QChar>

namespace skyrell {

std::u32string foldForMatching(QStringView text)
{
    std::u32string folded;
    folded.reserve(size_t(text.size()));
    appendFoldedForMatching(text, folded);
    return folded;
}

size_t appendFoldedForMatching(QStringView text, std::u32string &folded)
{
    const size_t start = folded.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        char32_t codePoint = unit.unicode();
        // A pair is folded as one code point, and `++i` steps over its second half. A high
        // surrogate without its partner keeps its own value.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(unit, text[++i]);
        if (codePoint < 0x80) // most catalogue text; spares the Unicode table lookup
            folded.push_back(codePoint >= U'A' && codePoint <= U'Z' ? codePoint + 0x20 : codePoint);
        else
            folded.push_back(QChar::toCaseFolded(codePoint));
    }
    return folded.size() - start;
}

LikePattern::LikePattern(QStringView pattern)
{
    // There is one piece more than there are `%` signs, and pieces may be empty: "%a%" gives "",
    // "a", "". Empty end pieces fit anywhere, which is what frees the ends of the text.
    Piece piece;
    for (const char32_t c : foldForMatching(pattern)) {
        if (c == U'%') {
            m_hasPercent = true;
            m_pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.push_back(c == U'_' ? AnyOne : c);
        }
    }
    m_pieces.push_back(std::move(piece));

    m_latin1 = true;
    for (const Piece &p : m_pieces) {
        std::u8string bytes;
        for (const char32_t c : p) {
            // AnyOne and characters above 0xFF are cut short in `bytes`, but those bytes are never
            // compared: the first case clears the byte pieces below, the second makes the byte
            // matcher return false before it looks at them.
            if (c == AnyOne)
                m_latin1 = false;
            else if (c > 0xFF)
                m_beyondLatin1 = true;
            bytes.push_back(char8_t(c));
        }
        m_latin1Pieces.push_back(std::move(bytes));
    }
    if (!m_latin1)
        m_latin1Pieces.clear();
}

bool appendFoldedBmpForMatching(QStringView text, std::u16string &out)
{
    const size_t start = out.size();
    // Each unit folds to exactly one unit, so the final size is known before the loop.
    out.resize(start + size_t(text.size()));
    char16_t *d = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            d[i] = unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
        } else if (QChar::isSurrogate(unit)) {
            out.resize(start);
            return false;
        } else {
            // Simple case folding keeps a character of the Basic Multilingual Plane in it.
            const char32_t folded = QChar::toCaseFolded(char32_t(unit));
            if (folded > 0xFFFF) {
                out.resize(start);
                return false;
            }
            d[i] = char16_t(folded);
        }
    }
    return true;
}

bool appendFoldedLatin1ForMatching(QStringView text, std::u8string &out)
{
    const size_t start = out.size();
    out.resize(start + size_t(text.size()));
    char8_t *d = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Surrogates fold to themselves, far above 255.
        const char32_t folded = unit < 0x80 ? (unit >= u'A' && unit <= u'Z' ? unit + 0x20 : unit)
                                            : QChar::toCaseFolded(char32_t(unit));
        // The folded value decides, not the original: U+00B5 folds to U+03BC and is refused, while
        // U+0178 folds to U+00FF and fits.
        if (folded > 0xFF) {
            out.resize(start);
            return false;
        }
        d[i] = char8_t(folded);
    }
    return true;
}

// The caller must make sure that the piece ends within the text, since no bound is checked here.
template <typename Char>
bool LikePattern::pieceMatchesAt(const Piece &piece, std::basic_string_view<Char> text, size_t at)
{
    for (size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] != AnyOne && piece[i] != char32_t(text[at + i]))
            return false;
    }
    return true;
}

bool LikePattern::matches(std::u32string_view text) const
{
    return matchesText(text);
}

bool LikePattern::matches(std::u16string_view text) const
{
    return matchesText(text);
}

bool LikePattern::matchesWithUnderscores(std::u8string_view text) const
{
    return matchesText(text);
}

template <typename Char>
bool LikePattern::matchesText(std::basic_string_view<Char> text) const
{
    if (!m_hasPercent) {
        const Piece &whole = m_pieces.front();
        return text.size() == whole.size() && pieceMatchesAt(whole, text, 0);
    }

    // The first piece is anchored at the start, the last at the end; the ones
    // between may sit anywhere in order, and taking the leftmost place for
    // each leaves the most room for the rest.
    const Piece &head = m_pieces.front();
    const Piece &tail = m_pieces.back();
    // Head and tail may not share characters: "ab%ba" needs four, so "aba" fails here although it
    // begins and ends rightly. The check also keeps the subtraction for `end` from wrapping.
    if (text.size() < head.size() + tail.size())
        return false;
    const size_t end = text.size() - tail.size();
    if (!pieceMatchesAt(head, text, 0) || !pieceMatchesAt(tail, text, end))
        return false;

    size_t from = head.size();
    for (size_t p = 1; p + 1 < m_pieces.size(); ++p) {
        const Piece &piece = m_pieces[p];
        size_t at = from;
        // For "a%bc%d" in "axbcd", `end` is 4 and the search starts at 1; "bc" fits at 2, and
        // `from` becomes 4. An empty piece, as from "%%", fits at once and moves nothing.
        while (at + piece.size() <= end && !pieceMatchesAt(piece, text, at))
            ++at;
        // The loop stops on a match or for want of room before the tail; only the second makes
        // this true.
        if (at + piece.size() > end)
            return false;
        from = at + piece.size();
    }
    return true;
}

} // namespace skyrell
