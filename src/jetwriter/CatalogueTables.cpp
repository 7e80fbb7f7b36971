/*
 * Maps catalogue and keyword rows onto two Jet tables and passes them to DatabaseWriter. The specs
 * fix the column order and the toRow functions supply values by position, so a column added,
 * removed or moved in one must be changed in the other as well.
 */
#include "jetwriter/CatalogueTables.h"

#include "jetwriter/DatabaseWriter.h"

namespace skyrell::jet {

namespace {

ColumnSpec text(const char *name, int length)
{
    return {QString::fromLatin1(name), ColumnType::Text, length, true, false};
}

// Length stays 0 here; Text columns go through text() because DatabaseWriter refuses a Text length
// below 1.
ColumnSpec column(const char *name, ColumnType type, bool autoNumber = false)
{
    return {QString::fromLatin1(name), type, 0, false, autoNumber};
}

} // namespace

TableSpec documentTableSpec()
{
    return {QStringLiteral("Document"),
            {column("ID", ColumnType::Long, true), column("Parent", ColumnType::Long), text("Title", 255),
             text("ShortTitle", 50), column("InsertedDate", ColumnType::DateTime),
             column("ValidDate", ColumnType::DateTime), column("ImageIndex", ColumnType::Long),
             text("PdfFileName", 50), text("HtmFileName", 50)},
            {{QStringLiteral("PrimaryKey"), {QStringLiteral("ID")}, true, true}}};
}

TableSpec keywordTableSpec()
{
    // There is no index here, so a word may repeat and needs no sort key.
    return {QStringLiteral("Keyword"), {text("word", 255), column("DocId", ColumnType::Long)}, {}};
}

Row toRow(const CatalogueRow &row)
{
    return {row.id,         row.parent,    row.title,      row.shortTitle, row.insertedDate,
            row.validDate,  row.imageIndex, row.pdfFileName, row.htmFileName};
}

Row toRow(const KeywordRow &row)
{
    return {row.word, row.docId};
}

QList<TableData> catalogueTables(const QList<CatalogueRow> &documents, const QList<KeywordRow> &keywords)
{
    TableData document{documentTableSpec(), {}};
    document.rows.reserve(documents.size());
    for (const CatalogueRow &r : documents)
        document.rows.append(toRow(r));
    TableData keyword{keywordTableSpec(), {}};
    keyword.rows.reserve(keywords.size());
    for (const KeywordRow &r : keywords)
        keyword.rows.append(toRow(r));
    return {document, keyword};
}

// Nothing is written to path when a table is refused or a row cannot be encoded.
bool writeCatalogue(const QString &path, const QList<CatalogueRow> &documents, const QList<KeywordRow> &keywords,
                    bool overwrite, QString *error)
{
    return DatabaseWriter::writeTables(catalogueTables(documents, keywords), path, overwrite, error);
}

} // namespace skyrell::jet
