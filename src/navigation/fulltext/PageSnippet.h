#pragma once

struct sqlite3;

namespace skyrell::fulltext {

// A page's snippet for a match: skyrell_snippet(pages) gives up to
// Tokens words of the body around its hits, each hit between char(2) and
// char(3), with "…" where the body goes on. Of the windows that begin at a
// hit, the one holding most of the query's phrases (then most hits) is shown.
// It reads the body only as far as the window, and works from the hits'
// positions the match has at hand: SQLite's snippet() weighs every hit
// against every other and reads the page twice, which a common word on a
// long page makes costly.
namespace PageSnippet {

inline constexpr int Tokens = 16;
inline constexpr const char *FunctionName = "skyrell_snippet";

bool registerFunction(sqlite3 *db);

} // namespace PageSnippet

} // namespace skyrell::fulltext
