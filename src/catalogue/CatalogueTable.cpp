#include "CatalogueTable.h"

#include "CatalogueConnection.h"
#include "CatalogueError.h"
#include "CatalogueSchema.h"

#include <algorithm>

namespace skyrell {

CatalogueTable::CatalogueTable(CatalogueConnection *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    connect(m_connection, &CatalogueConnection::closing, this, &CatalogueTable::close);
}

void CatalogueTable::open()
{
    if (m_active)
        return;
    if (!m_connection->connected())
        throw CatalogueError(QStringLiteral("Connection is not open"));
    const RawTable *table = m_connection->table(QStringLiteral("Document"));
    if (!table)
        throw CatalogueError(QStringLiteral("The table 'Document' does not exist"));
    std::vector<CatalogueRow> rows =
        CatalogueSchema::documentRows(*table, CatalogueSchema::DocumentColumns::All);
    // Files return rows in storage order; the primary key gives ID order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CatalogueRow &a, const CatalogueRow &b) { return a.id < b.id; });
    m_rows = std::move(rows);
    m_current = m_rows.empty() ? -1 : 0;
    m_active = true;
    emit opened();
}

void CatalogueTable::close()
{
    if (!m_active)
        return;
    m_active = false;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_current = -1;
    emit closed();
}

const CatalogueRow *CatalogueTable::currentRow() const
{
    return m_current >= 0 ? &m_rows[size_t(m_current)] : nullptr;
}

int CatalogueTable::indexOfId(qint32 id) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                     [](const CatalogueRow &row, qint32 key) { return row.id < key; });
    return it != m_rows.end() && it->id == id ? int(it - m_rows.begin()) : -1;
}

bool CatalogueTable::locate(qint32 id)
{
    const int index = indexOfId(id);
    if (index < 0)
        return false;
    m_current = index;
    emit currentRowChanged(m_current, true);
    return true;
}

void CatalogueTable::moveToId(qint32 id)
{
    const int index = indexOfId(id);
    if (index < 0 || index == m_current)
        return;
    m_current = index;
    emit currentRowChanged(m_current, false);
}

QString CatalogueTable::pdfFileNameText() const
{
    const CatalogueRow *row = currentRow();
    return row && row->pdfFileName ? *row->pdfFileName : QString();
}

} // namespace skyrell
