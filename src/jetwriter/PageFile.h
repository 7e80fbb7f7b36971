#pragma once

#include "jetwriter/ByteOrder.h"

#include <QByteArray>
#include <vector>

namespace skyrell::jet {

// The database image under construction: a growing list of 4 KiB pages.
class PageFile {
public:
    quint32 allocate();
    quint32 pageCount() const { return quint32(m_pages.size()); }
    QByteArray &page(quint32 number) { return m_pages[number]; }
    void setPage(quint32 number, const QByteArray &content);
    QByteArray image() const;

private:
    std::vector<QByteArray> m_pages;
};

} // namespace skyrell::jet
