#pragma once

#include "catalogue/CatalogueRow.h"
#include "catalogue/CatalogueRows.h"

#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <span>
#include <vector>

namespace skyrell {

// The catalogue as a forest of nodes, one per row. Nodes are addressed by a
// dense index (0 .. size()-1) that stays with its row for the tree's lifetime;
// sorting only reorders the children lists.
class CatalogueTree {
public:
    enum class Column { Title = 0, ShortTitle = 1 };

    static constexpr int NoNode = -1;

    CatalogueTree() = default;

    // Builds the tree from rows in any order: rows are taken in ascending ID,
    // a row goes below the node its Parent names, and every level is sorted
    // by Title ascending. The tree keeps row numbers and the source alive,
    // never copies of the rows; rows given as a list are kept in a source.
    static CatalogueTree build(std::shared_ptr<const DocumentRowSource> rows);
    static CatalogueTree build(std::span<const CatalogueRow> rows);

    // Sorts every level by the column's text (UTF-16 code units, Null as
    // empty); equal texts keep ascending ID in both directions.
    void sort(Column column, Qt::SortOrder order);
    // Puts the top-level nodes in ascending ID and keeps them so through every
    // sort: for groups whose order is given, such as one per set.
    void keepTopLevelInIdOrder();

    int size() const { return int(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }

    // The node's row, built whole; id() and text() read it in place.
    CatalogueRow row(int node) const { return m_rows->row(m_nodes[size_t(node)].row); }
    qint32 id(int node) const { return m_rows->id(m_nodes[size_t(node)].row); }
    // The node's row number in its source.
    int sourceRow(int node) const { return m_nodes[size_t(node)].row; }
    // The rows the tree was built from, for reading fields in place.
    const DocumentRowSource &source() const { return *m_rows; }
    // NoNode for a top-level node.
    int parent(int node) const { return m_nodes[size_t(node)].parent; }
    // Position of the node among its siblings (or among the top-level nodes).
    int position(int node) const { return m_nodes[size_t(node)].position; }
    // Children of `node`; NoNode gives the top-level nodes.
    const std::vector<int> &children(int node) const
    {
        return node == NoNode ? m_topLevel : m_nodes[size_t(node)].children;
    }
    bool hasChildren(int node) const { return !children(node).empty(); }

    // The node of the row with this ID, or NoNode.
    int nodeForId(qint32 id) const;

    // All nodes in pre-order (parent before its children, siblings in order),
    // collapsed or not; and a node's place in that order.
    const std::vector<int> &preOrder() const { return m_preOrder; }
    int preOrderPosition(int node) const { return m_nodes[size_t(node)].preOrderPosition; }

    // The node's text in a column; a Null value reads as the empty text.
    QStringView text(int node, Column column) const;

private:
    struct Node {
        int row = 0;
        int parent = NoNode;
        int position = 0;
        int preOrderPosition = 0;
        std::vector<int> children;
    };

    void sortLevel(std::vector<int> &level, Column column, Qt::SortOrder order);
    void renumber();

    std::vector<Node> m_nodes;
    std::vector<int> m_topLevel;
    std::vector<int> m_preOrder;
    bool m_topLevelInIdOrder = false;
    // Nodes are made in ascending ID, so the node of an ID is found by bisection.
    std::shared_ptr<const DocumentRowSource> m_rows;
};

} // namespace skyrell
