/*
 * Turns drag and drop into changes of the bars' layout: a drag's payload is MIME data holding an
 * action name, a category name or an entry's address, and a drop decodes it and edits the
 * manager's layout. EntryPress decides when a press has become a drag, dragEntry runs an entry's
 * drag and then calls finish, and handleDropEvent serves the view under the pointer. The two ends
 * meet in the drag's result: an accepted drop leaves finish nothing to do, an unaccepted one
 * removes the entry if it may be deleted, unless Escape was pressed.
 */
#include "commands/BarDrag.h"

#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/DropMarker.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QMimeData>

namespace skyrell::BarDrag {

namespace {

const QString ActionType = QStringLiteral("application/x-skyrell-action");
const QString CategoryType = QStringLiteral("application/x-skyrell-category");
const QString EntryType = QStringLiteral("application/x-skyrell-entry");

// An entry is named by its address in this process; it is looked up again
// in the layout before use, so a stale one does nothing.
ActionBarItem *findEntry(const ActionManager &manager, const QMimeData *data)
{
    if (!data->hasFormat(EntryType))
        return nullptr;
    // Text that is not a number reads as 0, which is no item's address. The address is only
    // compared, not dereferenced, until the walk has met an item that has it.
    const quintptr address = data->data(EntryType).toULongLong();
    ActionBarItem *found = nullptr;
    const auto walk = [&](auto &self, ActionBarItem &item) -> void {
        // An item without a parent is passed over, even when its address is the one asked for.
        if (reinterpret_cast<quintptr>(&item) == address && item.parent)
            found = &item;
        for (auto &child : item.items)
            self(self, *child);
    };
    for (int i = 0; i < manager.layout()->barCount(); ++i)
        walk(walk, *manager.layout()->bar(i)->root);
    return found;
}

// Sees Escape pressed during a drag. Installed once the drag has started, so
// that its filter comes before the drag's own, which swallows the key.
class EscapeWatcher : public QObject {
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only notes the key; returning false lets the drag's own handling see it too and end the
        // drag.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            pressed = true;
        return false;
    }
};

// The function-local static is the one runner that setRunner writes and dragEntry reads; while it
// is empty, dragEntry falls back to QDrag::exec.
Runner &runner()
{
    static Runner current;
    return current;
}

} // namespace

QMimeData *forAction(const QString &actionName)
{
    auto *data = new QMimeData;
    data->setData(ActionType, actionName.toUtf8());
    return data;
}

QMimeData *forCategory(const QString &category)
{
    auto *data = new QMimeData;
    data->setData(CategoryType, category.toUtf8());
    return data;
}

QMimeData *forEntry(const ActionBarItem *entry)
{
    auto *data = new QMimeData;
    data->setData(EntryType, QByteArray::number(quint64(reinterpret_cast<quintptr>(entry))));
    return data;
}

bool canDrop(const QMimeData *data)
{
    return data && (data->hasFormat(ActionType) || data->hasFormat(CategoryType) || data->hasFormat(EntryType));
}

// The payload formats are tried in turn: action, category, then entry. An action name the manager
// no longer knows, or a category without actions, changes nothing and gives false.
bool drop(ActionManager &manager, const QMimeData *data, ActionBarItem *parent, int row)
{
    ActionBarLayout &layout = *manager.layout();
    if (!parent || !data)
        return false;
    if (data->hasFormat(ActionType)) {
        const QString name = QString::fromUtf8(data->data(ActionType));
        if (!manager.action(name))
            return false;
        layout.insert(parent, row, manager.makeItem(name));
        return true;
    }
    if (data->hasFormat(CategoryType)) {
        const QString category = QString::fromUtf8(data->data(CategoryType));
        std::vector<QString> names;
        for (const Action *a : manager.actions()) {
            if (a->category() == category)
                names.push_back(a->objectName());
        }
        if (names.empty())
            return false;
        const ActionBar *bar = layout.barOf(parent);
        if (bar && bar->name == QLatin1String(ActionManager::ToolBarName) && parent == bar->root.get()) {
            // Raising the row after each insert keeps the actions in the manager's order: three
            // names dropped at row 2 ask for rows 2, 3 and 4.
            for (const QString &name : names)
                layout.insert(parent, row++, manager.makeItem(name));
        } else {
            auto submenu = std::make_unique<ActionBarItem>();
            submenu->caption = category;
            for (const QString &name : names) {
                submenu->items.push_back(manager.makeItem(name));
                // The submenu is filled before it joins the layout, so its children's parent
                // pointers are set by hand here; findEntry skips items that have none.
                submenu->items.back()->parent = submenu.get();
            }
            layout.insert(parent, row, std::move(submenu));
        }
        return true;
    }
    ActionBarItem *entry = findEntry(manager, data);
    if (!entry || !(entry->changesAllowed & ActionBarItem::Move))
        return false;
    return layout.move(entry, parent, row);
}

