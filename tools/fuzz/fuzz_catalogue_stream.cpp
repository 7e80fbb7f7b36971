// The viewer's parser of the catalogue reader's stream: whatever a broken or
// subverted reader writes, parsing ends without reading out of bounds, and an
// accepted stream gives every row one value per column.

#include "catalogue/CatalogueReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly `size` bytes, so that ASan sees any read past the end.
    const QByteArray stream(reinterpret_cast<const char *>(data), qsizetype(size));
    const skyrell::ReadResult result = skyrell::parseCatalogueStream(stream);
    if (!result.ok)
        return 0;
    for (const skyrell::RawTable &table : result.tables) {
        for (const auto &row : table.rows) {
            if (row.size() != table.columns.size())
                std::abort();
        }
        if (!table.present && (!table.columns.empty() || !table.rows.empty()))
            std::abort();
    }
    return 0;
}
