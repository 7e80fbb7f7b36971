#pragma once

#include <QString>

namespace skyrell::fulltext {

// A page's text as the index keeps it, from the text the PDF engine gives.
// The engine gives a hyphen that breaks a word over a line as U+FFFE, a
// non-character, and drops the line end. The page keeps a plain hyphen there,
// as the reader sees it, so "de-icing" finds "De-icing" and the snippets read
// well; the words so broken follow, joined, after the page's text, so
// "deicing" finds it too, and so do ordinary words the typesetter broke
// ("provided" for "pro-vided"). A page without such a hyphen is unchanged.
QString indexedPageText(const QString &engineText);

} // namespace skyrell::fulltext
