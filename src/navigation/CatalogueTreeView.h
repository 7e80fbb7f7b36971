#pragma once

#include "navigation/core/IncrementalSearch.h"

#include <QColor>
#include <QSet>
#include <QTreeView>

namespace skyrell {

class CatalogueTreeModel;

// A read-only tree over a catalogue model, as both the browse tree and the
// search result tree show it: two columns filling the width in a fixed
// proportion, header-click sorting, rows with children filled with a group
// colour, and an incremental search that also looks into collapsed branches.
// A tree may reach below the part of it that its parents show; rows are laid
// out in the part that shows, so a focused row is always in sight.
class CatalogueTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CatalogueTreeView(QWidget *parent = nullptr);

    void setCatalogueModel(CatalogueTreeModel *model);
    CatalogueTreeModel *catalogueModel() const { return m_model; }

    // Design widths of the two columns; they always fill the width together.
    void setColumnProportion(int first, int second);
    void setHeaderColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setGroupColor(const QColor &color);
    // The focused row's colour while the tree has no focus; invalid for the platform's.
    void setInactiveSelectionColor(const QColor &color);

    // Focuses the row's node, expanding its collapsed ancestors and scrolling
    // it into view. False when the tree has no such row.
    bool focusId(qint32 id);
    // The ID of the focused node, if any.
    std::optional<qint32> focusedId() const;

    const IncrementalSearch &incrementalSearch() const { return m_search; }

    // The tooltip of a cell: its row's title and short title when the cell's
    // text does not fit, and what changed in the row since an earlier
    // release; empty when neither.
    QString toolTipFor(const QModelIndex &index) const;

signals:
    // The focused node changed to the row with this ID.
    void focusedIdChanged(qint32 id);
    // The user chose the focused row (its first column; the row's ID and
    // file name are its model roles): a double-click on it, after a node
    // with children has been toggled, or Enter, which gives an invalid row
    // when none is focused. Not raised for a double-click on an expand arrow,
    // below the rows or on another row, nor for an Enter whose press went
    // elsewhere or that repeats while held. Ctrl+Enter, or a middle-click on
    // a row (which focuses it), asks for the document in a new tab.
    void rowActivated(const QModelIndex &row, bool inNewTab = false);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Our own incremental search replaces Qt's, which only sees visible rows.
    void keyboardSearch(const QString &) override {}

private:
    void fitColumns();
    void drawChangeMark(QPainter *painter, const QRect &row, int marks) const;
    void revealAndFocus(const QModelIndex &index);
    void headerClicked(int section);
    bool onExpandArrow(const QModelIndex &index, const QPoint &pos) const;
    int heightCutOffBelow() const;
    bool isElided(const QModelIndex &index) const;

    CatalogueTreeModel *m_model = nullptr;
    IncrementalSearch m_search;
    int m_firstProportion = 1;
    int m_secondProportion = 1;
    QColor m_groupColor;
    // The first column's width once the user has set it; kept for the whole run.
    std::optional<int> m_userFirstWidth;
    bool m_headerMouseDown = false;
    bool m_fitting = false;
    // Keys whose press this tree received and whose release has not come yet.
    QSet<int> m_pressedKeys;
};

} // namespace skyrell
