#pragma once

#include "jetwriter/JetTypes.h"

#include <QHash>

namespace skyrell::jet {

// The table definition page (type 0x02): row count, auto-number state,
// column descriptors and names, index descriptors and names, and pointers to
// the usage maps of the table, its indexes and its long-value columns.
struct TableDefinition {
    struct Index {
        QString name;
        QList<int> columns;
        bool primaryKey = false;
        bool unique = false;
        quint32 usageMap = 0; // row pointer of the map of its pages
        quint32 root = 0;     // page of the index root
    };
    struct LongValueMaps {
        int column = 0;
        quint32 used = 0;
        quint32 free = 0;
    };

    TableSpec spec;
    bool system = false;
    QHash<QString, quint8> extraColumnFlags; // per column name
    quint32 rowCount = 0;
    quint32 lastAutoNumber = 0;
    quint32 usedPagesMap = 0;
    quint32 freePagesMap = 0;
    QList<Index> indexes;
    QList<LongValueMaps> longValueMaps;

    static constexpr quint32 kTag = 1625;
    static constexpr quint32 kIndexTag = 1923;
    static constexpr quint16 kGeneralSortOrder = 0x0409;

    // The page, or nullopt with a message when the definition needs more
    // than one page.
    std::optional<QByteArray> build(QString *error) const;
};

} // namespace skyrell::jet
