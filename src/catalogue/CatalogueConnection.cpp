/*
 * Turns a data source path into an open session of table rows and hands out tables from it. The
 * plain open() resolves the path, reads the file and passes the session to the second open(),
 * which does the checking for both. A caller that reads in a worker takes catalogueFile() and
 * tables() instead and brings back the finished session. m_session doubles as the connected state,
 * so it is set last, after the checks have passed.
 */
#include "catalogue/CatalogueConnection.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/DiscPaths.h"

namespace skyrell {

namespace {
const QString DocumentTable = QStringLiteral("Document");
const QString KeywordTable = QStringLiteral("Keyword");
} // namespace

CatalogueConnection::CatalogueConnection(CatalogueReader reader, QObject *parent)
    : QObject(parent), m_reader(std::move(reader))
{
}

void CatalogueConnection::setDataSource(const QString &file, const QString &boundary)
{
    if (connected())
        return;
    m_dataSource = file;
    m_boundary = boundary;
}

QString CatalogueConnection::catalogueFile() const
{
    const QString file = m_boundary.isEmpty() ? DiscPaths::resolveFile(m_dataSource)
                                              : DiscPaths::resolveFileInside(m_dataSource, m_boundary);
    if (file.isEmpty())
        throw CatalogueError(QStringLiteral("Could not find file '%1'").arg(m_dataSource));
    return file;
}

QStringList CatalogueConnection::tables()
{
    return {DocumentTable, KeywordTable};
}

void CatalogueConnection::open()
{
    if (connected())
        return;
    const QString file = catalogueFile();
    auto session = std::make_shared<CatalogueSession>();
    session->read(m_reader, file, tables());
    open(std::move(session));
}

void CatalogueConnection::open(std::shared_ptr<const CatalogueSession> session)
{
    if (connected())
        return;
    if (!session || !session->ok())
        throw CatalogueError(QStringLiteral("Unrecognized database format '%1'").arg(m_dataSource));
    // Keyword is read only by the search, but a damaged one would lose hits
    // without a word; the catalogue is refused whole instead.
    for (const QString &name : tables()) {
        // An absent table passes here; one that is present must hold as many rows as it declares.
        const SessionTable *table = session->table(name);
        if (table && table->present)
            CatalogueSchema::requireWhole(*table);
    }
    m_session = std::move(session);
}

void CatalogueConnection::close()
{
    if (!connected())
        return;
    // m_session is still set while the signal goes out, so a directly connected slot can still
    // read the rows.
    emit closing();
    m_session.reset();
}

const SessionTable *CatalogueConnection::table(const QString &name) const
{
    if (!m_session)
        return nullptr;
    const SessionTable *t = m_session->table(name);
    return t && t->present ? t : nullptr;
}

} // namespace skyrell
