#include "navigation/core/CatalogueTree.h"

#include <algorithm>
#include <climits>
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
    return build(std::make_shared<const OwnedDocumentRows>(std::vector<CatalogueRow>(rows.begin(), rows.end())));
}

CatalogueTree CatalogueTree::build(std::shared_ptr<const DocumentRowSource> rows)
{
    const int count = rows->rowCount();
    // (ID, row) pairs sort without touching the rows themselves; a source
    // already in ID order needs no sort at all.
    std::vector<std::pair<qint32, int>> byId(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        byId[size_t(i)] = {rows->id(i), i};
    if (!std::is_sorted(byId.begin(), byId.end()))
        std::sort(byId.begin(), byId.end());

    CatalogueTree tree;
    tree.m_rows = std::move(rows);
    const DocumentRowSource &source = *tree.m_rows;
    tree.m_nodes.reserve(size_t(count));
    SubtreeSets subtrees(static_cast<size_t>(count));

    // Node n holds the n-th row in ID order, so the node of an ID is found
    // among the nodes made so far; the first of equal IDs keeps the key.
    const auto nodeForParentValue = [&](const std::optional<qint32> &parent, int made) {
        if (!parent)
            return int(NoNode);
        const auto end = byId.begin() + made;
        const auto it = std::lower_bound(byId.begin(), end, std::pair<qint32, int>(*parent, INT_MIN));
        return it != end && it->first == *parent ? int(it - byId.begin()) : int(NoNode);
    };

    // First pass, in ID order: a parent created earlier takes the row as its
    // last child. The lookup comes before the row's own node exists, so a
    // row naming itself stays at the top level.
    for (int node = 0; node < count; ++node) {
        const int rowIndex = byId[size_t(node)].second;
        const int parent = nodeForParentValue(source.parent(rowIndex), node);
        tree.m_nodes.push_back(Node{rowIndex, parent, 0, 0, {}});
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
        const int parent = nodeForParentValue(source.parent(tree.m_nodes[size_t(node)].row), count);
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

int CatalogueTree::nodeForId(qint32 id) const
{
    int low = 0;
    int high = size();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (this->id(mid) < id)
            low = mid + 1;
        else
            high = mid;
    }
    return low < size() && this->id(low) == id ? low : NoNode;
}

QStringView CatalogueTree::text(int node, Column column) const
{
    const int r = m_nodes[size_t(node)].row;
    return column == Column::Title ? m_rows->title(r) : m_rows->shortTitle(r);
}

void CatalogueTree::sort(Column column, Qt::SortOrder order)
{
    if (!m_topLevelInIdOrder)
        sortLevel(m_topLevel, column, order);
    for (Node &node : m_nodes)
        sortLevel(node.children, column, order);
    renumber();
}

void CatalogueTree::keepTopLevelInIdOrder()
{
    m_topLevelInIdOrder = true;
    // Nodes are made in ascending ID.
    std::sort(m_topLevel.begin(), m_topLevel.end());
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
        return id(a) < id(b);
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
