#pragma once

#include "jetwriter/DataPageBuilder.h"

namespace skyrell::jet {

// Stores Memo and OLE values. The row keeps a 12-byte reference: length and
// kind in one 32-bit word, then a pointer to the long-value row. Short values
// stay inside the row; values that fit one LVAL row share LVAL pages; longer
// ones become a chain of LVAL pages, each row starting with the next pointer.
class LongValueWriter {
public:
    static constexpr int kInlineLimit = 256;    // bytes kept inside the row
    static constexpr int kChunkSize = DataPageBuilder::kMaxRowSize - 8;
    static constexpr int kMaxLength = 0x3FFFFFFF;

    explicit LongValueWriter(PageFile &file) : m_file(file), m_shared(file, DataPageBuilder::kLongValueOwner) {}

    // The field bytes for the row: the reference, plus the data when inline.
    QByteArray store(const QByteArray &data);
    void finish() { m_shared.finish(); }
    // Every LVAL page written for this column.
    QList<quint32> pages() const;

private:
    PageFile &m_file;
    DataPageBuilder m_shared;
    QList<quint32> m_chainPages;
};

} // namespace skyrell::jet
