#pragma once

#include <QLine>
#include <QPoint>
#include <QString>
#include <functional>

class QDrag;
class QDropEvent;
class QEvent;
class QMimeData;
class QMouseEvent;
class QObject;
class QWidget;

namespace skyrell {

class ActionManager;
struct ActionBarItem;

// What customise mode drags: an action or a whole category from the
// customise dialog, or an entry of a bar.
namespace BarDrag {

QMimeData *forAction(const QString &actionName);
QMimeData *forCategory(const QString &category);
QMimeData *forEntry(const ActionBarItem *entry);

bool canDrop(const QMimeData *data);

// Where a drop at a point of a view goes: a new row of `parent`, and the
// line between entries that shows it, in the view's coordinates (none when
// the drop goes into a drop-down, which opens to show it instead).
struct Target {
    ActionBarItem *parent = nullptr;
    int row = 0;
    QLine marker;
};

// Drops onto a bar (or a drop-down) as a new row of `parent`: an action
// becomes an entry; a category becomes one entry per action on the
// selector toolbar and a submenu named after the category elsewhere; an
// entry moves when it may. False when nothing changed.
bool drop(ActionManager &manager, const QMimeData *data, ActionBarItem *parent, int row);

// Every drop on a bar in customise mode is taken, changed anything or not: an
// entry let go where it cannot go (into itself, or when it may not move)
// stays where it was, while one let go off every bar is removed.
void acceptDrop(QDropEvent &event);

// The end of an entry's drag: dragged off every bar, it is removed when its
// changes allowed include delete.
void finish(ActionManager &manager, const QMimeData *data, bool dropped);

// Drags an entry away from its place until the drag ends, then finishes it;
// a drag cancelled with Escape changes nothing.
// The drag belongs to `owner`, which must outlive it: the view it started in
// may be rebuilt by the drop.
void dragEntry(ActionManager &manager, QObject *owner, const ActionBarItem *entry);

// How a bar view takes drops while customising: whether it takes them now,
// where a drop at a point goes, and how a drag over a point shows (by
// default the target's line, drawn over `widget`).
struct DropSite {
    QWidget *widget = nullptr;
    std::function<bool()> active;
    std::function<Target(const QPoint &)> target;
    std::function<void(const QPoint &)> show;
};

// The drag events over a view (enter, move, leave, drop), the same on every
// bar: a drag the site takes shows where it would drop and is accepted, any
// other is refused; a drop lands on the target. False for other events.
bool handleDropEvent(ActionManager &manager, const DropSite &site, QEvent *event);

// A press on an entry while customising, which becomes a drag of it once the
// pointer moves far enough with the left button held.
class EntryPress {
public:
    void press(ActionBarItem *entry, const QMouseEvent &event);
    ActionBarItem *pressed() const { return m_entry; }
    // The entry to drag when this move goes far enough (the press is then
    // over); nullptr while it does not.
    ActionBarItem *takeOnMove(const QMouseEvent &event);
    // Lets go of the press; the entry pressed, if any.
    ActionBarItem *release();

private:
    ActionBarItem *m_entry = nullptr;
    QPoint m_at;
};

// Runs a drag to its end: QDrag::exec, which waits in a loop of its own for
// the real pointer. Tests put their own runner in its place; an empty one
// restores exec.
using Runner = std::function<Qt::DropAction(QDrag &)>;
void setRunner(Runner runner);

} // namespace BarDrag

} // namespace skyrell
