#pragma once

#include "catalogue/CatalogueRow.h"
#include "navigation/core/SearchIndex.h"

#include <QFuture>
#include <QThreadPool>
#include <QObject>
#include <memory>
#include <vector>

namespace skyrell {

class CatalogueConnection;

// The search query on the open catalogue. Its two statements are fixed; the
// search text reaches it only as bound values (searchParameters), so no text
// can change what it does or make it fail.
class CatalogueQuery : public QObject {
    Q_OBJECT
public:
    explicit CatalogueQuery(CatalogueConnection *connection, QObject *parent = nullptr);

    void close();
    // Chooses the statement of a mode and binds the text to it; only while closed.
    void setSearch(SearchMode mode, const QString &text);
    // Throws CatalogueError when not connected, when `Keyword` is missing, or
    // a declared field is missing or of an incompatible kind.
    void open();
    bool active() const { return m_active; }

    // Prepares the search over the connection's rows ahead of the first open;
    // a catalogue that cannot be searched is left for open() to report.
    void prepare();
    // The same in a worker thread; open() waits for it when it comes first,
    // so a search never sees a half-built index.
    void prepareInBackground();
    // Whether open() can search without waiting for the index.
    bool ready() const;

    // The result as a view over the set's rows; nullptr while closed.
    const std::shared_ptr<const SearchResultRows> &rowView() const { return m_rows; }
    int recordCount() const { return m_rows ? m_rows->rowCount() : 0; }
    // ID of the current row; 0 when there is none (closed or empty).
    qint32 currentId() const;
    void setCurrentId(qint32 id);

signals:
    void opened();
    void closed();

private:
    const SearchIndex &index();
    std::shared_ptr<const SearchIndex> buildIndex() const;

    CatalogueConnection *m_connection;
    std::shared_ptr<const SearchIndex> m_index;
    // Ours, not Qt's global pool, which the raster painter needs free.
    QThreadPool m_pool;
    QFuture<std::shared_ptr<const SearchIndex>> m_building;
    SearchMode m_mode = SearchMode::WholeWords;
    QString m_text;
    std::shared_ptr<const SearchResultRows> m_rows;
    int m_current = -1;
    bool m_active = false;
};

} // namespace skyrell
