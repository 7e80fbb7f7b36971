/*
 * Takes a document set from its folder name to a shown tree, in steps that hand over by signals.
 * open() stops what belongs to the set before and starts the worker that reads the catalogue; its
 * end is passed on as catalogueRead, and whoever hears that must call adopt(), which opens the
 * connection and then the table. The browse pane's treeShown then starts both index builds and
 * ends the opening with opened. An exception in open() or adopt() comes out as failed.
 */
#include "navigation/OpenSet.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueOpener.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/DocumentSets.h"
#include "catalogue/FolderNames.h"
#include "navigation/BrowsePane.h"
#include "navigation/FullTextPane.h"
#include "navigation/ReleaseChangeWatch.h"
#include "navigation/core/CatalogueQuery.h"

#include <QGuiApplication>

namespace skyrell {

OpenSet::OpenSet(const CatalogueReader &reader, const QString &discFolder, QObject *parent)
    : QObject(parent), m_reader(reader), m_disc(discFolder), m_folders(std::make_shared<FolderNames>())
{
    // The table and the query are built on the connection, so it has to exist first. It is given
    // m_reader, this object's own copy, not the caller's reference.
    m_connection = new CatalogueConnection(m_reader, this);
    m_connection->setObjectName(QStringLiteral("ADOConnection"));
    m_table = new CatalogueTable(m_connection, this);
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    m_query = new CatalogueQuery(m_connection, this);
    m_query->setObjectName(QStringLiteral("ADOQuery1"));
    m_opener = new CatalogueOpener(m_reader, this);
    connect(m_opener, &CatalogueOpener::progress, this, &OpenSet::progress);
    connect(m_opener, &CatalogueOpener::finished, this, &OpenSet::catalogueRead);
    m_changes = new ReleaseChangeWatch(this);
    m_changes->setObjectName(QStringLiteral("releaseChangeWatch"));
}

OpenSet::~OpenSet() = default;

void OpenSet::follow(BrowsePane *browse, FullTextPane *textIndex)
{
    m_browse = browse;
    m_textIndex = textIndex;
    connect(this, &OpenSet::progress, m_browse, &BrowsePane::showOpenStatus);
    connect(this, &OpenSet::failed, m_browse, &BrowsePane::hideOpenStatus);
    connect(m_browse, &BrowsePane::treeShown, this, &OpenSet::treeShown);
    if (m_textIndex) {
        connect(m_table, &CatalogueTable::closed, m_textIndex, &FullTextPane::closeSet);
        // The text index's reading gives the release's record: its pages are read once.
        connect(m_textIndex, &FullTextPane::indexComplete, m_changes, &ReleaseChangeWatch::indexReady);
    }
    connect(m_table, &CatalogueTable::closed, m_changes, &ReleaseChangeWatch::stop);
}

void OpenSet::close()
{
    m_connection->close();
}

void OpenSet::setDiscFolder(const QString &discFolder)
{
    m_opener->cancel();
    m_changes->stop();
    if (m_textIndex)
        m_textIndex->closeSet();
    m_connection->close();
    m_set.clear();
    // A fresh object, not a cleared one: the text index's worker may still hold the old listings.
    // The disc is changed before the signal goes out, because listeners ask discFolder() at once.
    m_folders = std::make_shared<FolderNames>();
    m_disc = discFolder;
    emit discChanged();
}

void OpenSet::open(const QString &folder)
{
    if (m_connection->connected() && m_set == folder)
        return;
    m_opener->cancel();
    m_changes->stop();
    if (m_textIndex)
        m_textIndex->closeSet();
    try {
        m_set = folder;
        m_folders = std::make_shared<FolderNames>();
        m_connection->setDataSource(DocumentSets::cataloguePath(m_disc, m_set), m_disc);
        const QString file = m_connection->catalogueFile();
        emit progress(0);
        m_opener->start(file, CatalogueConnection::tables());
    } catch (...) {
        fail();
    }
}

void OpenSet::adopt(const std::shared_ptr<const CatalogueSession> &session)
{
    try {
        m_connection->open(session);
        m_table->open();
    } catch (...) {
        fail();
    }
}

void OpenSet::fail()
{
    emit failed(DocumentSets::OpenFailureMessage);
}

void OpenSet::treeShown()
{
    // The search index is built after the tree shows; a search waits for it.
    m_query->prepareInBackground();
    // So is the documents' text index, from the session's rows, in workers.
    if (m_textIndex) {
        // Copies are captured, not this: the function is called from a worker, while open() and
        // setDiscFolder() may already be changing the members. The shared pointer keeps this set's
        // listings alive until the last copy of the function goes.
        const QString disc = m_disc;
        const QString set = m_set;
        const std::shared_ptr<FolderNames> folders = m_folders;
        m_textIndex->openSet(disc, set, m_table->rowView(), [disc, set, folders](const QString &name) {
            return DocumentPaths::resolveCatalogueDocument(disc, set, name, folders.get());
        });
    }
    emit opened();
}

bool OpenSet::opening() const
{
    // There are two stages, the reading and then the tree; without a browse pane the reading alone
    // counts.
    return m_opener->busy() || (m_browse && m_browse->building());
}

void OpenSet::finishOpening()
{
    if (!opening())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The reading is waited for before the tree, which is built from it.
    m_opener->waitForFinished();
    if (m_browse)
        m_browse->finishBuilding();
    QGuiApplication::restoreOverrideCursor();
}

QString OpenSet::documentPath(const QString &pdfFileName) const
{
    return DocumentPaths::resolveCatalogueDocument(m_disc, m_set, pdfFileName, m_folders.get());
}

} // namespace skyrell
