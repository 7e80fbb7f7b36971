#pragma once

#include "navigation/core/CatalogueTree.h"

#include <QByteArray>

namespace skyrell::TreeWriter {

// The tree fully expanded, every level in the tree's order, as a JSON array
// of {"id", "title", "shortTitle", ["pdfFileName",] "children"} (Null as
// null), in UTF-8.
QByteArray json(const CatalogueTree &tree, bool withPdfFileName);

// One node per line, indented two spaces per level: the title, a tab and the
// short title (Null as empty).
QByteArray text(const CatalogueTree &tree);

} // namespace skyrell::TreeWriter
