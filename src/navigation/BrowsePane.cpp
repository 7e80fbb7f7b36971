#include "navigation/BrowsePane.h"

#include "catalogue/CatalogueTable.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/core/CatalogueTree.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace skyrell {

BrowsePane::BrowsePane(CatalogueTable *table, CatalogueTreeView *tree, QObject *parent)
    : QObject(parent), m_table(table), m_tree(tree)
{
    m_tree->setCatalogueModel(new CatalogueTreeModel(this));
    connect(m_table, &CatalogueTable::opened, this, &BrowsePane::buildTree);
    connect(m_table, &CatalogueTable::closed, this, [this] {
        ++m_serial;
        m_building = false;
        m_tree->catalogueModel()->clear();
    });
    connect(m_tree, &CatalogueTreeView::focusedIdChanged, m_table, &CatalogueTable::moveToId);
    connect(m_tree, &CatalogueTreeView::dblClick, this, &BrowsePane::chooseFocused);
    connect(m_tree, &CatalogueTreeView::keyUp, this, [this](int *key, Qt::KeyboardModifiers) {
        if (*key != Qt::Key_Return && *key != Qt::Key_Enter)
            return;
        *key = 0;
        chooseFocused();
    });
}

BrowsePane::~BrowsePane() = default;

void BrowsePane::buildTree()
{
    const quint64 serial = ++m_serial;
    m_building = true;
    const std::shared_ptr<const DocumentRowSource> rows = m_table->rowView();
    auto tree = std::make_shared<CatalogueTree>();
    m_built = tree;
    m_build = QtConcurrent::run(&m_pool, [rows, tree] { *tree = CatalogueTree::build(rows); });
    // The watcher ends with the pane; a build for a table closed since, or
    // already shown by finishBuilding, is dropped.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        if (serial == m_serial && m_building)
            showTree();
    });
    watcher->setFuture(m_build);
}

void BrowsePane::finishBuilding()
{
    if (!m_building)
        return;
    m_build.waitForFinished();
    showTree();
}

void BrowsePane::showTree()
{
    m_building = false;
    // Moved out of the worker's result: the tree is never held twice.
    CatalogueTree tree = std::move(*m_built);
    m_built.reset();
    m_build = {};
    m_tree->catalogueModel()->setTree(std::move(tree));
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
    while (focused.isValid() && focused.parent().isValid())
        focused = focused.parent();
    if (focused.isValid())
        m_tree->setCurrentIndex(focused);
}

void BrowsePane::chooseFocused()
{
    const QModelIndex focused = m_tree->currentIndex();
    if (!focused.isValid() || m_tree->catalogueModel()->hasChildren(focused.siblingAtColumn(0)))
        return;
    emit documentChosen(m_table->pdfFileNameText());
}

} // namespace skyrell
