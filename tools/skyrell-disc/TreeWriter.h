#pragma once

#include "navigation/core/CatalogueTree.h"

#include <QByteArray>

namespace skyrell::TreeWriter {

enum class Layout {
    Indented, // one field a line, four spaces a level, ending in a line break
    OneLine,  // the same without its line breaks and indents, and no line break at the end
};

// The tree fully expanded, every level in the tree's order, as a JSON array
// of {"id", "title", "shortTitle", ["pdfFileName",] "children"} (Null as
// null), in UTF-8.
QByteArray json(const CatalogueTree &tree, bool withPdfFileName, Layout layout = Layout::Indented);

// One node per line, indented two spaces per level: the title, a tab and the
// short title (Null as empty).
QByteArray text(const CatalogueTree &tree);

} // namespace skyrell::TreeWriter
