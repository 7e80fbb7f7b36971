/*
 * Builds the catalogue tree in a worker whenever the table opens and hands it to the tree's model
 * on the window's thread. The result is shown either when the watcher reports the end or earlier,
 * when finishBuilding waits for it; m_building makes sure only one of the two does so. Opening or
 * closing the table raises the serial, which outdates a build still running. After that, focus
 * changes in the tree move the table's current row.
 */
#include "navigation/BrowsePane.h"

#include "catalogue/CatalogueTable.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/core/CatalogueTree.h"
#include "navigation/core/CatalogueTreeModel.h"

#include "resources/Colors.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

namespace skyrell {

BrowsePane::BrowsePane(CatalogueTable *table, QWidget *area, QObject *parent)
    : QObject(parent), m_table(table), m_tree(new CatalogueTreeView(area))
{
    m_tree->setObjectName(QStringLiteral("TreeListBrowse"));
    m_tree->setColumnProportion(212, 269);
    m_tree->setHeaderColor(Colors::BrowseHeaderColor);
    m_tree->setBackgroundColor(Colors::PageColor);
    m_tree->setGroupColor(Colors::SearchHeaderColor);
    m_tree->hide();
    m_openStatus = new QLabel(m_tree);
    m_openStatus->setObjectName(QStringLiteral("lblOpenStatus"));
    m_openStatus->setAlignment(Qt::AlignCenter);
    m_openStatus->hide();

    m_tree->setCatalogueModel(new CatalogueTreeModel(this));
    connect(m_table, &CatalogueTable::opened, this, &BrowsePane::buildTree);
    connect(m_table, &CatalogueTable::closed, this, [this] {
        // A running build is left to end by itself; its watcher then finds another serial and
        // shows nothing.
        ++m_serial;
        m_building = false;
        m_tree->catalogueModel()->clear();
    });
    connect(m_tree, &CatalogueTreeView::focusedIdChanged, m_table, &CatalogueTable::moveToId);
    connect(m_tree, &CatalogueTreeView::rowActivated, this, &BrowsePane::choose);
}

BrowsePane::~BrowsePane() = default;

void BrowsePane::buildTree()
{
    const quint64 serial = ++m_serial;
    m_building = true;
    // The worker shares ownership of the rows and of its tree, so a table closed or reopened
    // meanwhile takes neither away from it.
    const std::shared_ptr<const DocumentRowSource> rows = m_table->rowView();
    auto tree = std::make_shared<CatalogueTree>();
    m_built = tree;
    m_build = QtConcurrent::run(&m_pool, [rows, tree] { *tree = CatalogueTree::build(rows); });
    // The watcher ends with the pane; a build for a table closed since, or
    // already shown by finishBuilding, is dropped.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        // The serial alone is not enough: after finishBuilding it is unchanged, but m_built has
        // already been emptied.
        if (serial == m_serial && m_building)
            showTree();
    });
    // Set after the connection, so the end of a very short build is not missed.
    watcher->setFuture(m_build);
}

void BrowsePane::finishBuilding()
{
    if (!m_building)
        return;
    // Blocks the calling thread until the worker is done. The watcher's signal comes later and
    // finds m_building false.
    m_build.waitForFinished();
    showTree();
}

void BrowsePane::showTree()
{
    // Needs a finished build, since it moves the tree out of the object the worker was filling.
    m_building = false;
    // Moved out of the worker's result: the tree is never held twice.
    CatalogueTree tree = std::move(*m_built);
    m_built.reset();
    m_build = {};
    hideOpenStatus();
    m_tree->catalogueModel()->setTree(std::move(tree));
    // The current row is focused first so that collapse can climb from it: a row two levels down
    // leaves its top-level ancestor focused.
    if (const CatalogueRow *row = m_table->currentRow())
        m_tree->focusId(row->id);
    collapse();
    emit treeShown();
}

void BrowsePane::showId(qint32 id)
{
    m_tree->focusId(id);
}

void BrowsePane::takeOver(qint32 id)
{
    showId(id);
    m_tree->setFocus();
}

void BrowsePane::collapse()
{
    m_tree->collapseAll();
    QModelIndex focused = m_tree->currentIndex();
    // Stops at the node without a parent; with nothing focused the loop does not run and the focus
    // stays unset.
    while (focused.isValid() && focused.parent().isValid())
        focused = focused.parent();
    if (focused.isValid())
        m_tree->setCurrentIndex(focused);
}

void BrowsePane::choose(const QModelIndex &row, bool inNewTab)
{
    // A branch has no document to open, so only a node without children gets through.
    if (!row.isValid() || row.data(CatalogueTreeModel::HasChildrenRole).toBool())
        return;
    emit documentChosen(row.data(CatalogueTreeModel::PdfFileNameRole).toString(), inNewTab);
}

void BrowsePane::chooseFocused(bool inNewTab)
{
    // The focus may be in another column, while the row's data is asked for in the first.
    choose(m_tree->currentIndex().siblingAtColumn(0), inNewTab);
}

void BrowsePane::showOpenStatus(int percent)
{
    m_openStatus->setText(QStringLiteral("Reading catalogue\u2026 %1 %").arg(percent));
    // No layout manages the label, so its width is taken from the tree again at each call.
    m_openStatus->setGeometry(0, 27, m_tree->width(), 24);
    m_openStatus->show();
    m_openStatus->raise();
    m_tree->setCursor(Qt::BusyCursor);
}

void BrowsePane::hideOpenStatus()
{
    m_openStatus->hide();
    m_tree->unsetCursor();
}

} // namespace skyrell
