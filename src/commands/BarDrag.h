#pragma once

#include <QString>

class QMimeData;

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

// Drops onto a bar (or a drop-down) as a new row of `parent`: an action
// becomes an entry; a category becomes one entry per action on the
// selector toolbar and a submenu named after the category elsewhere; an
// entry moves when it may. False when nothing changed.
bool drop(ActionManager &manager, const QMimeData *data, ActionBarItem *parent, int row);

// The end of an entry's drag: dragged off every bar, it is removed when its
// changes allowed include delete.
void finish(ActionManager &manager, const QMimeData *data, bool dropped);

} // namespace BarDrag

} // namespace skyrell