void acceptDrop(QDropEvent &event)
{
    event.acceptProposedAction();
}

void finish(ActionManager &manager, const QMimeData *data, bool dropped)
{
    if (dropped || !data)
        return;
    ActionBarItem *entry = findEntry(manager, data);
    if (entry && (entry->changesAllowed & ActionBarItem::Delete))
        manager.layout()->remove(entry);
}

void dragEntry(ActionManager &manager, QObject *owner, const ActionBarItem *entry)
{
    auto *drag = new QDrag(owner);
    drag->setMimeData(forEntry(entry));
    EscapeWatcher escape;
    // The zero timer fires once the drag's event loop runs, and Qt calls the filter installed last
    // first. With `escape` as its context, the timer dies with it if no loop ever ran, so the
    // captured reference cannot dangle.
    QTimer::singleShot(0, &escape, [&escape] { qApp->installEventFilter(&escape); });
    const Qt::DropAction result = runner() ? runner()(*drag) : drag->exec(Qt::MoveAction);
    // A drag cancelled with Escape ends as one let go off every bar does; the
    // entry stays where it was.
    const bool cancelled = result == Qt::IgnoreAction && escape.pressed;
    // Without Escape, an ignored drag passes false here and finish deletes the entry if it may;
    // any accepted drop passes true. The MIME data belongs to the drag, so it is read before the
    // drag is let go.
    finish(manager, drag->mimeData(), result != Qt::IgnoreAction || cancelled);
    drag->deleteLater();
}

void setRunner(Runner r)
{
    runner() = std::move(r);
}

// `site.active` and `site.target` are called unchecked and must be set; only `show` may be empty.
// A refused drag still returns true, as the event has been dealt with.
bool handleDropEvent(ActionManager &manager, const DropSite &site, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!site.active() || !canDrop(drag->mimeData())) {
            drag->ignore();
            return true;
        }
        drag->acceptProposedAction();
        const QPoint pos = drag->position().toPoint();
        if (site.show)
            site.show(pos);
        else
            DropMarker::show(site.widget, site.target(pos).marker);
        return true;
    }
    case QEvent::DragLeave:
        DropMarker::hide();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        DropMarker::hide();
        if (!site.active() || !canDrop(drop->mimeData()))
            return true;
        const Target target = site.target(drop->position().toPoint());
        // The drop may rebuild the view: nothing of it is touched afterwards.
        BarDrag::drop(manager, drop->mimeData(), target.parent, target.row);
        // Accepted whatever drop returned: left unaccepted, a move that changed nothing would look
        // to dragEntry like a drag off every bar, and finish would delete the entry.
        acceptDrop(*drop);
        return true;
    }
    default:
        return false;
    }
}

void EntryPress::press(ActionBarItem *entry, const QMouseEvent &event)
{
    m_entry = entry;
    m_at = event.globalPosition().toPoint();
}

// The distance is the sum of both axes in global coordinates: with a start distance of 10, moving
// 4 across and 3 down is 7 and not yet a drag, 6 and 5 is 11 and is one. Taking the entry clears
// the press, so one press starts at most one drag.
ActionBarItem *EntryPress::takeOnMove(const QMouseEvent &event)
{
    if (!m_entry || !(event.buttons() & Qt::LeftButton)
        || (event.globalPosition().toPoint() - m_at).manhattanLength() < QApplication::startDragDistance())
        return nullptr;
    return std::exchange(m_entry, nullptr);
}

ActionBarItem *EntryPress::release()
{
    return std::exchange(m_entry, nullptr);
}

} // namespace skyrell::BarDrag
