/*
 * Builds usage map rows, choosing the inline bitmap when the pages fit one and otherwise writing
 * bitmap pages to the file and listing their numbers in the row. Both public methods return only
 * the row; storing it is left to the caller.
 */
#include "jetwriter/UsageMap.h"

#include <algorithm>

namespace skyrell::jet {

namespace {

// Bits count from the lowest of each byte: bit 10 is mask 0x04 in byte at + 1.
void setBit(QByteArray &bytes, int at, quint32 bit)
{
    bytes[at + int(bit / 8)] = char(quint8(bytes[at + int(bit / 8)]) | (1u << (bit % 8)));
}

QByteArray bitmapPage()
{
    QByteArray page(kPageSize, '\0');
    putU8(page, 0, 0x05);
    putU8(page, 1, 0x01);
    return page;
}

} // namespace

// Every page must lie from start to start + 511, or its bit falls outside the row.
QByteArray UsageMap::inlineMap(quint32 start, const QList<quint32> &pages)
{
    QByteArray row(kRowSize, '\0');
    putU8(row, 0, 0x00);
    putU32(row, 1, start);
    for (quint32 p : pages)
        setBit(row, 5, p - start);
    return row;
}

QByteArray UsageMap::forPages(PageFile &file, QList<quint32> pages)
{
    std::sort(pages.begin(), pages.end());
    if (pages.isEmpty())
        return inlineMap(0, {});
    // Pages 700 to 1211 differ by 511 and still fit inline; 700 to 1212 do not.
    if (pages.last() - pages.first() < kInlinePages)
        return inlineMap(pages.first(), pages);

    QByteArray row(kRowSize, '\0');
    putU8(row, 0, 0x01);
    QList<QByteArray> bitmaps(kMaxMapPages);
    // Page 40000 goes to slot 1, bit 7264. Pages must stay below 17 * 32736 = 556512.
    for (quint32 p : pages) {
        const quint32 slot = p / kPagesPerMapPage;
        Q_ASSERT(slot < quint32(kMaxMapPages));
        if (bitmaps[slot].isEmpty())
            bitmaps[slot] = bitmapPage();
        setBit(bitmaps[slot], 4, p % kPagesPerMapPage);
    }
    // A slot without pages costs no bitmap page and keeps the pointer 0.
    for (int slot = 0; slot < kMaxMapPages; ++slot) {
        if (bitmaps[slot].isEmpty())
            continue;
        const quint32 at = file.allocate();
        file.setPage(at, bitmaps[slot]);
        putU32(row, 1 + 4 * slot, at);
    }
    return row;
}

// Call this after the other pages are allocated: a page added later would still be marked free.
QByteArray UsageMap::forFreePages(PageFile &file)
{
    if (file.pageCount() <= kInlinePages) {
        QList<quint32> free;
        for (quint32 p = file.pageCount(); p < kInlinePages; ++p)
            free.append(p);
        return inlineMap(0, free);
    }
    // The bitmap pages are pages too: allocate them before marking the end.
    int needed = 1;
    // With 32736 pages, one bitmap page would itself land beyond the range it covers, so two are
    // needed.
    while ((file.pageCount() + needed + kPagesPerMapPage - 1) / kPagesPerMapPage > quint32(needed))
        ++needed;
    QList<quint32> at;
    for (int i = 0; i < needed; ++i)
        at.append(file.allocate());
    QByteArray row(kRowSize, '\0');
    putU8(row, 0, 0x01);
    for (int slot = 0; slot < needed; ++slot) {
        QByteArray bitmap = bitmapPage();
        // A slot wholly before the end of the file gets no bits.
        for (quint32 p = std::max(file.pageCount(), slot * kPagesPerMapPage); p < (slot + 1) * kPagesPerMapPage; ++p)
            setBit(bitmap, 4, p % kPagesPerMapPage);
        file.setPage(at[slot], bitmap);
        putU32(row, 1 + 4 * slot, at[slot]);
    }
    return row;
}

} // namespace skyrell::jet
