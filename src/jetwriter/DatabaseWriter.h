#pragma once

#include "jetwriter/JetTypes.h"

#include <QDateTime>

namespace skyrell::jet {

// Writes a new Jet 4 (Access 2000) database holding the given tables beside
// the system tables. Errors come back as a message; nothing throws.
class DatabaseWriter {
public:
    // Checks the table's description (not yet its rows) and keeps it.
    bool addTable(const TableData &table, QString *error = nullptr);
    bool addTable(const TableSpec &spec, const QList<Row> &rows, QString *error = nullptr)
    {
        return addTable(TableData{spec, rows}, error);
    }
    const QList<TableData> &tables() const { return m_tables; }

    // Creation and change date of every catalog entry (default: now).
    void setTimestamp(const QDateTime &timestamp) { m_timestamp = timestamp; }

    // The whole file image, or nullopt with a message naming the table and
    // row at fault.
    std::optional<QByteArray> build(QString *error = nullptr) const;

    // Builds the image and stores it at path through a temporary file in the
    // same folder. An existing file is replaced only when overwrite is true.
    bool write(const QString &path, bool overwrite, QString *error = nullptr) const;

    // Adds the tables and writes them in one go.
    static bool writeTables(const QList<TableData> &tables, const QString &path, bool overwrite,
                            QString *error = nullptr);

private:
    QList<TableData> m_tables;
    QDateTime m_timestamp;
};

} // namespace skyrell::jet
