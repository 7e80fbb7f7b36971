#pragma once

#include "catalogue/CatalogueReader.h"
#include "catalogue/CatalogueSession.h"

#include <QObject>
#include <QString>
#include <memory>

namespace skyrell {

// The connection to one set's catalogue file. Connecting reads the file's
// tables once, through the reader program; the datasets then work on those
// rows. Nothing is ever written back.
class CatalogueConnection : public QObject {
    Q_OBJECT
public:
    explicit CatalogueConnection(CatalogueReader reader = CatalogueReader(), QObject *parent = nullptr);

    // The catalogue file, kept as a path: a folder name may hold ';' or
    // "Data Source=", which a connection string could not carry. A file found
    // on a disc names the disc's folder as `boundary`: a file whose real
    // location lies outside it is not read. Replaced only while disconnected;
    // ignored otherwise.
    void setDataSource(const QString &file, const QString &boundary = {});
    QString dataSource() const { return m_dataSource; }

    // Throws CatalogueError when the file is missing or is no catalogue.
    void open();
    // The two halves of open(), for opening in a worker: the file to read
    // (throws when it is missing), the tables to read from it, and the
    // connection made from a session read elsewhere (throws when the session
    // holds no sound catalogue).
    QString catalogueFile() const;
    static QStringList tables();
    void open(std::shared_ptr<const CatalogueSession> session);
    void close();
    bool connected() const { return m_session != nullptr; }

    const CatalogueReader &reader() const { return m_reader; }
    // The rows of the open catalogue; nullptr when not connected.
    const std::shared_ptr<const CatalogueSession> &session() const { return m_session; }

    // A table read at connect time, or nullptr when the file has no such table.
    const SessionTable *table(const QString &name) const;

signals:
    // Emitted before the rows are dropped, so datasets close first.
    void closing();

private:
    CatalogueReader m_reader;
    QString m_dataSource;
    QString m_boundary;
    std::shared_ptr<const CatalogueSession> m_session;
};

} // namespace skyrell
