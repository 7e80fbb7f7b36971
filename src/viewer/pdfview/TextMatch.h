#pragma once

#include <QList>
#include <QString>

namespace skyrell {

// Finds a text in a page's text the way a reader means it, and the way the
// documents' text index matches it: letter case and accents do not count,
// and the words may be parted by any run of spaces, punctuation and line
// ends, or broken over a line with a hyphen. The PDF engine marks such a
// hyphen with U+FFFE and drops the line end; there the word matches both
// joined ("deicing") and parted ("de-icing").
namespace TextMatch {

enum class Mode {
    Anywhere,  // the find bar: "perm" finds "permission"
    WholeWords // a hit of the text index: its words, whole
};

struct Range {
    int start = 0; // in UTF-16 units of the page text
    int length = 0;
    friend bool operator==(const Range &, const Range &) = default;
};

// Every hit, in order, none overlapping. A text with no letter or digit at
// all ("/", "-") is looked for literally, letter case ignored.
QList<Range> find(const QString &pageText, const QString &text, Mode mode);

} // namespace TextMatch

} // namespace skyrell
