#pragma once

#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

namespace skyrell {

// Text prepared for pattern matching: code points (a surrogate pair is one
// character, a lone surrogate stays itself), each simply case folded so that
// one character never turns into two.
std::u32string foldForMatching(QStringView text);
// The same, appended to `out`; returns the number of characters added.
size_t appendFoldedForMatching(QStringView text, std::u32string &out);
// For a text without surrogates (nearly all catalogue text) the folded form
// fits in UTF-16 units, at half the memory: appended to `out`, or false
// (and `out` unchanged) when the text holds a surrogate.
bool appendFoldedBmpForMatching(QStringView text, std::u16string &out);
// Most catalogue text folds to code points below 256, kept at one byte each:
// appended to `out`, or false (and `out` unchanged) when one does not. The
// bytes are Latin-1, not UTF-8; char8_t only for being unsigned.
bool appendFoldedLatin1ForMatching(QStringView text, std::u8string &out);

// A LIKE pattern: `%` stands for any run of characters, `_` for any one
// character, letters match without regard to case, every other character
// stands for itself. Any text is a valid pattern.
//
// Matching is greedy over the fixed-length pieces between the `%` signs, so
// it is linear in the text for each piece and never backtracks across `%`.
class LikePattern {
public:
    explicit LikePattern(QStringView pattern);

    // `folded` must come from foldForMatching(); or, for a text without
    // surrogates, from appendFoldedBmpForMatching(), or for one of Latin-1
    // when folded, from appendFoldedLatin1ForMatching().
    bool matches(std::u32string_view folded) const;
    bool matches(std::u16string_view folded) const;
    // Inline: the catalogue search calls it for every title.
    bool matches(std::u8string_view folded) const
    {
        if (m_beyondLatin1)
            return false;
        if (!m_latin1)
            return matchesWithUnderscores(folded);
        // As matchesText, byte for byte: the head and tail anchored, each piece between at its leftmost place.
        const auto pieceAt = [&folded](const std::u8string &piece, size_t at) {
            for (size_t i = 0; i < piece.size(); ++i) {
                if (piece[i] != folded[at + i])
                    return false;
            }
            return true;
        };
        const std::u8string &head = m_latin1Pieces.front();
        if (!m_hasPercent)
            return folded.size() == head.size() && pieceAt(head, 0);
        const std::u8string &tail = m_latin1Pieces.back();
        if (folded.size() < head.size() + tail.size())
            return false;
        const size_t end = folded.size() - tail.size();
        if (!pieceAt(head, 0) || !pieceAt(tail, end))
            return false;
        size_t from = head.size();
        for (size_t p = 1; p + 1 < m_latin1Pieces.size(); ++p) {
            const std::u8string &piece = m_latin1Pieces[p];
            size_t at = from;
            while (at + piece.size() <= end && !pieceAt(piece, at))
                ++at;
            if (at + piece.size() > end)
                return false;
            from = at + piece.size();
        }
        return true;
    }
    bool matches(QStringView text) const { return matches(foldForMatching(text)); }

private:
    // One fixed-length run between `%` signs; AnyOne marks `_`.
    using Piece = std::u32string;
    static constexpr char32_t AnyOne = 0xFFFFFFFFu; // never a code point

    template <typename Char>
    bool matchesText(std::basic_string_view<Char> text) const;
    bool matchesWithUnderscores(std::u8string_view text) const;
    template <typename Char>
    static bool pieceMatchesAt(const Piece &piece, std::basic_string_view<Char> text, size_t at);

    std::vector<Piece> m_pieces; // size 1 when there is no `%`
    bool m_hasPercent = false;
    // The pieces as Latin-1 bytes, when none holds `_`: such text is matched
    // with the string's own searches (memchr, memcmp). `m_beyondLatin1` when
    // a piece holds a character no Latin-1 text has.
    std::vector<std::u8string> m_latin1Pieces;
    bool m_latin1 = false;
    bool m_beyondLatin1 = false;
};

} // namespace skyrell
