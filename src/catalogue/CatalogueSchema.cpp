/*
 * Checks that a table read into a session has the expected fields and sound rows, then builds row
 * views over it. FieldMap turns field names into column numbers and checks their types,
 * requireWhole() compares the row counts, and for documents the IDs are checked and put in
 * ascending order. A failed check throws CatalogueError, so a view exists only for a table that
 * passed. documentRows() and keywordRows() copy the rows out of such a view.
 */
#include "catalogue/CatalogueSchema.h"

#include "catalogue/CatalogueError.h"

#include "catalogue/JetColumnTypes.h"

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
    // These names serve only the type mismatch message; no comparison uses them.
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
    explicit FieldMap(const TableShape &table) : m_table(table) {}

    // Returns the field's position in table.columns, the same number the session's cells are read
    // by. The missing field is ruled out first, so the index is valid when the type is looked up.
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
    // Held by reference, so a FieldMap must not outlive its table; each one here lives only within
    // the function that makes it.
    const TableShape &m_table;
};

} // namespace

void requireWhole(const TableShape &table, size_t rowsRead)
{
    // Fewer rows means a broken page chain, more means rows from pages the
    // table does not own; either way what would be shown is not the table.
    if (rowsRead != table.declaredRows)
        throw CatalogueError(QStringLiteral("Table '%1' is damaged: %2 rows read, %3 declared")
                                 .arg(table.name)
                                 .arg(rowsRead)
                                 .arg(table.declaredRows));
}

namespace {

// Takes the list by value because it sorts it: equal IDs are sure to be neighbours only then. 7,
// 3, 7 becomes 3, 7, 7, and the message names 7.
void requireUniqueIds(const TableShape &table, std::vector<qint32> ids)
{
    std::sort(ids.begin(), ids.end());
    const auto repeated = std::adjacent_find(ids.begin(), ids.end());
    if (repeated != ids.end())
        throw CatalogueError(QStringLiteral("Table '%1' is damaged: the ID %2 is repeated").arg(table.name).arg(*repeated));
}

SessionDocumentRows::Columns documentColumns(const TableShape &table, DocumentColumns columns)
{
    FieldMap fields(table);
    SessionDocumentRows::Columns c;
    c.id = fields.require("ID", Kind::Integer);
    c.parent = fields.require("Parent", Kind::Integer);
    c.title = fields.require("Title", Kind::Text);
    c.shortTitle = fields.require("ShortTitle", Kind::Text);
    c.inserted = fields.require("InsertedDate", Kind::Date);
    c.valid = fields.require("ValidDate", Kind::Date);
    c.image = fields.require("ImageIndex", Kind::Integer);
    // With Declared the two file name fields are not looked up, so a table without them does not
    // fail here.
    if (columns == DocumentColumns::All) {
        c.pdf = fields.require("PdfFileName", Kind::Text);
        c.htm = fields.require("HtmFileName", Kind::Text);
    }
    return c;
}

} // namespace

std::shared_ptr<const SessionDocumentRows> documentView(std::shared_ptr<const CatalogueSession> session,
                                                        const SessionTable &table, DocumentColumns columns)
{
    // The fields are resolved first, since the ID loop below needs a column known to hold
    // integers.
    const SessionDocumentRows::Columns c = documentColumns(table, columns);
    requireWhole(table);
    const int count = table.rowCount();
    std::vector<qint32> ids(size_t(count), 0);
    for (int r = 0; r < count; ++r) {
        const std::optional<qint32> id = table.integer(c.id, r);
        // The primary key is never Null in a sound file; a Null would become
        // a row that is not in the table.
        if (!id)
            throw CatalogueError(QStringLiteral("Table '%1' is damaged: a row has no ID").arg(table.name));
        ids[size_t(r)] = *id;
    }
    // Files return rows in storage order, which is mostly ID order already;
    // the primary key gives ID order.
    std::vector<int> order(static_cast<size_t>(count));
    // order[position] is the stored row shown at that position. Stored IDs 30, 10, 20 start as 0,
    // 1, 2 and end as 1, 2, 0.
    for (int r = 0; r < count; ++r)
        order[size_t(r)] = r;
    if (!std::is_sorted(ids.begin(), ids.end())) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ids[size_t(a)] < ids[size_t(b)]; });
        // The sort compares through ids, so the list may be moved away only after it. Ascending
        // IDs without repeats are what lets indexOfId() find a row by halving.
        requireUniqueIds(table, std::move(ids));
    } else if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        // is_sorted accepts equal neighbours, so 1, 2, 2 comes here and is refused like an
        // unsorted list with a repeat.
        requireUniqueIds(table, std::move(ids));
    }
    return std::make_shared<const SessionDocumentRows>(std::move(session), table, c, std::move(order));
}

// Unlike documents, keyword rows stay in stored order, and a Null or repeated DocId is accepted.
std::shared_ptr<const SessionKeywordRows> keywordView(std::shared_ptr<const CatalogueSession> session,
                                                      const SessionTable &table)
{
    FieldMap fields(table);
    const int word = fields.require("word", Kind::Text);
    const int docId = fields.require("DocId", Kind::Integer);
    requireWhole(table);
    return std::make_shared<const SessionKeywordRows>(std::move(session), table, word, docId);
}

// Rows come out in ascending ID whatever order the table stores them in, because they are read
// through the view.
std::vector<CatalogueRow> documentRows(const SessionTable &table, DocumentColumns columns)
{
    // The table's session outlives this call; the view need not keep it.
    const auto view = documentView(std::shared_ptr<const CatalogueSession>(), table, columns);
    std::vector<CatalogueRow> result;
    result.reserve(size_t(view->rowCount()));
    for (int i = 0; i < view->rowCount(); ++i)
        result.push_back(view->row(i));
    return result;
}

std::vector<KeywordRow> keywordRows(const SessionTable &table)
{
    const auto view = keywordView(std::shared_ptr<const CatalogueSession>(), table);
    std::vector<KeywordRow> rows;
    rows.reserve(size_t(view->rowCount()));
    for (int i = 0; i < view->rowCount(); ++i) {
        const QStringView word = view->word(i);
        // isNull() keeps Null apart from the empty text; isEmpty() would merge the two.
        rows.push_back(KeywordRow{word.isNull() ? std::nullopt : std::optional<QString>(word.toString()),
                                  view->docId(i)});
    }
    return rows;
}

} // namespace skyrell::CatalogueSchema
