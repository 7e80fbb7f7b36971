#pragma once

#include "commands/BarDrag.h"

#include <QMenu>
#include <vector>

class QVariantAnimation;

namespace skyrell {

class ActionManager;
struct ActionBarItem;

// A drop-down of a bar entry. It presents the entry's sub-entries, adapts
// to use (only recently used entries and an expand button, or everything
// with the rest on a lighter shade), and tells a left-button choice from a
// keyboard choice so that the check rule can be applied. It opens with its
// bar's animation, which it runs itself: Qt's menu effects show a menu only
// after the menu bar has selected its first row, and QMenu then opens that
// row's submenu as if the user had.
class ActionMenu : public QMenu {
    Q_OBJECT
public:
    ActionMenu(ActionManager *manager, ActionBarItem *item, ActionMenu *parentMenu, QWidget *parent);

    ActionBarItem *item() const { return m_item; }
    // Whether the drop-down shows every entry (as last opened or expanded).
    bool showsAll() const { return m_showsAll; }
    // Shows every entry, as the expand button does.
    void expand();
    QAction *expandButton() const { return m_expand; }
    // The row presenting a sub-entry, and the other way round.
    QAction *rowOf(const ActionBarItem *entry) const;
    ActionBarItem *entryOf(const QAction *row) const;
    ActionMenu *submenuOf(const ActionBarItem *entry) const;
    // Drawn on the lighter shade.
    bool isRare(const QAction *row) const;
    QColor menuColor() const;
    QColor rareColor() const;

    // Where a drop at a point of the drop-down goes while customising:
    // between rows, or into a submenu when over the middle of its row.
    BarDrag::Target dropTarget(const QPoint &pos) const;
    // After the last row.
    BarDrag::Target endTarget() const;

    // Brings the rows in step with the entries' actions and the mode.
    void refresh();
    // Lets go of the entries before they are replaced; the menu then only
    // waits to be deleted.
    void detach();

protected:
    // While customising, a row is something to drag, and rows are dropped here.
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    struct Row {
        ActionBarItem *item;
        QAction *action;
        ActionMenu *submenu = nullptr;
        bool rare = false;
    };
    void build();
    void arrange(bool showAll);
    void choose(ActionBarItem *item);
    bool isLastEntryActive() const;
    BarDrag::DropSite dropSite();
    // Shows where a drag over a point would drop; over a submenu's row the
    // submenu opens so that the drag can go on into it.
    void showDropTarget(const QPoint &pos);
    // The marker's line across a row at a height.
    QLine markerAt(const QRect &row, int y) const;

    ActionManager *m_manager;
    ActionBarItem *m_item;
    ActionMenu *m_parentMenu;
    std::vector<Row> m_rows;
    QAction *m_expand = nullptr;
    bool m_showsAll = true;
    // Set while a left-button release is being handled.
    bool m_leftButtonChoice = false;
    // A row pressed while customising, which a move may drag away.
    BarDrag::EntryPress m_press;
    // The release that ends a drag started here chooses nothing.
    bool m_dragged = false;
    // Unfolds (a growing mask) or fades in (the window's opacity), 0 to 1.
    QVariantAnimation *m_opening;
    bool m_fading = false;
    // The actions of list entries shown in their place, until the next arrangement.
    QList<QAction *> m_listed;
};

} // namespace skyrell
