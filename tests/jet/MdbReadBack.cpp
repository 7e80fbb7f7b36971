/*
 * Reads tables back out of an MDB file through mdbtools, giving table names, column and index
 * definitions, and rows as QVariants. Both entry points open the file afresh and read the
 * catalogue before looking anything up. Row values come by two routes: mdbtools' own conversion
 * into bound buffers, and the field's stored bytes, which are decoded here. The column's type
 * decides which of the two is used.
 */
#include "MdbReadBack.h"

#include <glib.h>
#include <mdbtools.h>

#include <QtEndian>
#include <memory>
#include <vector>

namespace {

struct Closer {
    void operator()(MdbHandle *h) const { mdb_close(h); }
};
using Handle = std::unique_ptr<MdbHandle, Closer>;

Handle open(const QString &path)
{
    return Handle(mdb_open(path.toLocal8Bit().constData(), MDB_NOFLAGS));
}

QString decodeText(const QByteArray &raw)
{
    // Without the FF FE mark the bytes are plain two-byte units; an odd last byte is dropped by
    // the division.
    if (!raw.startsWith("\xff\xfe"))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
    QString out;
    bool compressed = true;
    for (qsizetype i = 2; i < raw.size();) {
        // A zero byte switches between one-byte and two-byte characters and yields none itself.
        // After the mark, 41 00 42 01 00 43 gives "A", then U+0142 from the pair 42 01, then "C".
        if (raw[i] == '\0') {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            out.append(QChar(char16_t(quint8(raw[i++]))));
        } else if (i + 1 < raw.size()) {
            out.append(QChar(char16_t(quint8(raw[i]) | (quint8(raw[i + 1]) << 8))));
            i += 2;
        } else {
            // Half a pair at the end is dropped.
            break;
        }
    }
    return out;
}

} // namespace

// A file that cannot be opened or has no readable catalogue gives an empty list, just as one
// without tables does.
QStringList readTableNames(const QString &path)
{
    QStringList names;
    Handle mdb = open(path);
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE))
        return names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE)
            names.append(QString::fromUtf8(entry->object_name));
    }
    return names;
}

ReadTable readTable(const QString &path, const QString &tableName)
{
    constexpr int bindSize = 1 << 20;
    ReadTable result;
    Handle mdb = open(path);
    if (!mdb) {
        result.error = QStringLiteral("mdb_open failed");
        return result;
    }
    // Set before any column is bound, so that mdbtools' limit matches the size of the buffers
    // below.
    mdb_set_bind_size(mdb.get(), bindSize);
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        result.error = QStringLiteral("no catalog");
        return result;
    }
    QByteArray name = tableName.toUtf8();
    MdbTableDef *table = mdb_read_table_by_name(mdb.get(), name.data(), MDB_TABLE);
    if (!table) {
        result.error = QStringLiteral("no table %1").arg(tableName);
        return result;
    }
    // Declared after the handle, so the table is freed before the file is closed on every return.
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef *)> owner(table, mdb_free_tabledef);
    mdb_read_columns(table);
    mdb_read_indices(table);
    mdb_rewind_table(table);
    // The count the table definition states, kept apart from the rows actually fetched.
    result.declaredRows = table->num_rows;

    const unsigned columnCount = table->num_cols;
    // One buffer of 1 MiB per column; they must not be resized once bound, as mdbtools keeps their
    // addresses.
    std::vector<std::vector<char>> buffers(columnCount, std::vector<char>(bindSize));
    std::vector<int> lengths(columnCount);
    for (unsigned i = 0; i < columnCount; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        result.columns.append({QString::fromUtf8(col->name), col->col_type, col->col_size});
        mdb_bind_column(table, int(i) + 1, buffers[i].data(), &lengths[i]);
    }
    for (unsigned i = 0; i < table->num_idxs; ++i) {
        auto *idx = static_cast<MdbIndex *>(g_ptr_array_index(table->indices, i));
        ReadTable::Index index{QString::fromUtf8(idx->name), {}, idx->index_type == 1};
        for (unsigned k = 0; k < idx->num_keys; ++k) {
            // Key column numbers count from 1, the array from 0.
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, idx->key_col_num[k] - 1));
            index.columns.append(QString::fromUtf8(col->name));
        }
        result.indexes.append(index);
    }

    std::vector<MdbField> fields(columnCount);
    while (mdb_fetch_row(table)) {
        int start = 0;
        size_t size = 0;
        // Fetching has already moved cur_row past the row, hence the step back to find its stored
        // bytes.
        mdb_find_row(mdb.get(), int(table->cur_row) - 1, &start, &size);
        const int cracked = mdb_crack_row(table, start, size, fields.data());
        QVariantList row;
        for (unsigned i = 0; i < columnCount; ++i) {
            const MdbField &f = fields[i];
            if (cracked <= 0 || f.is_null) {
                // An invalid QVariant holds the place, so values stay aligned with the columns.
                row.append(QVariant());
                continue;
            }
            const QByteArray raw(static_cast<const char *>(f.value), f.siz);
            const QByteArray bound(buffers[i].data(), lengths[i]);
            switch (result.columns[i].type) {
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                row.append(bound.toLongLong());
                break;
            case MDB_DATETIME:
            case MDB_DOUBLE:
                // Dates stay the stored number, with no conversion to a calendar date.
                row.append(qFromLittleEndian<double>(raw.constData()));
                break;
            case MDB_TEXT:
                row.append(decodeText(raw));
                break;
            case MDB_MEMO:
                // A memo field's own bytes can be just a reference to text held elsewhere, so the
                // bound text is used.
                row.append(QString::fromUtf8(bound));
                break;
            default:
                row.append(raw);
            }
        }
        result.rows.append(row);
    }
    result.ok = true;
    return result;
}
