#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QObject>
#include <QString>
#include <memory>

class QLabel;
class QModelIndex;
class QWidget;

namespace skyrell {

class CatalogueTable;
class CatalogueTree;
class CatalogueTreeView;

// The browse tree over the open set's table. When the table opens, its tree
// is built in a worker and shown; the table's current row then follows the
// focused node, never the other way round. A double-click or Enter on a
// document tells which file was chosen.
class BrowsePane : public QObject {
    Q_OBJECT
public:
    // Builds the tree, TreeListBrowse, hidden in `area`, where its owner
    // places it, with the status of a set being opened over it.
    BrowsePane(CatalogueTable *table, QWidget *area, QObject *parent = nullptr);
    ~BrowsePane() override;

    CatalogueTreeView *tree() const { return m_tree; }

    // "Reading catalogue… 41 %" over the tree, with the busy cursor.
    void showOpenStatus(int percent);
    void hideOpenStatus();

    // Whether the tree of the table just opened is still being built.
    bool building() const { return m_building; }
    // Waits for a tree being built and shows it; nothing when none is.
    void finishBuilding();

    // Focuses the row with this ID; the table's current row follows.
    void showId(qint32 id);
    // Takes over a row found elsewhere: focuses it and gives the tree the keyboard.
    void takeOver(qint32 id);
    // Chooses the focused row as a double-click does (in a new tab, or not).
    void chooseFocused(bool inNewTab);
    // Collapses every branch; a focused node inside one gives way to its
    // top-level ancestor.
    void collapse();

signals:
    // A double-click or Enter on a document (a node without children); Ctrl+Enter
    // or a middle-click asks for it in a new tab.
    void documentChosen(const QString &pdfFileName, bool inNewTab);
    // The open table's tree is in place.
    void treeShown();

private:
    void buildTree();
    void showTree();
    void choose(const QModelIndex &row, bool inNewTab);

    CatalogueTable *m_table;
    CatalogueTreeView *m_tree;
    // Over the tree, whose rows it stands for: it hides with the tree when
    // the search pane shows.
    QLabel *m_openStatus;
    // Ours, not Qt's global pool, which the raster painter needs free.
    QThreadPool m_pool;
    // A tree whose serial is no longer current belongs to a table closed since.
    QFuture<void> m_build;
    std::shared_ptr<CatalogueTree> m_built;
    quint64 m_serial = 0;
    bool m_building = false;
};

} // namespace skyrell
