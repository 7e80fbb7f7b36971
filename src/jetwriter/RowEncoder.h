#pragma once

#include "jetwriter/JetTypes.h"
#include "jetwriter/LongValueWriter.h"

#include <vector>

namespace skyrell::jet {

// Where each column of a table lives inside a row.
class TableLayout {
public:
    struct Column {
        bool fixed = false;
        int fixedOffset = 0; // within the fixed area
        int varIndex = 0;    // fixed columns: variable columns before it
        int declaredLength = 0;
    };

    explicit TableLayout(const TableSpec &spec);

    const QList<Column> &columns() const { return m_columns; }
    int varCount() const { return m_varCount; }
    int fixedSize() const { return m_fixedSize; }

    static bool isFixed(ColumnType type);
    static bool isLongValue(ColumnType type) { return type == ColumnType::Memo || type == ColumnType::Ole; }
    static int declaredLength(const ColumnSpec &column);

private:
    QList<Column> m_columns;
    int m_varCount = 0;
    int m_fixedSize = 0;
};

// Turns one row of values into Jet 4 row bytes: column count, fixed area,
// variable data, end offset, variable offsets (last first), variable count,
// null mask.
class RowEncoder {
public:
    RowEncoder(const TableSpec &spec, const TableLayout &layout) : m_spec(spec), m_layout(layout) {}

    // longValues holds a writer for every Memo/OLE column (nullptr elsewhere).
    std::optional<QByteArray> encode(const Row &row, const std::vector<LongValueWriter *> &longValues,
                                     QString *error) const;

private:
    const TableSpec &m_spec;
    const TableLayout &m_layout;
};

} // namespace skyrell::jet
