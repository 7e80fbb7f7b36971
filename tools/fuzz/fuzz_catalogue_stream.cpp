// The viewer's parser of the catalogue reader's stream, fed in pieces of
// sizes the input chooses, as a pipe may cut it: whatever a broken or
// subverted reader writes, parsing ends without reading out of bounds, and an
// accepted stream gives every row of a present table one value per column.

#include "catalogue/CatalogueSession.h"
#include "catalogue/reader/CatalogueStreamBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte seeds the piece sizes; the rest is the stream.
    unsigned seed = data[0];
    ++data;
    --size;
    skyrell::CatalogueSession session;
    skyrell::CatalogueStreamBuilder builder(session, 2, [](int percent) {
        if (percent < 0 || percent > 100)
            std::abort();
    });
    bool fed = true;
    for (size_t at = 0; fed && at < size;) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(size - at, 1 + (seed >> 16) % 97);
        // A copy of exactly the piece, so that ASan sees any read past its end.
        const std::vector<char> chunk(data + at, data + at + piece);
        fed = builder.feed(chunk.data(), qsizetype(chunk.size()));
        at += piece;
    }
    if (!fed || !builder.finish()) {
        if (!builder.why())
            std::abort();
        return 0;
    }
    for (const char *name : {"Document", "Keyword", "X"}) {
        const skyrell::SessionTable *table = session.table(QString::fromLatin1(name));
        if (!table)
            continue;
        if (!table->present && (!table->columns.empty() || table->rowCount() != 0))
            std::abort();
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < int(table->columns.size()); ++column) {
                (void)table->integer(column, row);
                (void)table->date(column, row);
                (void)table->view(column, row);
            }
        }
    }
    return 0;
}
