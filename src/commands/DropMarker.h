#pragma once

#include <QLine>

class QWidget;

namespace skyrell {

// The one line that shows where a drop would go while an entry or an action
// is dragged over a bar or a drop-down. One at a time: showing it on a view
// takes it off any other.
namespace DropMarker {

// A null line hides it.
void show(QWidget *host, const QLine &line);
void hide();
// The marker while it is shown, else nullptr.
QWidget *current();

} // namespace DropMarker

} // namespace skyrell
