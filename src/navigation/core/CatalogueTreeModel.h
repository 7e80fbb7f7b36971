#pragma once

#include "navigation/core/CatalogueTree.h"
#include "navigation/core/ChangeMarks.h"

#include <QAbstractItemModel>
#include <QHash>
#include <memory>
#include <optional>
#include <span>

namespace skyrell {

// A read-only item model over a CatalogueTree with the columns Title and
// ShortTitle. Used by both the browse tree and the search result tree.
class CatalogueTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // qint32: the row's ID
        HasChildrenRole,           // bool: at least one node lies directly below
        PdfFileNameRole,           // QString: the row's document file name; Null reads as ""
        ChangeRole,                // int: the row's ChangeMarks::Mark flags since an earlier release
    };

    explicit CatalogueTreeModel(QObject *parent = nullptr);

    // Replaces the whole tree; the current sort column and order are kept.
    void setRows(std::span<const CatalogueRow> rows);
    void setRows(std::shared_ptr<const DocumentRowSource> rows);
    // A tree built elsewhere (in a worker, for a large catalogue).
    void setTree(CatalogueTree tree);
    void clear();

    const CatalogueTree &tree() const { return m_tree; }

    // What changed since an earlier release, marked on the rows (ChangeRole,
    // with a note as their tooltip) and on the rows above them; kept when
    // the tree is replaced. Null or empty for no marks.
    void setChangeMarks(std::shared_ptr<const ChangeMarks> marks);

    // Index of the row with this ID (invalid when there is none).
    QModelIndex indexForId(qint32 id, int column = 0) const;
    std::optional<qint32> idForIndex(const QModelIndex &index) const;
    // The whole row behind an index, or nullptr for an invalid index.
    std::optional<CatalogueRow> rowForIndex(const QModelIndex &index) const;

    QModelIndex indexForNode(int node, int column = 0) const;
    // CatalogueTree::NoNode for an invalid index.
    int nodeForIndex(const QModelIndex &index) const;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // A header click sorts descending only when that column is already sorted
    // ascending; otherwise ascending.
    Qt::SortOrder orderForHeaderClick(int column) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static constexpr int ColumnCount = 2;

private:
    void markRowsAbove();
    // The nodes that carry a mark, their own or of rows below them.
    QList<int> markedNodes() const;

    CatalogueTree m_tree;
    std::shared_ptr<const ChangeMarks> m_marks;
    // Nodes with marked rows below them, and how many.
    QHash<int, int> m_marksBelow;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace skyrell
