/*
 * Mirrors one bar of the layout on a QMenuBar and, in customise mode, lets entries be dragged off
 * it and dropped on it. The layout is the model: its signals lead to rebuild(), which discards the
 * rows and makes new ones, while refresh() only updates the state of those that stand. The
 * lookups, the drop target and the mouse handling all go through m_rows, which ties an entry to
 * its action and drop-down. Rows hold bare entry pointers, so a structural change must be followed
 * by a rebuild before they are used again.
 */
#include "commands/MenuBarView.h"

#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/ActionMenu.h"
#include "commands/DropMarker.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

namespace skyrell {

MenuBarView::MenuBarView(ActionManager *manager, const QString &barName, QMenuBar *menuBar)
    : QObject(menuBar), m_manager(manager), m_barName(barName), m_menuBar(menuBar), m_font(menuBar->font())
{
    ActionBarLayout *layout = manager->layout();
    // An inserted or changed entry is still in the tree, so its bar can be asked for and changes
    // to other bars skipped.
    const auto rebuildIfMine = [this](ActionBarItem *item) {
        if (m_manager->layout()->barOf(item) == bar())
            rebuild();
    };
    connect(layout, &ActionBarLayout::layoutReset, this, &MenuBarView::rebuild);
    connect(layout, &ActionBarLayout::itemInserted, this, rebuildIfMine);
    // A removed entry's bar is the parent's; a moved one may have left this bar.
    connect(layout, &ActionBarLayout::itemRemoved, this, &MenuBarView::rebuild);
    connect(layout, &ActionBarLayout::itemMoved, this, &MenuBarView::rebuild);
    connect(layout, &ActionBarLayout::itemChanged, this, rebuildIfMine);
    connect(manager, &ActionManager::customizingChanged, this, &MenuBarView::refresh);
    // Connected once, for the actions the manager has now; register actions before making the view
    // if their changes are to show.
    for (Action *action : manager->actions())
        connect(action, &QAction::changed, this, &MenuBarView::refresh);
    // The drop-downs run their bar's animation themselves. Qt's menu effects
    // (application-wide) show a menu late, after the bar has selected its
    // first row, and QMenu then opens that row's submenu as if chosen.
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    menuBar->setAcceptDrops(true);
    menuBar->installEventFilter(this);
    rebuild();
}

ActionBar *MenuBarView::bar() const
{
    return m_manager->layout()->bar(m_barName);
}

void MenuBarView::setMenuFont(const QFont &font)
{
    // Stored before the rebuild, which hands it to the new drop-downs.
    m_font = font;
    m_menuBar->setFont(font);
    rebuild();
}

void MenuBarView::rebuild()
{
    // A drop-down may be the one whose event led here: delete it later.
    for (Row &row : m_rows) {
        m_menuBar->removeAction(row.action);
        if (row.menu) {
            row.menu->detach();
            row.menu->deleteLater();
        } else {
            // The menu bar owns the actions it made for separators and plain entries, and
            // removeAction does not delete them. A drop-down's action belongs to its menu and goes
            // with it.
            row.action->deleteLater();
        }
    }
    // Cleared before the bar is looked up, so a missing bar leaves an empty menu bar and no stale
    // rows.
    m_rows.clear();
    ActionBar *b = bar();
    if (!b)
        return;
    for (const auto &child : b->root->items) {
        ActionBarItem *entry = child.get();
        Row row{entry, nullptr, nullptr};
        if (entry->isSeparator()) {
            row.action = m_menuBar->addSeparator();
        } else if (entry->action.isEmpty()) {
            row.menu = new ActionMenu(m_manager, entry, nullptr, m_menuBar);
            row.menu->setFont(m_font);
            // findChildren searches recursively, so drop-downs nested at any depth get the font
            // too.
            const auto menus = row.menu->findChildren<ActionMenu *>();
            for (ActionMenu *sub : menus)
                sub->setFont(m_font);
            row.action = m_menuBar->addMenu(row.menu);
        } else {
            row.action = m_menuBar->addAction(m_manager->captionOf(*entry));
            connect(row.action, &QAction::triggered, this,
                    [this, entry] { m_manager->choose(entry, ActionManager::Choice::ToolBarButton); });
        }
        m_rows.push_back(row);
    }
    refresh();
}

void MenuBarView::refresh()
{
    const bool customizing = m_manager->isCustomizing();
    // While customising, every row shows and is enabled, so that hidden entries can be reached.
    // Otherwise a plain entry shows only if its action exists and is itself visible. The rows are
    // not the manager's actions, so setting them does not come back here through the changed
    // signal.
    for (Row &row : m_rows) {
        bool visible = row.item->visible || customizing;
        if (row.menu) {
            row.menu->refresh();
        } else if (!row.item->action.isEmpty()) {
            const QAction *real = m_manager->action(row.item->action);
            visible = visible && (customizing || (real && real->isVisible()));
            row.action->setEnabled(customizing || (real && real->isEnabled()));
        }
        row.action->setVisible(visible);
    }
}

ActionMenu *MenuBarView::menu(const QString &caption) const
{
    // Compares the full caption, "&" included; the first match wins.
    for (const Row &row : m_rows) {
        if (row.menu && m_manager->captionOf(*row.item) == caption)
            return row.menu;
    }
    return nullptr;
}

QAction *MenuBarView::rowOf(const ActionBarItem *entry) const
{
    // A null entry matches no row, which the mouse release in eventFilter relies on.
    for (const Row &row : m_rows) {
        if (row.item == entry)
            return row.action;
    }
    return nullptr;
}

ActionBarItem *MenuBarView::entryOf(const QAction *action) const
{
    for (const Row &row : m_rows) {
        if (row.action == action)
            return row.item;
    }
    return nullptr;
}

BarDrag::Target MenuBarView::dropTarget(const QPoint &pos) const
{
    ActionBar *b = bar();
    if (!b)
        return {};
    // The line is kept inside the bar. std::clamp needs its upper bound not below the lower, hence
    // the max for a very narrow bar: a width of 5 would give 1.
    const auto between = [&](const QRect &r, int x) {
        x = std::clamp(x, 3, std::max(3, m_menuBar->width() - 4));
        return QLine(x, r.top() + 2, x, r.bottom() - 2);
    };
    // The answer when the point lies right of all rows. The position counts hidden entries too, as
    // it indexes the layout and not the screen.
    BarDrag::Target end{b->root.get(), b->root->count(), QLine()};
    for (const Row &row : m_rows) {
        if (!row.action->isVisible())
            continue;
        const QRect r = m_menuBar->actionGeometry(row.action);
        if (r.isEmpty())
            continue;
        if (pos.x() >= r.right() + 1) {
            end.marker = between(r, r.right() + 1);
            continue;
        }
        // A drop-down from x = 40 to 99 is 60 wide, so a quarter is 15: 55 to 84 drops into it, 40
        // to 54 before it and 85 to 99 after it. A plain entry splits at its centre, 69.
        const int quarter = r.width() / 4;
        if (row.menu && pos.x() >= r.left() + quarter && pos.x() <= r.right() - quarter)
            return {row.item, row.item->count(), QLine()};
        const bool after = pos.x() > r.center().x();
        return {b->root.get(), row.item->row() + (after ? 1 : 0), between(r, after ? r.right() + 1 : r.left())};
    }
    return end;
}

void MenuBarView::showDropTarget(const QPoint &pos)
{
    const BarDrag::Target target = dropTarget(pos);
    const ActionBar *b = bar();
    if (!b || target.parent == b->root.get()) {
        DropMarker::show(m_menuBar, target.marker);
        return;
    }
    QAction *row = rowOf(target.parent);
    // Activated only when it is not active already, as this runs again for further moves over the
    // same entry.
    if (row && m_menuBar->activeAction() != row)
        m_menuBar->setActiveAction(row);
    ActionMenu *dropDown = row ? qobject_cast<ActionMenu *>(row->menu()) : nullptr;
    if (dropDown && dropDown->isVisible())
        DropMarker::show(dropDown, dropDown->endTarget().marker);
    else
        DropMarker::hide();
}

bool MenuBarView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menuBar || !m_manager->isCustomizing())
        return QObject::eventFilter(watched, event);
    const BarDrag::DropSite site{m_menuBar, [] { return true; }, [this](const QPoint &pos) { return dropTarget(pos); },
                                 [this](const QPoint &pos) { showDropTarget(pos); }};
    if (BarDrag::handleDropEvent(*m_manager, site, event))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press may start a drag; a click without one opens the drop-down.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Swallowed only when an entry is held, so that QMenuBar does not open the drop-down on
        // the press itself.
        m_press.press(entryOf(m_menuBar->actionAt(mouse->position().toPoint())), *mouse);
        return m_press.pressed() != nullptr;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_press.pressed() || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // A drop can move the entry and so rebuild m_rows; no row may be used after this call.
        if (ActionBarItem *entry = m_press.takeOnMove(*mouse))
            BarDrag::dragEntry(*m_manager, m_menuBar, entry);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        ActionBarItem *clicked = m_press.release();
        // A plain entry's click is swallowed as well, so its action does not run while
        // customising.
        if (QAction *row = rowOf(clicked); row && row->menu())
            m_menuBar->setActiveAction(row);
        return clicked != nullptr;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace skyrell
