/*
 * Builds a Jet index as a tree of linked pages, from the leaves up. columnKey() turns a value into
 * bytes whose plain comparison gives the index order; the caller joins them into entries, and
 * build() sorts these, fills leaf pages and then adds node levels until a level fits on one page,
 * the root. Pages are filled in order, each taking entries until the next one would not fit.
 */
#include "jetwriter/IndexBuilder.h"

#include "jetwriter/JetText.h"

#include <algorithm>

namespace skyrell::jet {

// Returns nullopt when the value does not match the column type, the text has no sort key or the
// type cannot be indexed.
std::optional<QByteArray> IndexBuilder::columnKey(const ColumnSpec &column, const Value &value)
{
    if (value.isNull())
        return QByteArray(1, '\0'); // nulls sort first
    QByteArray key(1, '\x7f');
    const auto *i = std::get_if<qint64>(&value.data());
    switch (column.type) {
    case ColumnType::Long:
        if (!i)
            return std::nullopt;
        // Flipping the sign bit puts negatives first: -1 becomes 7FFFFFFF and 0 becomes 80000000.
        // The whole key for 5 is 7F 80 00 00 05.
        appendBigEndian(key, quint32(qint32(*i)) ^ 0x80000000u, 4);
        return key;
    case ColumnType::Integer:
        if (!i)
            return std::nullopt;
        appendBigEndian(key, (quint32(qint32(*i)) & 0xFFFF) ^ 0x8000u, 2);
        return key;
    case ColumnType::Byte:
        if (!i)
            return std::nullopt;
        appendBigEndian(key, quint32(*i) & 0xFF, 1);
        return key;
    case ColumnType::Text:
        if (const auto *s = std::get_if<QString>(&value.data())) {
            if (const auto text = generalSortKey(*s))
                return key + *text;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QByteArray IndexBuilder::buildPage(quint8 type, quint8 level, quint32 tdefPage, quint32 prev, quint32 next,
                                   const QList<QByteArray> &entries)
{
    QByteArray page(kPageSize, '\0');
    putU8(page, 0, type);
    putU8(page, 1, 0x01);
    putU32(page, 4, tdefPage);
    putU32(page, 0x0c, prev);
    putU32(page, 0x10, next);
    putU8(page, 0x1a, level);
    // Counts entry bytes from kEntriesStart. Two 9-byte entries set bits 9 and 18, that is bit 1
    // of mask byte 1 and bit 2 of mask byte 2.
    int used = 0;
    for (const QByteArray &e : entries) {
        page.replace(kEntriesStart + used, e.size(), e);
        used += int(e.size());
        // Each entry but the first is marked where it starts; the last mark
        // is where the data ends.
        page[kMaskStart + used / 8] = char(quint8(page[kMaskStart + used / 8]) | (1u << (used % 8)));
    }
    putU16(page, 2, quint16(kPageSize - kEntriesStart - used));
    return page;
}

IndexBuilder::Result IndexBuilder::build(PageFile &file, quint32 tdefPage, QList<Entry> entries)
{
    // Equal keys are ordered by row pointer, so the result does not depend on the order given.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    constexpr int capacity = kPageSize - kEntriesStart;

    // Each entry of a level: the key with its row pointer (for a node, that
    // of the last leaf entry below the child), and the child page for nodes.
    struct Item {
        QByteArray base;
        quint32 child = 0;
    };
    QList<Item> level;
    for (const Entry &e : entries) {
        QByteArray bytes = e.key;
        // Big-endian keeps the bytes in the same order as the sort above; the page takes three
        // bytes and the row one.
        appendBigEndian(bytes, e.row.page, 3);
        bytes.append(char(e.row.row));
        level.append({bytes, 0});
    }

    Result result;
    for (quint8 depth = 0;; ++depth) {
        // Starts with one group, so an index without entries still gets an empty leaf as its root.
        QList<QList<Item>> groups(1);
        int used = 0;
        for (const Item &item : level) {
            const int size = int(item.base.size()) + (depth > 0 ? 4 : 0);
            if (used + size > capacity) {
                groups.append(QList<Item>());
                used = 0;
            }
            groups.last().append(item);
            used += size;
        }
        // All pages of a level are numbered first, because each one names its next neighbour.
        QList<quint32> numbers;
        for (qsizetype i = 0; i < groups.size(); ++i)
            numbers.append(file.allocate());
        for (qsizetype i = 0; i < groups.size(); ++i) {
            QList<QByteArray> bytes;
            for (const Item &item : groups[i]) {
                QByteArray e = item.base;
                if (depth > 0)
                    appendBigEndian(e, item.child, 4);
                bytes.append(e);
            }
            file.setPage(numbers[i], buildPage(depth == 0 ? 0x04 : 0x03, depth, tdefPage,
                                               i > 0 ? numbers[i - 1] : 0,
                                               i + 1 < groups.size() ? numbers[i + 1] : 0, bytes));
        }
        result.pages.append(numbers);
        if (groups.size() == 1) {
            result.root = numbers.first();
            return result;
        }
        // Three leaves with a single Long key give three parent items of 9 + 4 bytes; these 39
        // bytes fit one node page, which becomes the root at level 1.
        QList<Item> parents;
        for (qsizetype i = 0; i < groups.size(); ++i)
            parents.append({groups[i].last().base, numbers[i]});
        level = parents;
    }
}

} // namespace skyrell::jet
