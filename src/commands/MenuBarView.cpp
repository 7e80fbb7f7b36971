#include "MenuBarView.h"

#include "Action.h"
#include "ActionBarLayout.h"
#include "ActionManager.h"
#include "ActionMenu.h"
#include "BarDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>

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
    connect(layout, &ActionBarLayout::barChanged, this, [this](ActionBar *changed) {
        if (changed == bar())
            applyAnimation();
    });
    for (Action *action : manager->actions())
        connect(action, &QAction::changed, this, &MenuBarView::refresh);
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
            row.action->deleteLater();
        }
    }
    m_rows.clear();
    ActionBar *b = bar();
    if (!b)
        return;
    applyAnimation();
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

void MenuBarView::applyAnimation()
{
    const ActionBar *b = bar();
    const QString animation = b ? b->animation : QString();
    // Qt unrolls a menu from its top edge: the nearest to the platform's unfold.
    const bool unfold = animation == QLatin1String("unfold");
    const bool fade = animation == QLatin1String("fade");
    if (unfold || fade)
        QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, unfold);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, fade);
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

std::pair<ActionBarItem *, int> MenuBarView::dropTarget(const QPoint &pos) const
{
    ActionBar *b = bar();
    if (!b)
        return {nullptr, 0};
    int row = b->root->count();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].action->isVisible())
            continue;
        const QRect r = m_menuBar->actionGeometry(m_rows[i].action);
        if (pos.x() >= r.right() + 1 || r.isEmpty())
            continue;
        const int quarter = r.width() / 4;
        if (m_rows[i].menu && pos.x() >= r.left() + quarter && pos.x() <= r.right() - quarter)
            return {m_rows[i].item, m_rows[i].item->count()};
        row = m_rows[i].item->row() + (pos.x() > r.center().x() ? 1 : 0);
        break;
    }
    return {b->root.get(), row};
}

bool MenuBarView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menuBar || !m_manager->isCustomizing())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (BarDrag::canDrop(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const auto [parent, row] = dropTarget(drop->position().toPoint());
        if (BarDrag::drop(*m_manager, drop->mimeData(), parent, row))
            drop->acceptProposedAction();
        return true;
    }
    case QEvent::MouseButtonPress: {
        // A press may start a drag; a click without one opens the drop-down.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = entryOf(m_menuBar->actionAt(mouse->position().toPoint()));
        m_pressAt = mouse->globalPosition().toPoint();
        return m_pressed != nullptr;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if ((mouse->globalPosition().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        ActionBarItem *dragged = std::exchange(m_pressed, nullptr);
        auto *drag = new QDrag(m_menuBar);
        drag->setMimeData(BarDrag::forEntry(dragged));
        const Qt::DropAction result = drag->exec(Qt::MoveAction);
        BarDrag::finish(*m_manager, drag->mimeData(), result != Qt::IgnoreAction);
        drag->deleteLater();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        ActionBarItem *clicked = std::exchange(m_pressed, nullptr);
        if (QAction *row = rowOf(clicked); row && row->menu())
            m_menuBar->setActiveAction(row);
        return clicked != nullptr;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace skyrell
