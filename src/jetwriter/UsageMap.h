#pragma once

#include "jetwriter/PageFile.h"

#include <QList>

namespace skyrell::jet {

// A page usage map: a 69-byte row that is either a bitmap of 512 pages from a
// start page (type 0), or, when the pages spread wider, a list of up to 17
// bitmap pages (type 0x05) of 32736 pages each (type 1).
class UsageMap {
public:
    static constexpr int kRowSize = 69;
    static constexpr quint32 kInlinePages = (kRowSize - 5) * 8;
    static constexpr quint32 kPagesPerMapPage = (kPageSize - 4) * 8;
    static constexpr int kMaxMapPages = (kRowSize - 1) / 4;

    // A map with a bit set for each of the given pages. Allocates bitmap
    // pages in file when the pages do not fit an inline map.
    static QByteArray forPages(PageFile &file, QList<quint32> pages);
    // The database-wide map of page 1, where a set bit means free: every
    // page past the end of the file is free.
    static QByteArray forFreePages(PageFile &file);

private:
    static QByteArray inlineMap(quint32 start, const QList<quint32> &pages);
};

} // namespace skyrell::jet
