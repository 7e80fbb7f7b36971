#pragma once

#include "catalogue/CatalogueRow.h"
#include "catalogue/CatalogueSession.h"

#include <QObject>
#include <memory>
#include <optional>

namespace skyrell {

class CatalogueConnection;

// The table dataset on `Document`: all rows in ascending ID order (the
// primary-key order) and a current row that the browse tree follows.
class CatalogueTable : public QObject {
    Q_OBJECT
public:
    explicit CatalogueTable(CatalogueConnection *connection, QObject *parent = nullptr);

    // Throws CatalogueError when not connected, when `Document` is missing, or
    // a declared field is missing or of an incompatible kind.
    void open();
    void close();
    bool active() const { return m_active; }

    // The rows in ID order, as a view over the connection's session; nullptr while closed.
    const std::shared_ptr<const SessionDocumentRows> &rowView() const { return m_rows; }
    int rowCount() const { return m_rows ? m_rows->rowCount() : 0; }
    int currentIndex() const { return m_current; }
    const CatalogueRow *currentRow() const { return m_currentRow ? &*m_currentRow : nullptr; }

    // Moves the current row to the row with this ID because the view focused
    // its node; an ID of no row leaves it where it is.
    void moveToId(qint32 id);

    // `PdfFileName` of the current row as text; Null and no row read as "".
    QString pdfFileNameText() const;

signals:
    void opened();
    void closed();
    // Emitted when the current row moves.
    void currentRowChanged(int index);

private:
    // Position of the row with this ID in ID order, or -1.
    int indexOfId(qint32 id) const;
    void setCurrent(int index);

    CatalogueConnection *m_connection;
    std::shared_ptr<const SessionDocumentRows> m_rows;
    int m_current = -1;
    std::optional<CatalogueRow> m_currentRow;
    bool m_active = false;
};

} // namespace skyrell
