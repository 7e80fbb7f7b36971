#pragma once

#include "CatalogueRow.h"

#include <QObject>
#include <vector>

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

    const std::vector<CatalogueRow> &rows() const { return m_rows; }
    int currentIndex() const { return m_current; }
    const CatalogueRow *currentRow() const;

    // Exact match on ID; moves the current row and returns true when found.
    bool locate(qint32 id);
    // Moves the current row to the row with this ID because the view focused
    // its node; unlike locate() the view is not asked to follow.
    void moveToId(qint32 id);

    // `PdfFileName` of the current row as text; Null and no row read as "".
    QString pdfFileNameText() const;

signals:
    void opened();
    void closed();
    // Emitted when the current row moves; `byLocate` tells a locate from a
    // move that the view itself asked for.
    void currentRowChanged(int index, bool byLocate);

private:
    // Position of the row with this ID in ID order, or -1.
    int indexOfId(qint32 id) const;

    CatalogueConnection *m_connection;
    std::vector<CatalogueRow> m_rows;
    int m_current = -1;
    bool m_active = false;
};

} // namespace skyrell
