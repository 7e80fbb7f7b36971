#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace skyrell::release {

// What a page looks like to a reader, in two numbers: its text, and its
// drawing at a small size (a chart can change its drawing and keep its text).
struct PageHashes {
    quint64 text = 0;
    quint64 drawing = 0;

    bool operator==(const PageHashes &) const = default;
};

// A 64-bit FNV-1a hash: stable across runs and machines, which qHash is not,
// and cheap next to reading or drawing the page. `seed` continues a hash.
constexpr quint64 FnvOffset = 0xcbf29ce484222325ULL;
inline quint64 hashBytes(QByteArrayView bytes, quint64 seed = FnvOffset)
{
    quint64 hash = seed;
    for (const char c : bytes) {
        hash ^= quint8(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace skyrell::release
