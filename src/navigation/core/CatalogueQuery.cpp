#include "navigation/core/CatalogueQuery.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueSchema.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace skyrell {

CatalogueQuery::CatalogueQuery(CatalogueConnection *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    connect(m_connection, &CatalogueConnection::closing, this, [this] {
        close();
        m_index.reset();
        // A build still running ends on its own; its result is dropped.
        m_building = {};
    });
}

void CatalogueQuery::close()
{
    if (!m_active)
        return;
    m_active = false;
    m_rows.reset();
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

std::shared_ptr<const SearchIndex> CatalogueQuery::buildIndex() const
{
    if (!m_connection->connected())
        throw CatalogueError(QStringLiteral("Connection is not open"));
    const SessionTable *documents = m_connection->table(QStringLiteral("Document"));
    if (!documents)
        throw CatalogueError(QStringLiteral("The table 'Document' does not exist"));
    const SessionTable *keywords = m_connection->table(QStringLiteral("Keyword"));
    if (!keywords)
        throw CatalogueError(QStringLiteral("The table 'Keyword' does not exist"));
    const auto session = m_connection->session();
    auto documentRows =
        CatalogueSchema::documentView(session, *documents, CatalogueSchema::DocumentColumns::Declared);
    auto keywordRows = CatalogueSchema::keywordView(session, *keywords);
    return std::make_shared<const SearchIndex>(std::move(documentRows), std::move(keywordRows));
}

const SearchIndex &CatalogueQuery::index()
{
    if (!m_index && m_building.isValid()) {
        // Null when the catalogue cannot be searched: built again below to
        // raise its error here.
        m_index = m_building.result();
        m_building = {};
    }
    if (!m_index)
        m_index = buildIndex();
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

void CatalogueQuery::prepareInBackground()
{
    if (m_index || m_building.isValid() || !m_connection->connected())
        return;
    // The views are checked here, where the connection lives; only the
    // folding and grouping go to the worker. The views keep the rows alive
    // even if the set is closed before the worker ends.
    const SessionTable *documents = m_connection->table(QStringLiteral("Document"));
    const SessionTable *keywords = m_connection->table(QStringLiteral("Keyword"));
    if (!documents || !keywords)
        return;
    std::shared_ptr<const SessionDocumentRows> documentRows;
    std::shared_ptr<const SessionKeywordRows> keywordRows;
    try {
        const auto session = m_connection->session();
        documentRows = CatalogueSchema::documentView(session, *documents, CatalogueSchema::DocumentColumns::Declared);
        keywordRows = CatalogueSchema::keywordView(session, *keywords);
    } catch (const CatalogueError &) {
        return; // reported when a search opens the query
    }
    m_building = QtConcurrent::run(&m_pool, [documentRows, keywordRows]() -> std::shared_ptr<const SearchIndex> {
        return std::make_shared<const SearchIndex>(documentRows, keywordRows);
    });
}

bool CatalogueQuery::ready() const
{
    return m_index || !m_building.isValid() || m_building.isFinished();
}

void CatalogueQuery::open()
{
    if (m_active)
        return;
    m_rows = index().searchRows(m_text, m_mode);
    m_current = m_rows->rowCount() == 0 ? -1 : 0;
    m_active = true;
    emit opened();
}

qint32 CatalogueQuery::currentId() const
{
    return m_current >= 0 ? m_rows->id(m_current) : 0;
}

void CatalogueQuery::setCurrentId(qint32 id)
{
    // The result comes in ascending ID.
    const int row = m_rows ? m_rows->indexOfId(id) : -1;
    if (row >= 0)
        m_current = row;
}

} // namespace skyrell
