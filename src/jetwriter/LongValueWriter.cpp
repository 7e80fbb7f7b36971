/*
 * Picks one of three storage forms by size and returns the bytes the row has to keep.
 */
#include "jetwriter/LongValueWriter.h"

namespace skyrell::jet {

namespace {

QByteArray reference(quint32 length, quint8 kind, quint32 pointer)
{
    QByteArray ref;
    // The kind sits in the top byte, so 10 inline bytes give 0x8000000A; lengths above kMaxLength
    // would run into the kind bits.
    appendU32(ref, length | (quint32(kind) << 24));
    appendU32(ref, pointer);
    appendU32(ref, 0);
    return ref;
}

} // namespace

QByteArray LongValueWriter::store(const QByteArray &data)
{
    const auto length = quint32(data.size());
    if (data.size() <= kInlineLimit)
        return reference(length, 0x80, 0) + data;
    if (data.size() <= DataPageBuilder::kMaxRowSize)
        return reference(length, 0x40, m_shared.add(data).encoded());

    // A chain: one page per chunk, each row pointing at the next.
    QList<quint32> chain;
    // All pages are allocated before any is written, because each row names its successor's page.
    for (qsizetype at = 0; at < data.size(); at += kChunkSize)
        chain.append(m_file.allocate());
    for (int i = 0; i < chain.size(); ++i) {
        QByteArray row;
        // A zero pointer ends the chain.
        appendU32(row, i + 1 < chain.size() ? RowPointer{chain[i + 1], 0}.encoded() : 0);
        row.append(data.mid(qsizetype(i) * kChunkSize, kChunkSize));
        m_file.setPage(chain[i], DataPageBuilder::buildPage(DataPageBuilder::kLongValueOwner, {row}));
    }
    m_chainPages.append(chain);
    return reference(length, 0x00, RowPointer{chain.first(), 0}.encoded());
}

QList<quint32> LongValueWriter::pages() const
{
    return m_shared.pages() + m_chainPages;
}

} // namespace skyrell::jet
