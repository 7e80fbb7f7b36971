/*
 * Collects rows in memory and writes a page once the next row would not fit or the row limit is
 * reached. The page number is reserved with the first row, so add() can return a final pointer
 * before the page is written; the last page reaches the file only through finish().
 */
#include "jetwriter/DataPageBuilder.h"

namespace skyrell::jet {

RowPointer DataPageBuilder::add(const QByteArray &row)
{
    Q_ASSERT(row.size() <= kMaxRowSize);
    // Two extra bytes pay for the row's entry in the offset table.
    const int needed = row.size() + 2;
    if (!m_rows.isEmpty()
        && (kHeaderSize + m_used + needed > kPageSize || m_rows.size() >= kMaxRowsPerPage))
        finish();
    if (m_rows.isEmpty())
        m_pages.append(m_file.allocate());
    m_rows.append(row);
    m_used += needed;
    return {m_pages.last(), quint8(m_rows.size() - 1)};
}

void DataPageBuilder::finish()
{
    if (m_rows.isEmpty())
        return;
    m_file.setPage(m_pages.last(), buildPage(m_owner, m_rows));
    m_lastFree = kPageSize - kHeaderSize - m_used;
    m_rows.clear();
    m_used = 0;
}

QByteArray DataPageBuilder::buildPage(quint32 owner, const QList<QByteArray> &rows)
{
    QByteArray page(kPageSize, '\0');
    putU8(page, 0, 0x01);
    putU8(page, 1, 0x01);
    putU32(page, 4, owner);
    putU16(page, 12, quint16(rows.size()));
    int end = kPageSize;
    for (int i = 0; i < rows.size(); ++i) {
        // Rows of 10 and 20 bytes start at 4086 and 4066, leaving 4066 - 14 - 4 = 4048 bytes free.
        const int start = end - int(rows[i].size());
        page.replace(start, rows[i].size(), rows[i]);
        putU16(page, kHeaderSize + 2 * i, quint16(start));
        end = start;
    }
    putU16(page, 2, quint16(end - kHeaderSize - 2 * rows.size()));
    return page;
}

} // namespace skyrell::jet
