#pragma once

#include "jetwriter/JetTypes.h"

#include <QHash>

namespace skyrell::jet {

// The system tables every Jet database carries, on the pages the engine
// expects (MSysObjects on page 2), and their rows: the catalog of containers,
// the database object and every table, and the default permissions.
class SystemCatalog {
public:
    struct Table {
        TableData data;
        QHash<QString, quint8> extraColumnFlags;
    };
    struct UserTable {
        QString name;
        quint32 definitionPage = 0;
    };

    static constexpr quint32 kFirstDefinitionPage = 2;
    static constexpr int kTableCount = 4;

    // The four system tables in page order, from page 2.
    static QList<Table> tables(const QList<UserTable> &userTables, double now);
};

} // namespace skyrell::jet
