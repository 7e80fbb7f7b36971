/*
 * Turns a row of values into row bytes in two stages. The layout walks the column list once and
 * gives each column a place, either an offset in the fixed area or a slot among the variable
 * columns. The encoder then checks each value against its column, fills the fixed bytes, the
 * variable slots and the null mask, and joins them. Long values pass through their column's
 * writer, which returns the bytes to keep in the row. The encoder holds references, so the spec
 * and its layout must outlive it and describe the same columns.
 */
#include "jetwriter/RowEncoder.h"

#include "jetwriter/JetText.h"

#include <cstring>
#include <limits>

namespace skyrell::jet {

namespace {

// A boolean counts as 1 or 0 and so suits an integer column, but a double is refused even when it
// is whole, such as 3.0.
std::optional<qint64> integerOf(const Value &v)
{
    if (const auto *i = std::get_if<qint64>(&v.data()))
        return *i;
    if (const auto *b = std::get_if<bool>(&v.data()))
        return *b ? 1 : 0;
    return std::nullopt;
}

// Integers widen to double; a boolean is refused.
std::optional<double> doubleOf(const Value &v)
{
    if (const auto *d = std::get_if<double>(&v.data()))
        return *d;
    if (const auto *i = std::get_if<qint64>(&v.data()))
        return double(*i);
    return std::nullopt;
}

QString typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Boolean: return QStringLiteral("a boolean");
    case ColumnType::Byte: return QStringLiteral("an integer 0..255");
    case ColumnType::Integer: return QStringLiteral("a 16-bit integer");
    case ColumnType::Long: return QStringLiteral("a 32-bit integer");
    case ColumnType::Double: return QStringLiteral("a number");
    case ColumnType::DateTime: return QStringLiteral("a date");
    case ColumnType::Binary:
    case ColumnType::Ole: return QStringLiteral("binary data");
    case ColumnType::Text:
    case ColumnType::Memo: return QStringLiteral("a text");
    }
    return QString();
}

} // namespace

bool TableLayout::isFixed(ColumnType type)
{
    switch (type) {
    case ColumnType::Boolean:
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long:
    case ColumnType::Double:
    case ColumnType::DateTime:
        return true;
    default:
        return false;
    }
}

// Text counts two bytes per character, so 255 characters declare 510 bytes even where values are
// stored compressed. Long values declare 0, since column.length plays no part for them.
int TableLayout::declaredLength(const ColumnSpec &column)
{
    switch (column.type) {
    case ColumnType::Boolean:
    case ColumnType::Byte: return 1;
    case ColumnType::Integer: return 2;
    case ColumnType::Long: return 4;
    case ColumnType::Double:
    case ColumnType::DateTime: return 8;
    case ColumnType::Text: return column.length * 2;
    case ColumnType::Binary: return column.length;
    case ColumnType::Ole:
    case ColumnType::Memo: return 0;
    }
    return 0;
}

// For Long, Text, Boolean, Integer the varIndex values are 0, 0, 1, 1; the Long sits at fixed
// offset 0 and the Integer at 4, giving a fixed size of 6 and one variable column.
TableLayout::TableLayout(const TableSpec &spec)
{
    for (const ColumnSpec &c : spec.columns) {
        Column col;
        col.fixed = isFixed(c.type);
        col.declaredLength = declaredLength(c);
        if (col.fixed) {
            col.varIndex = m_varCount;
            // A boolean lives in the null mask and takes no room in the row.
            col.fixedOffset = c.type == ColumnType::Boolean ? 0 : m_fixedSize;
            if (c.type != ColumnType::Boolean)
                m_fixedSize += col.declaredLength;
        } else {
            col.varIndex = m_varCount++;
        }
        m_columns.append(col);
    }
}

