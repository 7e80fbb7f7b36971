/*
 * Opens one set's catalogue by pointing the connection at its file, opening that, then the table
 * that works through it.
 */
#include "skyrell-disc/SetCatalogue.h"

namespace skyrell {

SetCatalogue::SetCatalogue(const QString &discFolder, const QString &folder, CatalogueReader reader)
    : m_discFolder(discFolder), m_folder(folder), m_connection(std::move(reader)), m_table(&m_connection)
{
}

void SetCatalogue::open(Tables tables)
{
    m_connection.setDataSource(DocumentSets::cataloguePath(m_discFolder, m_folder), m_discFolder);
    if (tables == Tables::All) {
        m_connection.open();
    } else {
        // Reads Document alone up front; the data source must be set by now, because the catalogue
        // file comes from the connection.
        auto session = std::make_shared<CatalogueSession>();
        session->read(m_connection.reader(), m_connection.catalogueFile(), {QStringLiteral("Document")});
        m_connection.open(std::move(session));
    }
    m_table.open();
}

} // namespace skyrell
