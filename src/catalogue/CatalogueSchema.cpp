#include "CatalogueSchema.h"

#include "CatalogueError.h"

#include "JetTypes.h"

namespace skyrell::CatalogueSchema {

namespace {

enum class Kind { Integer, Text, Date };

bool compatible(Kind kind, int jetType)
{
    switch (kind) {
    case Kind::Integer:
        return jetType == JetLongInteger;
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

void requireWhole(const RawTable &table)
{
    if (table.rows.size() < table.declaredRows)
        throw CatalogueError(QStringLiteral("Table '%1' is damaged: %2 of %3 rows could be read")
                                 .arg(table.name)
                                 .arg(table.rows.size())
                                 .arg(table.declaredRows));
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
        row.id = integer(raw, id).value_or(0);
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
