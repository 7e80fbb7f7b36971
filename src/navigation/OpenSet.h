#pragma once

#include "catalogue/CatalogueReader.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace skyrell {

class BrowsePane;
class CatalogueConnection;
class CatalogueOpener;
class CatalogueQuery;
class CatalogueSession;
class CatalogueTable;
class FolderNames;
class FullTextPane;
class ReleaseChangeWatch;

// The document set that is open, and the opening of the next one: the
// catalogue read in a worker, the browse pane's tree, then the search index
// and the documents' text index. It owns the data components, by their
// design names as object names.
class OpenSet : public QObject {
    Q_OBJECT
public:
    // `discFolder` ends in '/'.
    OpenSet(const CatalogueReader &reader, const QString &discFolder, QObject *parent = nullptr);
    ~OpenSet() override;

    // The panes that take part in an opening: the browse pane shows its
    // progress and builds the tree of each table opened, the text pane
    // indexes the set's documents (none without one).
    void follow(BrowsePane *browse, FullTextPane *textIndex);

    CatalogueConnection *connection() const { return m_connection; }
    CatalogueTable *table() const { return m_table; }
    CatalogueQuery *query() const { return m_query; }
    // Records each opened set's release once its text index is built, and
    // tells the changes since the release before (changesFound).
    ReleaseChangeWatch *changeWatch() const { return m_changes; }
    QString discFolder() const { return m_disc; }
    const CatalogueReader &reader() const { return m_reader; }
    // The folder of the set chosen last; empty before the first.
    QString set() const { return m_set; }

    // Closes the connection; the set chosen next opens afresh.
    void close();
    // Leaves the disc for another (ending in '/'): the set open or being
    // opened, and its text index, are closed; no set is chosen.
    void setDiscFolder(const QString &discFolder);
    // Starts opening the set in `folder`; nothing when it is already open.
    // A set still being read, and the text index of the set before, give way.
    void open(const QString &folder);
    // The catalogue has been read: the table opens, and the browse pane
    // builds its tree (treeShown ends the opening).
    void adopt(const std::shared_ptr<const CatalogueSession> &session);
    // Whether the chosen set is still being read or its tree built.
    bool opening() const;
    // Waits for a set being opened, then shows it; nothing when none is.
    void finishOpening();

    // The path of a catalogue document of the open set, inside its pdf
    // folder; empty when there is no such file.
    QString documentPath(const QString &pdfFileName) const;

signals:
    // Percent of the catalogue read.
    void progress(int percent);
    // The catalogue has been read; adopt() takes it over.
    void catalogueRead(std::shared_ptr<const skyrell::CatalogueSession> session);
    // The set could not be opened; the message is for the user.
    void failed(const QString &message);
    // The tree shows; the search and text indexes are being built.
    void opened();
    // Another disc is shown: what was read from the one before goes.
    void discChanged();

private:
    void treeShown();
    void fail();

    CatalogueReader m_reader;
    QString m_disc;
    QString m_set;
    // The listings of the set's folders, shared with the text index's worker.
    std::shared_ptr<FolderNames> m_folders;
    CatalogueConnection *m_connection;
    CatalogueTable *m_table;
    CatalogueQuery *m_query;
    CatalogueOpener *m_opener;
    ReleaseChangeWatch *m_changes;
    BrowsePane *m_browse = nullptr;
    FullTextPane *m_textIndex = nullptr;
};

} // namespace skyrell
