/*
 * Lays out one table definition as a single page by appending fields in strict sequence: a header,
 * a block per index, column descriptors, column names, index descriptors, index names and
 * long-value map pointers. Nothing records where a section starts, so its place follows from the
 * counts in the header and the sizes before it. The total length and the free space are known only
 * at the end and are then written back into the header.
 */
#include "jetwriter/TableDefinition.h"

#include "jetwriter/ByteOrder.h"
#include "jetwriter/RowEncoder.h"

namespace skyrell::jet {

namespace {

// The prefix counts bytes, not characters: "Id" gives 4, then two UTF-16 units, 6 bytes in all.
void appendName(QByteArray &out, const QString &name)
{
    appendU16(out, quint16(name.size() * 2));
    for (QChar c : name)
        appendU16(out, c.unicode());
}

} // namespace

std::optional<QByteArray> TableDefinition::build(QString *error) const
{
    const TableLayout layout(spec);
    const auto columnCount = quint16(spec.columns.size());

    QByteArray out(8, '\0');
    putU8(out, 0, 0x02);
    putU8(out, 1, 0x01);
    appendU32(out, 0); // definition length, set below
    appendU32(out, kTag);
    appendU32(out, rowCount);
    appendU32(out, lastAutoNumber);
    appendU8(out, 0x01); // auto-numbering on
    out.append(3, '\0');
    appendU32(out, 0);
    out.append(8, '\0');
    appendU8(out, system ? 0x53 : 0x4e);
    appendU16(out, columnCount);
    appendU16(out, quint16(layout.varCount()));
    appendU16(out, columnCount);
    appendU32(out, quint32(indexes.size()));
    appendU32(out, quint32(indexes.size()));
    appendU32(out, usedPagesMap);
    appendU32(out, freePagesMap);

    for (qsizetype i = 0; i < indexes.size(); ++i) {
        appendU32(out, 0);
        appendU32(out, rowCount);
        appendU32(out, 0);
    }

    // A descriptor takes 25 bytes. The same index is used for the spec and the layout, so both
    // must list the columns in the same order.
    for (quint16 i = 0; i < columnCount; ++i) {
        const ColumnSpec &c = spec.columns[i];
        const TableLayout::Column &col = layout.columns()[i];
        const bool textual = c.type == ColumnType::Text || c.type == ColumnType::Memo;
        // A fixed auto-number column of a user table gets 0x02 | 0x01 | 0x04 = 0x07. Extra flags
        // can add bits but not clear these.
        quint8 flags = 0x02; // updatable
        if (col.fixed)
            flags |= 0x01;
        if (c.autoNumber)
            flags |= 0x04;
        if (system)
            flags |= 0x10;
        flags |= extraColumnFlags.value(c.name, 0);
        appendU8(out, quint8(c.type));
        appendU32(out, kTag);
        appendU16(out, i);                          // column number
        appendU16(out, quint16(col.varIndex));      // slot among variable columns
        appendU16(out, i);                          // column id
        appendU16(out, textual || system ? kGeneralSortOrder : 0);
        appendU16(out, 0);
        appendU8(out, flags);
        appendU8(out, textual && c.compressedUnicode ? 0x01 : 0x00);
        appendU32(out, 0);
        appendU16(out, col.fixed ? quint16(col.fixedOffset) : 0);
        appendU16(out, quint16(col.declaredLength));
    }
    // A name carries no column number, so it belongs to its descriptor by position alone.
    for (const ColumnSpec &c : spec.columns)
        appendName(out, c.name);

    for (const Index &index : indexes) {
        appendU32(out, kIndexTag);
        // A two-column index fills two slots and leaves eight as 0xFFFF with a zero flag.
        for (int slot = 0; slot < 10; ++slot) {
            appendU16(out, slot < index.columns.size() ? quint16(index.columns[slot]) : 0xFFFF);
            appendU8(out, slot < index.columns.size() ? 0x01 : 0x00);
        }
        appendU32(out, index.usageMap);
        appendU32(out, index.root);
        appendU32(out, 0);
        // A primary key ends up as 0x89, a merely unique index as 0x81, any other as 0x80.
        quint8 flags = 0x80;
        if (index.primaryKey || index.unique)
            flags |= 0x01;
        if (index.primaryKey)
            flags |= 0x08;
        appendU8(out, flags);
        appendU8(out, 0);
        appendU32(out, 0);
    }
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        appendU32(out, kTag);
        appendU32(out, quint32(i)); // logical index number
        appendU32(out, quint32(i)); // the physical index behind it
        appendU8(out, 0);
        appendU32(out, 0xFFFFFFFF); // no foreign key
        appendU32(out, 0);
        appendU8(out, 0);
        appendU8(out, 0);
        appendU8(out, indexes[i].primaryKey ? 0x01 : 0x00);
        appendU32(out, 0);
    }
    for (const Index &index : indexes)
        appendName(out, index.name);

    for (const LongValueMaps &maps : longValueMaps) {
        appendU16(out, quint16(maps.column));
        appendU32(out, maps.used);
        appendU32(out, maps.free);
    }
    // The list has no count, so this marker ends it, even when it is empty.
    appendU16(out, 0xFFFF);

    // The eight spare bytes keep the free space computed below from going negative. The caller
    // must pass a valid error pointer.
    if (out.size() + 8 > kPageSize) {
        *error = QStringLiteral("the definition of table %1 does not fit one page").arg(spec.name);
        return std::nullopt;
    }
    // The length includes the eight bytes before it: a definition of 600 bytes leaves 4096 - 8 -
    // 600 = 3488 free.
    putU32(out, 8, quint32(out.size()));
    putU16(out, 2, quint16(kPageSize - 8 - out.size()));
    out.resize(kPageSize, '\0');
    return out;
}

} // namespace skyrell::jet
