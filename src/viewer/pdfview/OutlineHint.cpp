#include "viewer/pdfview/OutlineHint.h"

#include <QFile>

#include <cstring>

namespace skyrell {

bool OutlineHint::likely(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    // Mapped, not read: the pages of a large file that the engine has just
    // read are in memory already, and nothing is copied.
    const uchar *bytes = file.map(0, file.size());
    if (!bytes)
        return false;
    static constexpr char Key[] = "/Outlines";
    const bool found = memmem(bytes, size_t(file.size()), Key, sizeof Key - 1) != nullptr;
    file.unmap(const_cast<uchar *>(bytes));
    return found;
}

} // namespace skyrell
