#pragma once

#include "catalogue/CatalogueRow.h"
#include "catalogue/CatalogueSession.h"

#include <memory>
#include <vector>

namespace skyrell {

// The fields the datasets declare on `Document` and `Keyword`. Each must
// exist with a compatible kind, or opening the dataset fails with a
// CatalogueError. A table whose rows read differ in number from the count it
// declares is damaged and fails the same way, as does a `Document` row with a
// Null or repeated ID, so a damaged catalogue is never shown as a sound one.
namespace CatalogueSchema {

enum class DocumentColumns {
    All,     // the table dataset: all nine fields
    Declared // the search query: the seven it declares
};

// Views over a session's table that keep the session alive, the documents in
// ascending ID; and whole rows built from them, for tools and tests.
std::shared_ptr<const SessionDocumentRows> documentView(std::shared_ptr<const CatalogueSession> session,
                                                        const SessionTable &table, DocumentColumns columns);
std::shared_ptr<const SessionKeywordRows> keywordView(std::shared_ptr<const CatalogueSession> session,
                                                      const SessionTable &table);
std::vector<CatalogueRow> documentRows(const SessionTable &table, DocumentColumns columns);
std::vector<KeywordRow> keywordRows(const SessionTable &table);

// Throws CatalogueError when the rows read are not the rows the table declares.
void requireWhole(const TableShape &table, size_t rowsRead);
inline void requireWhole(const SessionTable &table) { requireWhole(table, size_t(table.rowCount())); }

} // namespace CatalogueSchema

} // namespace skyrell
