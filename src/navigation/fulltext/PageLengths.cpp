#include "navigation/fulltext/PageLengths.h"

#include <sqlite3.h>

#include <limits>

namespace skyrell::fulltext {

namespace {

// Rowids are dense; a gap this large means an index not written by us, whose
// later pages are then weighed by asking FTS5 for each.
constexpr qint64 LargestGap = 1 << 20;

// The sum of a page's column sizes as FTS5 records them, SQLite varints; -1 when they cannot be read.
qint64 sumOfSizes(const unsigned char *sizes, int bytes)
{
    qint64 sum = 0;
    int at = 0;
    while (at < bytes) {
        // Big-endian groups of 7 bits, the high bit set on all but the last; a ninth byte counts all 8.
        quint64 value = 0;
        int used = 0;
        for (;;) {
            if (at >= bytes)
                return -1;
            const unsigned char byte = sizes[at++];
            if (++used == 9) {
                value = (value << 8) | byte;
                break;
            }
            value = (value << 7) | (byte & 0x7f);
            if (!(byte & 0x80))
                break;
        }
        if (value > quint64(std::numeric_limits<int>::max()))
            return -1;
        sum += qint64(value);
    }
    return sum;
}

} // namespace

bool PageLengths::update()
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT id, sz FROM pages_docsize WHERE id > ?1 ORDER BY id", -1, &s, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_bind_int64(s, 1, m_last);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const qint64 rowid = sqlite3_column_int64(s, 0);
        if (rowid <= 0 || rowid - qint64(m_lengths.size()) > LargestGap)
            break;
        const auto *sizes = static_cast<const unsigned char *>(sqlite3_column_blob(s, 1));
        const qint64 length = sumOfSizes(sizes, sqlite3_column_bytes(s, 1));
        if (length < 0 || length >= qint64(NoPage))
            break;
        if (rowid >= qint64(m_lengths.size()))
            m_lengths.resize(size_t(rowid) + 1, NoPage);
        m_lengths[size_t(rowid)] = quint32(length);
        m_last = rowid;
        ++m_pages;
    }
    sqlite3_finalize(s);
    m_read = true;
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

} // namespace skyrell::fulltext
