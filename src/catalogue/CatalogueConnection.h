#pragma once

#include "CatalogueReader.h"

#include <QObject>
#include <QString>
#include <optional>

namespace skyrell {

// The connection to one set's catalogue file. Connecting reads the file's
// tables once, through the reader program; the datasets then work on those
// rows. Nothing is ever written back.
class CatalogueConnection : public QObject {
    Q_OBJECT
public:
    explicit CatalogueConnection(CatalogueReader reader = CatalogueReader(), QObject *parent = nullptr);

    // The catalogue file, kept as a path: a folder name may hold ';' or
    // "Data Source=", which a connection string cannot carry. The connection
    // string is then composed from it, for display only. Replaced only while
    // disconnected; ignored otherwise.
    void setDataSource(const QString &file);
    QString dataSource() const { return m_dataSource; }

    // Sets the file from a connection string's "Data Source=" part; for
    // strings written by hand, never for paths found on a disc.
    void setConnectionString(const QString &connectionString);
    QString connectionString() const { return m_connectionString; }

    // The file named by the connection string's "Data Source=" part.
    static QString dataSource(const QString &connectionString);

    // Throws CatalogueError when the file is missing or is no catalogue.
    void open();
    void close();
    bool connected() const { return m_data.has_value(); }

    // A table read at connect time, or nullptr when the file has no such table.
    const RawTable *table(const QString &name) const;

signals:
    // Emitted before the rows are dropped, so datasets close first.
    void closing();

private:
    CatalogueReader m_reader;
    QString m_connectionString;
    QString m_dataSource;
    std::optional<ReadResult> m_data;
};

} // namespace skyrell
