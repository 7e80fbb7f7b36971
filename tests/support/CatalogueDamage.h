#pragma once

#include <QByteArray>

// Damage done to a catalogue file the way a bad copy does it.
namespace testsupport {

// Sets the row count of the one table definition page that declares `from` rows.
inline bool patchRowCount(QByteArray &image, quint32 from, quint32 to)
{
    constexpr qsizetype PageSize = 4096, CountOffset = 16;
    int patched = 0;
    for (qsizetype page = 0; page + PageSize <= image.size(); page += PageSize) {
        uchar *p = reinterpret_cast<uchar *>(image.data() + page);
        const quint32 count = quint32(p[CountOffset]) | quint32(p[CountOffset + 1]) << 8
                              | quint32(p[CountOffset + 2]) << 16 | quint32(p[CountOffset + 3]) << 24;
        if (p[0] != 0x02 || count != from)
            continue;
        for (int i = 0; i < 4; ++i)
            p[CountOffset + i] = uchar(to >> (8 * i));
        ++patched;
    }
    return patched == 1;
}

} // namespace testsupport
