#include "CatalogueQuery.h"

#include "CatalogueConnection.h"
#include "CatalogueError.h"
#include "CatalogueSchema.h"

#include <algorithm>

namespace skyrell {

CatalogueQuery::CatalogueQuery(CatalogueConnection *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    connect(m_connection, &CatalogueConnection::closing, this, [this] {
        close();
        m_index.reset();
    });
}

void CatalogueQuery::close()
{
    if (!m_active)
        return;
    m_active = false;
    m_rows.clear();
    m_current = -1;
    emit closed();
}

void CatalogueQuery::setSearch(SearchMode mode, const QString &text)
{
    if (m_active)
        return;
    m_mode = mode;
    m_text = text;
}

const SearchIndex &CatalogueQuery::index()
{
    if (!m_index) {
        if (!m_connection->connected())
            throw CatalogueError(QStringLiteral("Connection is not open"));
        const RawTable *documents = m_connection->table(QStringLiteral("Document"));
        if (!documents)
            throw CatalogueError(QStringLiteral("The table 'Document' does not exist"));
        const RawTable *keywords = m_connection->table(QStringLiteral("Keyword"));
        if (!keywords)
            throw CatalogueError(QStringLiteral("The table 'Keyword' does not exist"));
        const auto documentRows =
            CatalogueSchema::documentRows(*documents, CatalogueSchema::DocumentColumns::Declared);
        const auto keywordRows = CatalogueSchema::keywordRows(*keywords);
        m_index.emplace(documentRows, keywordRows);
    }
    return *m_index;
}

void CatalogueQuery::prepare()
{
    try {
        index();
    } catch (const CatalogueError &) {
        // Reported when a search opens the query.
    }
}

void CatalogueQuery::open()
{
    if (m_active)
        return;
    m_rows = index().search(m_text, m_mode);
    m_current = m_rows.empty() ? -1 : 0;
    m_active = true;
    emit opened();
}

qint32 CatalogueQuery::currentId() const
{
    return m_current >= 0 ? m_rows[size_t(m_current)].id : 0;
}

void CatalogueQuery::setCurrentId(qint32 id)
{
    // The result comes in ascending ID.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                     [](const CatalogueRow &row, qint32 key) { return row.id < key; });
    if (it != m_rows.end() && it->id == id)
        m_current = int(it - m_rows.begin());
}

} // namespace skyrell
