#pragma once

#include "navigation/fulltext/FullTextSearch.h"

#include <QByteArray>

namespace skyrell::FullTextWriter {

// Hits are marked with [ and ] in both forms.
// [{"id": 1, "title": "...", "pdfFileName": "...", "page": 2, "snippet": "..."}, ...], best first.
QByteArray json(const std::vector<fulltext::FullTextResult> &results);
// Per result: "TITLE (FILE), page N" and the snippet indented below.
QByteArray text(const std::vector<fulltext::FullTextResult> &results);

QString markedSnippet(const fulltext::FullTextResult &result);

} // namespace skyrell::FullTextWriter
