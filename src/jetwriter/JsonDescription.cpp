/*
 * Turns a JSON text into table specs with typed rows. The entry function parses the document and
 * hands each element of "tables" to a helper, which reads the columns first, then the indexes,
 * then the rows, because every row value is converted according to its column's type. The first
 * failure ends the whole read: its message travels up through one local string, and tables already
 * read are dropped with it.
 */
#include "jetwriter/JsonDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace skyrell::jet {

namespace {

// The name is upper-cased before the lookup, so the keys of this table must stay in upper case.
std::optional<ColumnType> typeNamed(const QString &name)
{
    static const QHash<QString, ColumnType> types = {
        {QStringLiteral("LONG"), ColumnType::Long},       {QStringLiteral("INT"), ColumnType::Integer},
        {QStringLiteral("BYTE"), ColumnType::Byte},       {QStringLiteral("BOOLEAN"), ColumnType::Boolean},
        {QStringLiteral("DOUBLE"), ColumnType::Double},   {QStringLiteral("SHORT_DATE_TIME"), ColumnType::DateTime},
        {QStringLiteral("TEXT"), ColumnType::Text},       {QStringLiteral("MEMO"), ColumnType::Memo},
        {QStringLiteral("BINARY"), ColumnType::Binary},   {QStringLiteral("OLE"), ColumnType::Ole},
    };
    const auto it = types.constFind(name.toUpper());
    return it == types.constEnd() ? std::nullopt : std::optional(*it);
}

// There are two kinds of nothing here: a Value() inside the optional is a legitimate Null, while
// nullopt means the JSON value does not suit the column.
std::optional<Value> valueFor(const ColumnSpec &column, const QJsonValue &json)
{
    if (json.isNull() || json.isUndefined())
        return Value();
    switch (column.type) {
    case ColumnType::Boolean:
        return json.isBool() ? std::optional(Value(json.toBool())) : std::nullopt;
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long: {
        const double d = json.toDouble(NAN);
        // Text and other non-numbers fail here, as do fractions such as 1.5. The limit is one
        // coarse bound for all three types, so 300 passes for a Byte column; the exact range is
        // checked in RowEncoder::encode.
        if (!json.isDouble() || d != std::floor(d) || std::fabs(d) > 2147483648.0)
            return std::nullopt;
        return Value(qint64(d));
    }
    case ColumnType::Double:
        return json.isDouble() ? std::optional(Value(json.toDouble())) : std::nullopt;
    case ColumnType::DateTime: {
        // A number is taken as a finished day count and is not converted.
        if (json.isDouble())
            return Value(json.toDouble());
        const QString text = json.toString();
        QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A bare date such as "2024-05-01" fails the first format and is read here as midnight of
        // that day. JSON that is not a string gives an empty text, which fits neither format.
        if (!when.isValid())
            when = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return when.isValid() ? std::optional(Value(toJetDate(when))) : std::nullopt;
    }
    case ColumnType::Text:
    case ColumnType::Memo:
        return json.isString() ? std::optional(Value(json.toString())) : std::nullopt;
    case ColumnType::Binary:
    case ColumnType::Ole: {
        if (!json.isString())
            return std::nullopt;
        // Strict decoding makes a malformed text an error instead of silently skipping the bad
        // characters.
        const auto decoded = QByteArray::fromBase64Encoding(json.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional(Value(*decoded)) : std::nullopt;
    }
    }
    return std::nullopt;
}

// Writes through error without a check, so the caller must pass a real string; each nullopt return
// sets it first.
std::optional<TableData> tableFrom(const QJsonObject &object, QString *error)
{
    TableData table;
    table.spec.name = object.value(QLatin1String("name")).toString();
    const QString where = QStringLiteral("table %1").arg(table.spec.name);
    for (const QJsonValue &c : object.value(QLatin1String("columns")).toArray()) {
        const QJsonObject o = c.toObject();
        ColumnSpec column;
        column.name = o.value(QLatin1String("name")).toString();
        const auto type = typeNamed(o.value(QLatin1String("type")).toString());
        if (!type) {
            *error = QStringLiteral("%1, column %2: unknown type \"%3\"")
                         .arg(where, column.name, o.value(QLatin1String("type")).toString());
            return std::nullopt;
        }
        column.type = *type;
        // The default also applies when the length is present but is not an integer.
        column.length = o.value(QLatin1String("length")).toInt(column.type == ColumnType::Text ? 255 : 0);
        column.compressedUnicode = o.value(QLatin1String("compressedUnicode")).toBool();
        column.autoNumber = o.value(QLatin1String("autoNumber")).toBool();
        table.spec.columns.append(column);
    }
    // Shared by the primary key and the plain indexes. A primary key is unique whatever its own
    // "unique" entry says, and it comes first in the list because it is added first.
    auto addIndex = [&](const QJsonObject &o, bool primary) {
        IndexSpec index;
        index.name = o.value(QLatin1String("name")).toString();
        for (const QJsonValue &c : o.value(QLatin1String("columns")).toArray())
            index.columns.append(c.toString());
        index.primaryKey = primary;
        index.unique = primary || o.value(QLatin1String("unique")).toBool();
        table.spec.indexes.append(index);
    };
    if (object.value(QLatin1String("primaryKey")).isObject())
        addIndex(object.value(QLatin1String("primaryKey")).toObject(), true);
    for (const QJsonValue &i : object.value(QLatin1String("indexes")).toArray())
        addIndex(i.toObject(), false);

    const QJsonArray rows = object.value(QLatin1String("rows")).toArray();
    table.rows.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonObject o = rows[r].toObject();
        // A key that columnIndex cannot match ends the read. The message counts rows from 1.
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            if (table.spec.columnIndex(it.key()) < 0) {
                *error = QStringLiteral("%1, row %2: no column %3").arg(where).arg(r + 1).arg(it.key());
                return std::nullopt;
            }
        }
        Row row;
        row.reserve(table.spec.columns.size());
        // Going through the columns, not the JSON keys, yields one value per column in column
        // order, which RowEncoder::encode relies on when it pairs them by position.
        for (const ColumnSpec &column : std::as_const(table.spec.columns)) {
            const auto value = valueFor(column, o.value(column.name));
            if (!value) {
                *error = QStringLiteral("%1, row %2: the value of column %3 does not suit its type")
                             .arg(where).arg(r + 1).arg(column.name);
                return std::nullopt;
            }
            row.append(*value);
        }
        table.rows.append(row);
    }
    return table;
}

} // namespace

std::optional<QList<TableData>> fromJsonDescription(const QByteArray &json, QString *error)
{
    QString message;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // This covers both a failed parse, which leaves a null document, and valid JSON with something
    // else at the top, such as a list.
    if (!document.isObject()) {
        message = parseError.error != QJsonParseError::NoError
            ? QStringLiteral("not a JSON description: %1").arg(parseError.errorString())
            : QStringLiteral("not a JSON description: no object at the top");
    }
    QList<TableData> tables;
    if (message.isEmpty()) {
        const QJsonValue list = document.object().value(QLatin1String("tables"));
        if (!list.isArray())
            message = QStringLiteral("not a JSON description: no \"tables\" list");
        // When "tables" is no list, toArray() is empty, so the loop does nothing and the message
        // set above stands.
        for (const QJsonValue &t : list.toArray()) {
            const auto table = tableFrom(t.toObject(), &message);
            if (!table)
                break;
            tables.append(*table);
        }
    }
    // An empty message is the sign of success, so every failure above must set a non-empty one.
    // The caller's error may be null, which is why the text is gathered locally first.
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    return tables;
}

} // namespace skyrell::jet
