/*
 * Turns a release's list of changes into what the window displays, and takes it away again when
 * the open table goes. Input arrives through setChanges(), which keeps it with the current disc
 * folder; tableOpened() then decides whether it fits the open set and passes it, or an empty
 * value, to show(). show() is the one place that updates the tree's marks, the list, the document
 * view and the menu command, so they change together. Signals from the table, the command and the
 * list drive the rest.
 */
#include "app/ChangesNavigator.h"

#include "app/DocumentShower.h"
#include "catalogue/CatalogueTable.h"
#include "commands/ActionManager.h"
#include "navigation/BrowsePane.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/ChangesList.h"
#include "navigation/OpenSet.h"
#include "navigation/SearchPane.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/core/ChangeMarks.h"
#include "viewer/DocumentView.h"

#include <QAction>

namespace skyrell {

namespace {

// The command's text while nothing is shown; show() puts it back when the changes go.
const QString DesignCaption = QStringLiteral("&Changes since\u2026");

} // namespace

ChangesNavigator::ChangesNavigator(ActionManager *actions, OpenSet *set, BrowsePane *browse, SearchPane *search,
                                   DocumentShower *shower, DocumentView *view, std::function<void()> showSearchPane,
                                   QObject *parent)
    : QObject(parent),
      m_actions(actions),
      m_set(set),
      m_browse(browse),
      m_search(search),
      m_shower(shower),
      m_view(view),
      m_showSearchPane(std::move(showSearchPane)),
      m_list(new ChangesList(search))
{
    setObjectName(QStringLiteral("ChangesNavigator"));
    m_list->hide();
    connect(m_actions->actShowChanges, &QAction::triggered, this, &ChangesNavigator::showList);
    connect(m_list, &ChangesList::changeChosen, this, &ChangesNavigator::choose);
    // Another set's tree, or none, shows no marks; the same release of the
    // set opened again shows them again.
    connect(m_set->table(), &CatalogueTable::closed, this, [this] { show({}); });
    connect(m_set->table(), &CatalogueTable::opened, this, &ChangesNavigator::tableOpened);
}

void ChangesNavigator::setChanges(const release::ReleaseChanges &changes)
{
    if (changes.isEmpty()) {
        clear();
        return;
    }
    // Kept before any check against the open set, because tableOpened() reads both fields to
    // decide whether to show them now or on a later opening.
    m_given = changes;
    m_givenDisc = m_set->discFolder();
    tableOpened();
}

void ChangesNavigator::clear()
{
    m_given.reset();
    m_givenDisc.clear();
    show({});
}

void ChangesNavigator::tableOpened()
{
    // The disc folder must match exactly, while the set's name may differ in case. The table must
    // be active too, so changes kept for a set that is not open stay hidden.
    const bool forOpenSet = m_given && m_givenDisc == m_set->discFolder() && m_set->table()->active()
                            && m_given->set.compare(m_set->set(), Qt::CaseInsensitive) == 0;
    show(forOpenSet ? *m_given : release::ReleaseChanges());
}

void ChangesNavigator::show(const release::ReleaseChanges &changes)
{
    // Nothing shown and nothing to show: the window stays exactly as it is.
    if (!m_shown && changes.isEmpty())
        return;
    m_shown = !changes.isEmpty();
    auto marks = std::make_shared<const ChangeMarks>(changes);
    m_browse->tree()->catalogueModel()->setChangeMarks(marks);
    m_list->setChanges(changes);
    if (!m_shown)
        m_search->hideList();

    // The view starts again from an empty path before the loop, so pages handed over for an
    // earlier value are not simply added to.
    m_view->setChangedPages(QString(), {}, QString());
    for (const release::DocumentChange &change : changes.changes) {
        // Entries of another kind, or without page numbers, still reach the tree and the list
        // above but give the view nothing to mark.
        if (change.kind != release::ChangeKind::Changed || change.pages.isEmpty())
            continue;
        if (const QString path = m_set->documentPath(change.pdfFileName); !path.isEmpty())
            m_view->setChangedPages(path, change.pages, ChangeMarks::describe(change, changes.sinceRelease));
    }

    QAction *command = m_actions->actShowChanges;
    command->setText(m_shown ? QStringLiteral("&Changes since ") + changes.sinceRelease : DesignCaption);
    command->setEnabled(m_shown);
}

void ChangesNavigator::showList()
{
    // The command is disabled in this state, but showList() is public and can be called without
    // it.
    if (!m_shown)
        return;
    m_showSearchPane();
    m_search->showList(m_list);
    m_list->setFocus(Qt::OtherFocusReason);
}

void ChangesNavigator::choose(const release::DocumentChange &change)
{
    // The row is focused in the browse tree, as for a text hit; the list stays.
    m_browse->showId(change.id);
    // Comes after the tree has moved to the row, since the shower prefers the table's current row
    // when it looks up the document's title and id.
    m_shower->showCatalogueDocumentAt(change.pdfFileName, ChangesList::firstPageOf(change));
    m_list->setFocus(Qt::OtherFocusReason);
}

} // namespace skyrell
