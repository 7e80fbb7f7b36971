#pragma once

#include "jetwriter/PageFile.h"

#include <QList>

namespace skyrell::jet {

// Packs rows into data pages (type 0x01): a 14-byte header, the row offset
// table growing down from it, and the rows stored from the end of the page
// upwards. Used for table rows, long-value (LVAL) rows and usage map rows.
class DataPageBuilder {
public:
    static constexpr int kHeaderSize = 14;
    static constexpr int kMaxRowSize = kPageSize - kHeaderSize - 2;
    static constexpr int kMaxRowsPerPage = 255; // row numbers are one byte
    static constexpr quint32 kLongValueOwner = 0x4C41564C; // "LVAL"

    DataPageBuilder(PageFile &file, quint32 owner) : m_file(file), m_owner(owner) {}
    ~DataPageBuilder() { finish(); }
    DataPageBuilder(const DataPageBuilder &) = delete;
    DataPageBuilder &operator=(const DataPageBuilder &) = delete;

    // Stores the row (at most kMaxRowSize bytes) and tells where it went.
    RowPointer add(const QByteArray &row);
    // Writes out the page being filled; further rows start a new page.
    void finish();

    const QList<quint32> &pages() const { return m_pages; }
    // Free bytes on the last page written (0 when none).
    int lastPageFreeSpace() const { return m_lastFree; }

    // A page holding exactly the given rows, in order.
    static QByteArray buildPage(quint32 owner, const QList<QByteArray> &rows);

private:
    PageFile &m_file;
    quint32 m_owner;
    QList<quint32> m_pages;
    QList<QByteArray> m_rows;
    int m_used = 0;
    int m_lastFree = 0;
};

} // namespace skyrell::jet
