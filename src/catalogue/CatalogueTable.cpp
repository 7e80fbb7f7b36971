/*
 * Holds the `Document` rows as a view on the connection's session, plus a current position with
 * its row stored beside it. open() builds the view and starts at position 0, moveToId() turns an
 * ID into a position, and setCurrent() changes position and stored row together. The connection's
 * closing signal runs close(), which lets go of the view.
 */
#include "catalogue/CatalogueTable.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueSchema.h"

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
    const SessionTable *table = m_connection->table(QStringLiteral("Document"));
    if (!table)
        throw CatalogueError(QStringLiteral("The table 'Document' does not exist"));
    m_rows = CatalogueSchema::documentView(m_connection->session(), *table, CatalogueSchema::DocumentColumns::All);
    setCurrent(m_rows->rowCount() == 0 ? -1 : 0);
    // A throw before this point leaves the table inactive, so open() can be tried again.
    m_active = true;
    emit opened();
}

void CatalogueTable::close()
{
    if (!m_active)
        return;
    m_active = false;
    m_rows.reset();
    // Works after the reset, since a negative index never touches m_rows.
    setCurrent(-1);
    emit closed();
}

void CatalogueTable::setCurrent(int index)
{
    m_current = index;
    if (index >= 0)
        m_currentRow = m_rows->row(index);
    else
        m_currentRow.reset();
}

int CatalogueTable::indexOfId(qint32 id) const
{
    return m_rows ? m_rows->indexOfId(id) : -1;
}

void CatalogueTable::moveToId(qint32 id)
{
    const int index = indexOfId(id);
    // A closed table also gives -1; staying on the same row emits nothing.
    if (index < 0 || index == m_current)
        return;
    setCurrent(index);
    emit currentRowChanged(m_current);
}

QString CatalogueTable::pdfFileNameText() const
{
    const CatalogueRow *row = currentRow();
    return row && row->pdfFileName ? *row->pdfFileName : QString();
}

} // namespace skyrell
