/*
 * Keeps category, tag and hint beside what QAction stores, and runs an action without QAction's
 * toggling. A direct execute() and a shortcut caught by event() end in the same triggered signal,
 * sent with the current check mark.
 */
#include "commands/Action.h"

#include <QPointer>
#include <QShortcutEvent>

namespace skyrell {

Action::Action(const QString &name, const QString &category, const QString &caption, int tag, QObject *parent)
    : QAction(caption, parent), m_category(category), m_tag(tag)
{
    setObjectName(name);
    // The older code and tests read the tag as a property.
    setProperty("Tag", tag);
    setProperty("Category", category);
    // Shortcuts work while the main window is active, whatever has the focus.
    setShortcutContext(Qt::WindowShortcut);
}

void Action::setHint(const QString &hint)
{
    m_hint = hint;
    // The hint must be stored first, as both tips are cut from it: "Exit|Quits the application"
    // gives the tool tip "Exit" and the status tip "Quits the application".
    setToolTip(shortHint());
    setStatusTip(longHint());
}

QString Action::shortHint() const
{
    return m_hint.section(QLatin1Char('|'), 0, 0);
}

QString Action::longHint() const
{
    const int bar = int(m_hint.indexOf(QLatin1Char('|')));
    return bar < 0 ? m_hint : m_hint.mid(bar + 1);
}

void Action::execute()
{
    if (!isEnabled())
        return;
    emit triggered(isChecked());
}

bool Action::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (shortcut->isAmbiguous())
            qWarning("Ambiguous shortcut overload: %s", qPrintable(shortcut->key().toString()));
        else
            execute();
        // An ambiguous shortcut is consumed too, so QAction's own handling, which would toggle a
        // checkable action, does not see it.
        return true;
    }
    return QAction::event(event);
}

int Action::groupIndexOf(const QAction *action)
{
    const auto *a = qobject_cast<const Action *>(action);
    return a ? a->groupIndex() : 0;
}

int Action::tagOf(const QObject *action)
{
    return action ? action->property("Tag").toInt() : 0;
}

QString Action::categoryOf(const QAction *action)
{
    const auto *a = qobject_cast<const Action *>(action);
    return a ? a->category() : QString();
}

} // namespace skyrell
