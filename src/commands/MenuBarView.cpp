#include "MenuBarView.h"

#include "Action.h"
#include "ActionBarLayout.h"
#include "ActionManager.h"
#include "ActionMenu.h"

#include <QMenuBar>

namespace skyrell {

MenuBarView::MenuBarView(ActionManager *manager, const QString &barName, QMenuBar *menuBar)
    : QObject(menuBar), m_manager(manager), m_barName(barName), m_menuBar(menuBar), m_font(menuBar->font())
{
    ActionBarLayout *layout = manager->layout();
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
    for (Action *action : manager->actions())
        connect(action, &QAction::changed, this, &MenuBarView::refresh);
    rebuild();
}

ActionBar *MenuBarView::bar() const
{
    return m_manager->layout()->bar(m_barName);
}

void MenuBarView::setMenuFont(const QFont &font)
{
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
            row.menu->hide();
            row.menu->deleteLater();
        } else {
            row.action->deleteLater();
        }
    }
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
    for (const Row &row : m_rows) {
        if (row.menu && m_manager->captionOf(*row.item) == caption)
            return row.menu;
    }
    return nullptr;
}

QAction *MenuBarView::rowOf(const ActionBarItem *entry) const
{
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

} // namespace skyrell
