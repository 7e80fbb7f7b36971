/*
 * Shows a CatalogueTree to Qt views as two columns. Each index carries its tree node as internal
 * id and the node's position among its siblings as row, so the item model calls translate through
 * nodeForIndex and indexForNode. Replacing the tree happens inside one model reset, which also
 * restores the chosen sorting. Change marks are looked up by row ID, but the counts of marked rows
 * below are kept by node, so they are rebuilt whenever the tree or the marks are replaced; sorting
 * leaves them valid because nodes keep their numbers.
 */
#include "navigation/core/CatalogueTreeModel.h"

namespace skyrell {

namespace {

// Compared with the lengths of the old and new lists together: 128 nodes marked before and 129
// after make 257, which takes the single signal for the whole view.
constexpr qsizetype MostRowsToldOneByOne = 256;

CatalogueTree::Column treeColumn(int column)
{
    return column == 1 ? CatalogueTree::Column::ShortTitle : CatalogueTree::Column::Title;
}

} // namespace

CatalogueTreeModel::CatalogueTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

void CatalogueTreeModel::setRows(std::span<const CatalogueRow> rows)
{
    setRows(std::make_shared<const OwnedDocumentRows>(std::vector<CatalogueRow>(rows.begin(), rows.end())));
}

void CatalogueTreeModel::setRows(std::shared_ptr<const DocumentRowSource> rows)
{
    setTree(CatalogueTree::build(std::move(rows)));
}

void CatalogueTreeModel::setTree(CatalogueTree tree)
{
    beginResetModel();
    m_tree = std::move(tree);
    // CatalogueTree::build already leaves every level sorted by Title ascending, so only another
    // choice costs a second sort.
    if (m_sortColumn != 0 || m_sortOrder != Qt::AscendingOrder)
        m_tree.sort(treeColumn(m_sortColumn), m_sortOrder);
    // Must follow the new tree, whose node numbers the counts use, and come before the reset ends,
    // when views start reading data again.
    markRowsAbove();
    endResetModel();
}

void CatalogueTreeModel::clear()
{
    beginResetModel();
    m_tree = CatalogueTree();
    // These counts name nodes of the tree just dropped. The marks themselves stay and are counted
    // again when the next tree arrives.
    m_marksBelow.clear();
    endResetModel();
}

void CatalogueTreeModel::setChangeMarks(std::shared_ptr<const ChangeMarks> marks)
{
    if (!m_marks && (!marks || marks->isEmpty()))
        return;
    // Taken before the marks are replaced, because rows that lose their mark need repainting as
    // much as rows that gain one.
    const QList<int> before = markedNodes();
    m_marks = marks && !marks->isEmpty() ? std::move(marks) : nullptr;
    markRowsAbove();
    const QList<int> after = markedNodes();
    // Only the rows marked before or now change; when they are many, a view
    // is told once that every row may look different.
    if (before.size() + after.size() > MostRowsToldOneByOne) {
        // No row moves here, so no persistent index has to be updated between the two signals.
        emit layoutAboutToBeChanged({}, NoLayoutChangeHint);
        emit layoutChanged({}, NoLayoutChangeHint);
        return;
    }
    for (const QList<int> &nodes : {before, after}) {
        for (const int node : nodes)
            emit dataChanged(indexForNode(node, 0), indexForNode(node, ColumnCount - 1), {ChangeRole, Qt::ToolTipRole});
    }
}

// A node with a mark of its own and marked rows below is listed twice. Marked IDs without a row in
// the present tree are left out.
QList<int> CatalogueTreeModel::markedNodes() const
{
    QList<int> nodes = m_marksBelow.keys();
    if (m_marks) {
        for (const qint32 id : m_marks->ids()) {
            if (const int node = m_tree.nodeForId(id); node != CatalogueTree::NoNode)
                nodes << node;
        }
    }
    return nodes;
}

void CatalogueTreeModel::markRowsAbove()
{
    // Only the marked rows and their ancestors are visited: painting then
    // looks a row up by its ID or node, whatever the catalogue's size.
    m_marksBelow.clear();
    if (!m_marks)
        return;
    for (const qint32 id : m_marks->ids()) {
        const int node = m_tree.nodeForId(id);
        if (node == CatalogueTree::NoNode)
            continue;
        // Every ancestor gains one per marked row, and a row does not count itself: in the chain
        // A, B, C with B and C marked, A gets 2 and B gets 1.
        for (int up = m_tree.parent(node); up != CatalogueTree::NoNode; up = m_tree.parent(up))
            ++m_marksBelow[up];
    }
}

QModelIndex CatalogueTreeModel::indexForId(qint32 id, int column) const
{
    return indexForNode(m_tree.nodeForId(id), column);
}

std::optional<qint32> CatalogueTreeModel::idForIndex(const QModelIndex &index) const
{
    const int node = nodeForIndex(index);
    return node == CatalogueTree::NoNode ? std::nullopt : std::optional(m_tree.id(node));
}

std::optional<CatalogueRow> CatalogueTreeModel::rowForIndex(const QModelIndex &index) const
{
    const int node = nodeForIndex(index);
    return node == CatalogueTree::NoNode ? std::nullopt : std::optional(m_tree.row(node));
}

// The row number is read from the tree at call time, so an index made before a sort can carry an
// old position. The range check also turns NoNode (-1) into an invalid index, which indexForId and
// parent rely on.
QModelIndex CatalogueTreeModel::indexForNode(int node, int column) const
{
    if (node < 0 || node >= m_tree.size() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(m_tree.position(node), column, quintptr(node));
}

int CatalogueTreeModel::nodeForIndex(const QModelIndex &index) const
{
    // An index kept from before a reset may name a node that is gone.
    if (!index.isValid() || index.model() != this || index.internalId() >= quintptr(m_tree.size()))
        return CatalogueTree::NoNode;
    return int(index.internalId());
}

Qt::SortOrder CatalogueTreeModel::orderForHeaderClick(int column) const
{
    // With column 0 sorted ascending, a click on column 0 gives descending and a click on column 1
    // gives ascending.
    return column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder;
}

QModelIndex CatalogueTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
        return {};
    // An invalid parent becomes NoNode, for which the tree returns its top-level nodes. Only
    // column 0 has children, in line with rowCount.
    const std::vector<int> &level = m_tree.children(nodeForIndex(parent));
    if (row < 0 || size_t(row) >= level.size())
        return {};
    return createIndex(row, column, quintptr(level[size_t(row)]));
}

QModelIndex CatalogueTreeModel::parent(const QModelIndex &child) const
{
    const int node = nodeForIndex(child);
    if (node == CatalogueTree::NoNode)
        return {};
    // A top-level node has NoNode as parent, which comes back as the invalid index Qt expects for
    // the root.
    return indexForNode(m_tree.parent(node));
}

int CatalogueTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(m_tree.children(nodeForIndex(parent)).size());
}

int CatalogueTreeModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

bool CatalogueTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant CatalogueTreeModel::data(const QModelIndex &index, int role) const
{
    const int node = nodeForIndex(index);
    if (node == CatalogueTree::NoNode)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_tree.text(node, treeColumn(index.column())).toString();
    case IdRole:
        return m_tree.id(node);
    case HasChildrenRole:
        return m_tree.hasChildren(node);
    case PdfFileNameRole:
        return m_tree.row(node).pdfFileName.value_or(QString());
    case ChangeRole:
        if (!m_marks)
            return int(ChangeMarks::None);
        // The row's own flags come from its ID; the Below bit is added when at least one marked
        // row lies under its node.
        return m_marks->marks(m_tree.id(node)) | (m_marksBelow.contains(node) ? int(ChangeMarks::Below) : 0);
    case Qt::ToolTipRole: {
        if (!m_marks)
            return {};
        QString note = m_marks->note(m_tree.id(node));
        // A node without an entry reads as 0. The row's own note comes first, and the line break
        // is added only when there is one.
        if (const int below = m_marksBelow.value(node); below > 0)
            note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + m_marks->noteBelow(below);
        return note.isEmpty() ? QVariant() : QVariant(note);
    }
    default:
        return {};
    }
}

QVariant CatalogueTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral(" ");
    case Qt::InitialSortOrderRole:
        // A header view sorts a newly clicked column this way and flips the
        // order on further clicks of the same column.
        return int(Qt::AscendingOrder);
    default:
        return {};
    }
}

Qt::ItemFlags CatalogueTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void CatalogueTreeModel::sort(int column, Qt::SortOrder order)
{
    // Leaves the present order alone for a column such as -1, which Qt uses for no sorting.
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;

    const QList<QPersistentModelIndex> parents; // every level moves
    emit layoutAboutToBeChanged(parents, VerticalSortHint);
    // Collected after the first signal, since views may create persistent indexes in answer to it,
    // and before the tree is sorted.
    const QModelIndexList before = persistentIndexList();
    m_tree.sort(treeColumn(column), order);
    // Nodes keep their identity; only their positions among siblings change.
    QModelIndexList after;
    after.reserve(before.size());
    // The internal id survives the sort while the position does not: node 7 moving from position 0
    // to 3 is mapped from row 0 to row 3, still with id 7.
    for (const QModelIndex &index : before)
        after.append(indexForNode(nodeForIndex(index), index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged(parents, VerticalSortHint);
}

} // namespace skyrell
