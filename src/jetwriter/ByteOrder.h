/*
 * Writes integers into byte buffers, little-endian or big-endian, and packs row references. The
 * put functions overwrite bytes in place, so the buffer must already reach past the field; the
 * append functions grow it first.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace skyrell::jet {

inline constexpr int kPageSize = 4096;

inline void putU8(QByteArray &b, int at, quint8 v) { b[at] = char(v); }
inline void putU16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
inline void putU32(QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

inline void appendU8(QByteArray &b, quint8 v) { b.append(char(v)); }
inline void appendU16(QByteArray &b, quint16 v)
{
    b.resize(b.size() + 2);
    putU16(b, b.size() - 2, v);
}
inline void appendU32(QByteArray &b, quint32 v)
{
    b.resize(b.size() + 4);
    putU32(b, b.size() - 4, v);
}
// The highest byte goes first, so equally long values compare bytewise in numeric order; 0x0102 in
// 3 bytes becomes 00 01 02.
inline void appendBigEndian(QByteArray &b, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A reference to a row on a page: row number in the low byte, page above it.
struct RowPointer {
    quint32 page = 0;
    quint8 row = 0;

    // Page 5, row 3 gives 0x503; a page number above 24 bits would lose its top bits.
    quint32 encoded() const { return (page << 8) | row; }
    bool operator==(const RowPointer &) const = default;
    auto operator<=>(const RowPointer &) const = default;
};

} // namespace skyrell::jet
