/*
 * Finds a tree node by the start of its text while the reader types. type() tries the kept text
 * plus the new character through findByPrefix() and keeps the longer text only when a node
 * matches; backspace() shortens it without searching again.
 */
#include "navigation/core/IncrementalSearch.h"

#include "navigation/core/CatalogueTreeModel.h"

namespace skyrell {

QModelIndex findByPrefix(const CatalogueTreeModel &model, const QModelIndex &start, int column,
                         const QString &text)
{
    const CatalogueTree &tree = model.tree();
    if (tree.isEmpty() || column < 0 || column >= CatalogueTreeModel::ColumnCount)
        return {};
    const auto treeColumn =
        column == 1 ? CatalogueTree::Column::ShortTitle : CatalogueTree::Column::Title;

    // The start node is tried first, so a longer prefix can stay on the node it already matches.
    // With five nodes and `first` 3, the order is 3, 4, 0, 1, 2.
    const std::vector<int> &order = tree.preOrder();
    const int startNode = model.nodeForIndex(start);
    const size_t first = startNode == CatalogueTree::NoNode ? 0 : size_t(tree.preOrderPosition(startNode));
    for (size_t step = 0; step < order.size(); ++step) {
        const int node = order[(first + step) % order.size()];
        if (tree.text(node, treeColumn).startsWith(text, Qt::CaseInsensitive))
            return model.indexForNode(node, column);
    }
    return {};
}

QModelIndex IncrementalSearch::type(const QString &character, const CatalogueTreeModel &model,
                                    const QModelIndex &current, int column)
{
    if (character.isEmpty())
        return {};
    const QString candidate = m_text + character;
    const QModelIndex found = findByPrefix(model, current, column, candidate);
    if (found.isValid())
        m_text = candidate;
    return found;
}

void IncrementalSearch::backspace()
{
    if (m_text.isEmpty())
        return;
    // Chopping one unit of a pair would leave a lone high surrogate in the text.
    const bool pair = m_text.size() >= 2 && m_text.back().isLowSurrogate()
                      && m_text.at(m_text.size() - 2).isHighSurrogate();
    m_text.chop(pair ? 2 : 1);
}

} // namespace skyrell
