#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace skyrell::jet {

// Column kinds as Jet 4 numbers them on disk.
enum class ColumnType : quint8 {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
};

struct ColumnSpec {
    QString name;
    ColumnType type = ColumnType::Long;
    int length = 0;                 // Text: characters (1..255); Binary: bytes (1..255)
    bool compressedUnicode = false; // Text and Memo only
    bool autoNumber = false;        // Long only
};

struct IndexSpec {
    QString name;
    QStringList columns;
    bool primaryKey = false; // implies unique and required
    bool unique = false;
};

struct TableSpec {
    QString name;
    QList<ColumnSpec> columns;
    QList<IndexSpec> indexes;

    int columnIndex(const QString &columnName) const;
};

// One field value. The column decides how it is stored: a double is a Double
// or a DateTime (days since 1899-12-30), an integer fits any integral column.
class Value {
public:
    using Data = std::variant<std::monostate, bool, qint64, double, QString, QByteArray>;

    Value() = default;
    Value(std::nullopt_t) {}
    Value(bool b) : m_data(b) {}
    Value(int i) : m_data(qint64(i)) {}
    Value(qint64 i) : m_data(i) {}
    Value(double d) : m_data(d) {}
    Value(const QString &s) : m_data(s) {}
    Value(const char *s) : m_data(QString::fromUtf8(s)) {}
    Value(const QByteArray &b) : m_data(b) {}
    template<typename T>
    Value(const std::optional<T> &o)
    {
        if (o)
            *this = Value(*o);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    const Data &data() const { return m_data; }

    bool operator==(const Value &) const = default;

private:
    Data m_data;
};

using Row = QList<Value>; // one value per column, in column order

struct TableData {
    TableSpec spec;
    QList<Row> rows;
};

// Local wall-clock date-time to Jet's day count. Before 1899-12-30 Jet keeps
// the time of day as a positive fraction beside a negative day number.
double toJetDate(const QDateTime &dateTime);

} // namespace skyrell::jet
