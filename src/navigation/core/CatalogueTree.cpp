#include "navigation/core/CatalogueTree.h"

#include <algorithm>
#include <numeric>

namespace skyrell {

namespace {

// Disjoint sets of nodes, one set per top-level node's subtree; the set's
// representative is that top-level node. It answers "does P lie below N?" for
// a top-level N without walking P's ancestors, which would be quadratic on
// long parent chains.
class SubtreeSets {
public:
    explicit SubtreeSets(size_t size) : m_link(size) { std::iota(m_link.begin(), m_link.end(), 0); }

    // Records that `node`, until now a top-level node, went below `parent`.
    void attach(int node, int parent) { m_link[size_t(node)] = parent; }

    int topLevelOf(int node)
    {
        while (m_link[size_t(node)] != node) {
            // Path halving keeps later lookups short.
            const int grandParent = m_link[size_t(m_link[size_t(node)])];
            m_link[size_t(node)] = grandParent;
            node = grandParent;
        }
        return node;
    }

private:
    std::vector<int> m_link;
};

} // namespace

CatalogueTree CatalogueTree::build(std::span<const CatalogueRow> rows)
{
    // (ID, row) pairs sort without touching the rows themselves.
    std::vector<std::pair<qint32, int>> byId(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        byId[i] = {rows[i].id, int(i)};
    std::sort(byId.begin(), byId.end());

    CatalogueTree tree;
    tree.m_nodes.reserve(rows.size());
    tree.m_nodeById.reserve(qsizetype(rows.size()));
    SubtreeSets subtrees(rows.size());

    auto nodeForParentValue = [&tree](const std::optional<qint32> &parent) {
        return parent ? tree.nodeForId(*parent) : NoNode;
    };

    // First pass, in ID order: a parent created earlier takes the row as its
    // last child. The lookup comes before the row's own node exists, so a
    // row naming itself stays at the top level.
    for (const auto &[id, rowIndex] : byId) {
        const CatalogueRow &row = rows[size_t(rowIndex)];
        const int node = tree.size();
        const int parent = nodeForParentValue(row.parent);
        tree.m_nodes.push_back(Node{row, parent, 0, 0, {}});
        if (!tree.m_nodeById.contains(id)) // the first of equal IDs keeps the key
            tree.m_nodeById.insert(id, node);
        if (parent == NoNode) {
            tree.m_topLevel.push_back(node);
        } else {
            tree.m_nodes[size_t(parent)].children.push_back(node);
            subtrees.attach(node, parent);
        }
    }

    // Second pass, top-level nodes from last to first: each moves below the
    // node its parent value names, unless that would hang it below itself
    // (a self-reference or a cycle, of which one member thus stays on top).
    std::vector<int> remaining;
    for (auto it = tree.m_topLevel.rbegin(); it != tree.m_topLevel.rend(); ++it) {
        const int node = *it;
        const int parent = nodeForParentValue(tree.m_nodes[size_t(node)].row.parent);
        if (parent != NoNode && subtrees.topLevelOf(parent) != node) {
            tree.m_nodes[size_t(node)].parent = parent;
            tree.m_nodes[size_t(parent)].children.push_back(node);
            subtrees.attach(node, parent);
        } else {
            remaining.push_back(node);
        }
    }
    std::reverse(remaining.begin(), remaining.end());
    tree.m_topLevel = std::move(remaining);

    tree.sort(Column::Title, Qt::AscendingOrder);
    return tree;
}

const QString &CatalogueTree::text(int node, Column column) const
{
    static const QString empty;
    const CatalogueRow &r = row(node);
    const std::optional<QString> &value = column == Column::Title ? r.title : r.shortTitle;
    return value ? *value : empty;
}

void CatalogueTree::sort(Column column, Qt::SortOrder order)
{
    sortLevel(m_topLevel, column, order);
    for (Node &node : m_nodes)
        sortLevel(node.children, column, order);
    renumber();
}

void CatalogueTree::sortLevel(std::vector<int> &level, Column column, Qt::SortOrder order)
{
    if (level.size() < 2)
        return;
    // QString::compare with case sensitivity compares UTF-16 code units: capitals
    // before small letters, and every non-ASCII letter after the ASCII ones.
    std::stable_sort(level.begin(), level.end(), [&](int a, int b) {
        const int byText = text(a, column).compare(text(b, column), Qt::CaseSensitive);
        if (byText != 0)
            return order == Qt::AscendingOrder ? byText < 0 : byText > 0;
        return row(a).id < row(b).id;
    });
}

void CatalogueTree::renumber()
{
    m_preOrder.clear();
    m_preOrder.reserve(m_nodes.size());

    auto numberLevel = [this](const std::vector<int> &level) {
        for (size_t i = 0; i < level.size(); ++i)
            m_nodes[size_t(level[i])].position = int(i);
    };
    numberLevel(m_topLevel);

    // Iterative pre-order walk: catalogues may nest deeper than the stack allows.
    std::vector<int> pending(m_topLevel.rbegin(), m_topLevel.rend());
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        Node &n = m_nodes[size_t(node)];
        n.preOrderPosition = int(m_preOrder.size());
        m_preOrder.push_back(node);
        numberLevel(n.children);
        pending.insert(pending.end(), n.children.rbegin(), n.children.rend());
    }
}

} // namespace skyrell
