#include "CatalogueSchema.h"

#include "CatalogueError.h"

#include "JetTypes.h"

#include <algorithm>

namespace skyrell::CatalogueSchema {

namespace {

enum class Kind { Integer, Text, Date };

bool compatible(Kind kind, int jetType)
{
    switch (kind) {
    case Kind::Integer:
        // An integer field takes every integer width: Byte, Integer, Long Integer.
        return jetType == JetByte || jetType == JetInteger || jetType == JetLongInteger;
    case Kind::Text:
        return jetType == JetText || jetType == JetMemo;
    case Kind::Date:
        return jetType == JetDateTime;
    }
    return false;
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return "Integer";
    case Kind::Text:
        return "WideString";
    case Kind::Date:
        return "DateTime";
    }
    return "";
}

// Column positions of the declared fields, checked against the table.
class FieldMap {
public:
    explicit FieldMap(const RawTable &table) : m_table(table) {}

    int require(const char *name, Kind kind)
    {
        const QString field = QString::fromLatin1(name);
        const int index = m_table.columnIndex(field);
        if (index < 0)
            throw CatalogueError(QStringLiteral("%1: Field '%2' not found").arg(m_table.name, field));
        if (!compatible(kind, m_table.columns[size_t(index)].jetType))
            throw CatalogueError(QStringLiteral("Type mismatch for field '%1', expecting: %2")
                                     .arg(field, QLatin1String(kindName(kind))));
        return index;
    }

private:
    const RawTable &m_table;
};

} // namespace

void requireWhole(const RawTable &table)
{
    // Fewer rows means a broken page chain, more means rows from pages the
    // table does not own; either way what would be shown is not the table.
    if (table.rows.size() != table.declaredRows)
        throw CatalogueError(QStringLiteral("Table '%1' is damaged: %2 rows read, %3 declared")
                                 .arg(table.name)
                                 .arg(table.rows.size())
                                 .arg(table.declaredRows));
}

namespace {

void requireUniqueIds(const RawTable &table, const std::vector<CatalogueRow> &rows)
{
    std::vector<qint32> ids;
    ids.reserve(rows.size());
    for (const CatalogueRow &row : rows)
        ids.push_back(row.id);
    std::sort(ids.begin(), ids.end());
    const auto repeated = std::adjacent_find(ids.begin(), ids.end());
    if (repeated != ids.end())
        throw CatalogueError(QStringLiteral("Table '%1' is damaged: the ID %2 is repeated").arg(table.name).arg(*repeated));
}

std::optional<qint32> integer(const std::vector<QVariant> &row, int index)
{
    const QVariant &v = row[size_t(index)];
    return v.isValid() ? std::optional<qint32>(v.toInt()) : std::nullopt;
}

std::optional<QString> text(const std::vector<QVariant> &row, int index)
{
    const QVariant &v = row[size_t(index)];
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<JetDate> date(const std::vector<QVariant> &row, int index)
{
    const QVariant &v = row[size_t(index)];
    return v.isValid() ? std::optional<JetDate>(v.toDouble()) : std::nullopt;
}

} // namespace

std::vector<CatalogueRow> documentRows(const RawTable &table, DocumentColumns columns)
{
    FieldMap fields(table);
    const int id = fields.require("ID", Kind::Integer);
    const int parent = fields.require("Parent", Kind::Integer);
    const int title = fields.require("Title", Kind::Text);
    const int shortTitle = fields.require("ShortTitle", Kind::Text);
    const int inserted = fields.require("InsertedDate", Kind::Date);
    const int valid = fields.require("ValidDate", Kind::Date);
    const int image = fields.require("ImageIndex", Kind::Integer);
    const bool all = columns == DocumentColumns::All;
    const int pdf = all ? fields.require("PdfFileName", Kind::Text) : -1;
    const int htm = all ? fields.require("HtmFileName", Kind::Text) : -1;
    requireWhole(table);

    std::vector<CatalogueRow> rows;
    rows.reserve(table.rows.size());
    for (const auto &raw : table.rows) {
        CatalogueRow row;
        const std::optional<qint32> rowId = integer(raw, id);
        // The primary key is never Null in a sound file; a Null would become
        // a row that is not in the table.
        if (!rowId)
            throw CatalogueError(QStringLiteral("Table '%1' is damaged: a row has no ID").arg(table.name));
        row.id = *rowId;
        row.parent = integer(raw, parent);
        row.title = text(raw, title);
        row.shortTitle = text(raw, shortTitle);
        row.insertedDate = date(raw, inserted);
        row.validDate = date(raw, valid);
        row.imageIndex = integer(raw, image);
        if (all) {
            row.pdfFileName = text(raw, pdf);
            row.htmFileName = text(raw, htm);
        }
        rows.push_back(std::move(row));
    }
    requireUniqueIds(table, rows);
    return rows;
}

std::vector<KeywordRow> keywordRows(const RawTable &table)
{
    FieldMap fields(table);
    const int word = fields.require("word", Kind::Text);
    const int docId = fields.require("DocId", Kind::Integer);
    requireWhole(table);

    std::vector<KeywordRow> rows;
    rows.reserve(table.rows.size());
    for (const auto &raw : table.rows)
        rows.push_back(KeywordRow{text(raw, word), integer(raw, docId)});
    return rows;
}

} // namespace skyrell::CatalogueSchema