std::optional<QByteArray> RowEncoder::encode(const Row &row, const std::vector<LongValueWriter *> &longValues,
                                             QString *error) const
{
    const auto &columns = m_spec.columns;
    if (row.size() != columns.size()) {
        *error = QStringLiteral("has %1 values for %2 columns").arg(row.size()).arg(columns.size());
        return std::nullopt;
    }
    const int columnCount = int(columns.size());
    QByteArray fixed(m_layout.fixedSize(), '\0');
    QByteArray nullMask((columnCount + 7) / 8, '\0');
    std::vector<QByteArray> varData(m_layout.varCount());

    for (int i = 0; i < columnCount; ++i) {
        const ColumnSpec &spec = columns[i];
        const TableLayout::Column &col = m_layout.columns()[i];
        const Value &value = row[i];
        // A Null leaves its mask bit clear and its fixed bytes zero or its variable slot empty, so
        // the other columns keep their places.
        if (value.isNull())
            continue;
        auto fail = [&] {
            *error = QStringLiteral("column %1 needs %2").arg(spec.name, typeName(spec.type));
            return std::nullopt;
        };
        bool present = true;
        switch (spec.type) {
        case ColumnType::Boolean: {
            const auto v = integerOf(value);
            if (!v)
                return fail();
            // False and Null both leave the bit clear, so the row cannot tell them apart.
            present = *v != 0; // a boolean is its null-mask bit
            break;
        }
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::Long: {
            const auto v = integerOf(value);
            const qint64 lo = spec.type == ColumnType::Byte ? 0
                : spec.type == ColumnType::Integer          ? std::numeric_limits<qint16>::min()
                                                            : std::numeric_limits<qint32>::min();
            const qint64 hi = spec.type == ColumnType::Byte ? 255
                : spec.type == ColumnType::Integer          ? std::numeric_limits<qint16>::max()
                                                            : std::numeric_limits<qint32>::max();
            // The range must be checked before the bytes are cut to the column's width: 70000 in
            // an Integer column would otherwise be stored as 4464.
            if (!v || *v < lo || *v > hi)
                return fail();
            // Writes the low bytes first, in two's complement: -2 in an Integer column becomes FE
            // FF.
            const auto bits = quint32(qint32(*v));
            for (int b = 0; b < col.declaredLength; ++b)
                fixed[col.fixedOffset + b] = char((bits >> (8 * b)) & 0xFF);
            break;
        }
        case ColumnType::Double:
        case ColumnType::DateTime: {
            const auto v = doubleOf(value);
            if (!v)
                return fail();
            qToLittleEndian(*v, fixed.data() + col.fixedOffset);
            break;
        }
        case ColumnType::Text: {
            const auto *s = std::get_if<QString>(&value.data());
            if (!s)
                return fail();
            // The size counts UTF-16 units, so a character outside the basic plane uses up two of
            // the length.
            if (s->size() > spec.length) {
                *error = QStringLiteral("column %1 holds %2 characters, more than its length %3")
                             .arg(spec.name).arg(s->size()).arg(spec.length);
                return std::nullopt;
            }
            varData[col.varIndex] = encodeText(*s, spec.compressedUnicode);
            break;
        }
        case ColumnType::Binary: {
            const auto *b = std::get_if<QByteArray>(&value.data());
            if (!b)
                return fail();
            if (b->size() > spec.length) {
                *error = QStringLiteral("column %1 holds %2 bytes, more than its length %3")
                             .arg(spec.name).arg(b->size()).arg(spec.length);
                return std::nullopt;
            }
            varData[col.varIndex] = *b;
            break;
        }
        case ColumnType::Memo:
        case ColumnType::Ole: {
            QByteArray bytes;
            if (const auto *s = std::get_if<QString>(&value.data()); s && spec.type == ColumnType::Memo)
                bytes = encodeText(*s, spec.compressedUnicode);
            else if (const auto *b = std::get_if<QByteArray>(&value.data()); b && spec.type == ColumnType::Ole)
                bytes = *b;
            else
                return fail();
            // The reference shares one 32-bit word between length and kind, and store() does not
            // check the length itself. The size compared is that of the encoded bytes, not of the
            // characters.
            if (bytes.size() > LongValueWriter::kMaxLength) {
                *error = QStringLiteral("column %1 holds a value too long for Jet").arg(spec.name);
                return std::nullopt;
            }
            // The slot receives the 12-byte reference, followed by the data itself when that is at
            // most kInlineLimit bytes.
            varData[col.varIndex] = longValues[i]->store(bytes);
            break;
        }
        }
        // A set bit means a value is there. Column 10, for example, is bit 2 of byte 1.
        if (present)
            nullMask[i / 8] = char(quint8(nullMask[i / 8]) | (1u << (i % 8)));
    }

    QByteArray out;
    appendU16(out, quint16(columnCount));
    out.append(fixed);
    // A Long of 5 and an uncompressed Text "ab" give 02 00, 05 00 00 00, 61 00 62 00, then end
    // offset 0A 00, variable offset 06 00, count 01 00 and mask 03. A table without variable
    // columns has none of these offsets or the count.
    if (m_layout.varCount() > 0) {
        std::vector<quint16> offsets(m_layout.varCount());
        for (int v = 0; v < m_layout.varCount(); ++v) {
            // Offsets count from the start of the row, including the column count. An empty slot
            // gets the same offset as whatever follows it, so only the mask separates an empty
            // text from a Null.
            offsets[v] = quint16(out.size());
            out.append(varData[v]);
        }
        const int eod = int(out.size());
        appendU16(out, quint16(eod));
        for (int v = m_layout.varCount() - 1; v >= 0; --v)
            appendU16(out, offsets[v]);
        appendU16(out, quint16(m_layout.varCount()));
    }
    out.append(nullMask);
    // This can only be checked now, since variable data, offsets and mask all count towards the
    // size.
    if (out.size() > DataPageBuilder::kMaxRowSize) {
        *error = QStringLiteral("is %1 bytes long, more than a page holds").arg(out.size());
        return std::nullopt;
    }
    return out;
}

} // namespace skyrell::jet
