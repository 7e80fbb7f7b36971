#pragma once

#include "catalogue/CatalogueRow.h"
#include "jetwriter/JetTypes.h"

namespace skyrell::jet {

// The catalogue schema: Document (ID auto-numbered with primary key
// "PrimaryKey", Parent, Title, ShortTitle, two dates, ImageIndex and the two
// file names) and Keyword (word, DocId). Text columns use unicode compression.
TableSpec documentTableSpec();
TableSpec keywordTableSpec();

Row toRow(const CatalogueRow &row);
Row toRow(const KeywordRow &row);

// Both catalogue tables holding the given rows, in that order.
QList<TableData> catalogueTables(const QList<CatalogueRow> &documents, const QList<KeywordRow> &keywords);

// Writes a catalogue file holding the given rows.
bool writeCatalogue(const QString &path, const QList<CatalogueRow> &documents, const QList<KeywordRow> &keywords,
                    bool overwrite, QString *error = nullptr);

} // namespace skyrell::jet
