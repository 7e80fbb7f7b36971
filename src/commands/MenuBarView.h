#pragma once

#include "commands/BarDrag.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <vector>

class QAction;
class QMenuBar;

namespace skyrell {

class ActionManager;
class ActionMenu;
struct ActionBar;
struct ActionBarItem;

// Presents a bar of the action manager's layout on a QMenuBar: a drop-down
// per entry with sub-entries, a plain entry for an action. Rebuilt whenever
// the bar's entries change.
class MenuBarView : public QObject {
    Q_OBJECT
public:
    MenuBarView(ActionManager *manager, const QString &barName, QMenuBar *menuBar);

    // The font of the bar and of every drop-down (popups do not inherit it).
    void setMenuFont(const QFont &font);
    ActionBar *bar() const;
    QMenuBar *menuBar() const { return m_menuBar; }
    // The drop-down of a top-level entry, by its caption ("&Tools").
    ActionMenu *menu(const QString &caption) const;
    // The bar's own row of a top-level entry.
    QAction *rowOf(const ActionBarItem *entry) const;
    ActionBarItem *entryOf(const QAction *row) const;

    // Where a drop at a point of the bar goes: into a drop-down's end when
    // over the middle of its entry, else between entries.
    BarDrag::Target dropTarget(const QPoint &pos) const;

    void rebuild();

protected:
    // Customise mode on the bar: drops, and entries dragged away.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    // Shows where a drag over the bar would drop; over a drop-down's entry
    // the drop-down opens so that the drag can go on into it.
    void showDropTarget(const QPoint &pos);

    ActionManager *m_manager;
    QString m_barName;
    QMenuBar *m_menuBar;
    QFont m_font;
    struct Row {
        ActionBarItem *item;
        QAction *action;
        QPointer<ActionMenu> menu;
    };
    std::vector<Row> m_rows;
    BarDrag::EntryPress m_press;
};

} // namespace skyrell
