#pragma once

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentSets.h"

#include <QString>

namespace skyrell {

// One set's catalogue, opened exactly as the viewer's main window opens it:
// the same catalogue file, connection and table dataset.
class SetCatalogue {
public:
    SetCatalogue(const QString &discFolder, const QString &folder, CatalogueReader reader = CatalogueReader());

    enum class Tables {
        All,     // as the viewer reads them: a damaged Keyword refuses the set
        Document // for what needs no search
    };

    // Throws CatalogueError, with the technical reason, when the viewer
    // could not open the set either (or, reading Document alone, its Document).
    void open(Tables tables = Tables::All);

    CatalogueConnection &connection() { return m_connection; }
    CatalogueTable &table() { return m_table; }

private:
    QString m_discFolder;
    QString m_folder;
    CatalogueConnection m_connection;
    CatalogueTable m_table;
};

// The viewer's message for a set that cannot be opened.
using DocumentSets::OpenFailureMessage;


} // namespace skyrell
