#pragma once

#include "catalogue/CatalogueReader.h"
#include "navigation/core/SearchIndex.h"
#include "navigation/core/SetGroupedRows.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

namespace skyrell {

class CatalogueOpener;
class CatalogueSession;

// The search indexes of every set on the disc, for a search over all of
// them. The sets are read in the background, one at a time in the
// selector's order, each through its own catalogue session, and indexed in a
// worker; they are kept while the disc is, and dropped with it.
class AllSetsCatalogues : public QObject {
    Q_OBJECT
public:
    // The session of a set read already (the open one), to be shared rather
    // than read twice; nullptr for any other.
    using OpenSession = std::function<std::shared_ptr<const CatalogueSession>(const QString &folder)>;

    AllSetsCatalogues(CatalogueReader reader, OpenSession openSession, QObject *parent = nullptr);
    // Stops the reading and the indexing; neither is waited for.
    ~AllSetsCatalogues() override;

    // Another disc (ending in '/'): the sets of the one before are dropped.
    void setDiscFolder(const QString &discFolder);
    // Starts reading the sets not read yet; nothing while reading.
    void load();
    // Whether every set on the disc has been read and indexed, or found unreadable.
    bool loaded() const;
    // Of all the sets' reading and indexing.
    int percent() const;
    // Captions of the sets that could not be read.
    QStringList failedSets() const;

    // The sets read, in the selector's order, for a search beside the window.
    struct Searchable {
        QString set;
        QString caption;
        std::shared_ptr<const SearchIndex> index;
        // The set's rows with every column, in ascending ID.
        std::shared_ptr<const DocumentRowSource> rows;
    };
    std::vector<Searchable> searchable() const;
    // The rows found in each set, grouped in the selector's order; on any
    // thread. With a pool the sets are searched side by side on it, the
    // caller waiting for them: never from the window's thread.
    static std::shared_ptr<const SetGroupedRows> search(const std::vector<Searchable> &sets, const QString &text,
                                                        SearchMode mode, QThreadPool *pool = nullptr);
    std::shared_ptr<const SetGroupedRows> search(const QString &text, SearchMode mode) const
    {
        return search(searchable(), text, mode);
    }

signals:
    void progress(int percent);
    // Every set has been read (or found unreadable).
    void loadedAll();

private:
    struct Entry {
        QString folder;
        QString caption;
        std::shared_ptr<const SearchIndex> index;
        std::shared_ptr<const DocumentRowSource> rows;
        bool failed = false;
        bool done() const { return index || failed; }
    };

    void next();
    void catalogueRead(const std::shared_ptr<const CatalogueSession> &session);
    void indexSet(std::shared_ptr<const CatalogueSession> session);
    void indexBuilt(quint64 generation, int entry, std::shared_ptr<const SearchIndex> index,
                    std::shared_ptr<const DocumentRowSource> rows);
    void reportProgress(int percentOfCurrent);

    CatalogueReader m_reader;
    OpenSession m_openSession;
    QString m_disc;
    std::vector<Entry> m_sets;
    // Whether the disc's sets have been listed.
    bool m_listed = false;
    // The set being read or indexed; -1 for none.
    int m_current = -1;
    CatalogueOpener *m_opener;
    // Ours, not Qt's global pool, which the raster painter needs free.
    QThreadPool m_pool;
    QFuture<void> m_indexing;
    // An index built for a disc left since is dropped.
    quint64 m_generation = 0;
};

} // namespace skyrell
