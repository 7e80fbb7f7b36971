#pragma once

#include "CatalogueReader.h"
#include "CatalogueRow.h"

#include <vector>

namespace skyrell {

// The fields the datasets declare on `Document` and `Keyword`. Each must
// exist with a compatible kind, or opening the dataset fails with a
// CatalogueError; a table that holds fewer rows than it declares is damaged
// and fails the same way, so a partial catalogue is never shown as whole.
namespace CatalogueSchema {

enum class DocumentColumns {
    All,     // the table dataset: all nine fields
    Declared // the search query: the seven it declares
};

std::vector<CatalogueRow> documentRows(const RawTable &table, DocumentColumns columns);
std::vector<KeywordRow> keywordRows(const RawTable &table);

} // namespace CatalogueSchema

} // namespace skyrell
