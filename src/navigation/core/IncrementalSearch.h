#pragma once

#include <QModelIndex>
#include <QString>

namespace skyrell {

class CatalogueTreeModel;

// The first node, from `start` on in pre-order over every node (collapsed
// branches included), wrapping from the end to the first node, whose text in
// `column` begins with `text` ignoring case. An invalid `start` starts at the
// first node. Returns an index in `column`, or an invalid index.
QModelIndex findByPrefix(const CatalogueTreeModel &model, const QModelIndex &start, int column,
                         const QString &text);

// The text typed into a tree for its incremental search.
class IncrementalSearch {
public:
    // Appends `character` (one typed character, possibly a surrogate pair) and
    // looks for a node from `current` on. Found: the text keeps the character
    // and the node's index is returned. Not found: the character is dropped
    // and an invalid index is returned.
    QModelIndex type(const QString &character, const CatalogueTreeModel &model,
                     const QModelIndex &current, int column);
    // Removes the last character; the focused node stays where it is.
    void backspace();
    // Escape, or anything else that ends the search.
    void end() { m_text.clear(); }

    const QString &text() const { return m_text; }
    bool isActive() const { return !m_text.isEmpty(); }

private:
    QString m_text;
};

} // namespace skyrell
