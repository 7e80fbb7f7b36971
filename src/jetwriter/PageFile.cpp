/*
 * Keeps pages in a vector whose index is the page number, starting at 0.
 */
#include "jetwriter/PageFile.h"

namespace skyrell::jet {

quint32 PageFile::allocate()
{
    // Growth may move the elements, so references from page() must not be kept across this call.
    m_pages.emplace_back(kPageSize, '\0');
    return quint32(m_pages.size() - 1);
}

void PageFile::setPage(quint32 number, const QByteArray &content)
{
    Q_ASSERT(content.size() == kPageSize);
    m_pages[number] = content;
}

QByteArray PageFile::image() const
{
    QByteArray out;
    out.reserve(qsizetype(m_pages.size()) * kPageSize);
    for (const QByteArray &p : m_pages)
        out.append(p);
    return out;
}

} // namespace skyrell::jet
