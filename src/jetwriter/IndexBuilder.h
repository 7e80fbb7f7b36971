#pragma once

#include "jetwriter/JetTypes.h"
#include "jetwriter/PageFile.h"

#include <QList>

namespace skyrell::jet {

// Builds the B-tree of one index bottom-up: leaf pages (type 0x04) holding
// every key with its row pointer, then node pages (type 0x03) holding the last
// entry of each child with the child's page, until one root page remains.
class IndexBuilder {
public:
    struct Entry {
        QByteArray key;
        RowPointer row;
    };
    struct Result {
        quint32 root = 0;
        QList<quint32> pages;
    };

    static constexpr int kEntriesStart = 0x1e0;
    static constexpr int kMaskStart = 0x1b;

    // Sorts the entries and writes the pages; an empty index is one empty leaf.
    static Result build(PageFile &file, quint32 tdefPage, QList<Entry> entries);

    // The sort key of one column value (ascending); nullopt when the column
    // kind or the value cannot be indexed.
    static std::optional<QByteArray> columnKey(const ColumnSpec &column, const Value &value);

private:
    static QByteArray buildPage(quint8 type, quint8 level, quint32 tdefPage, quint32 prev, quint32 next,
                                const QList<QByteArray> &entries);
};

} // namespace skyrell::jet
