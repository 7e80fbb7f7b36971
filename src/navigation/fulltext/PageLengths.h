#pragma once

#include <QtGlobal>

#include <vector>

struct sqlite3;

namespace skyrell::fulltext {

// The length in words of each page of an index, kept by a searching
// connection. bm25 weighs every matching page by its length; read one page at
// a time, the lengths cost a common word more than finding its pages. Pages
// are only ever added to an index, with rising rowids, so the lengths are read
// once and then only for the pages added since.
class PageLengths {
public:
    static constexpr int Unknown = -1;

    explicit PageLengths(sqlite3 *db) : m_db(db) {}

    // Reads the lengths of the pages added since the last call, in the
    // connection's current transaction; false when they cannot be read.
    bool update();
    bool isRead() const { return m_read; }
    // The page's length, or Unknown.
    int of(qint64 rowid) const
    {
        if (rowid <= 0 || rowid >= qint64(m_lengths.size()) || m_lengths[size_t(rowid)] == NoPage)
            return Unknown;
        return int(m_lengths[size_t(rowid)]);
    }
    qint64 pages() const { return m_pages; }

private:
    static constexpr quint32 NoPage = 0xffffffffu;
    sqlite3 *m_db;
    bool m_read = false;
    std::vector<quint32> m_lengths; // by rowid; NoPage where no page is
    qint64 m_last = 0;               // the highest rowid read
    qint64 m_pages = 0;
};

} // namespace skyrell::fulltext
