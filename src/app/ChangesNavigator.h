#pragma once

#include "catalogue/release/ReleaseChanges.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace skyrell {

class ActionManager;
class BrowsePane;
class ChangesList;
class DocumentShower;
class DocumentView;
class OpenSet;
class SearchPane;

// Shows the window what changed in the open set since an earlier release:
// marks on the browse tree's rows and their ancestors, the list that
// "&Changes since…" brings up in the search pane's result area, and the
// changed pages in the document view. A chosen entry shows its document at
// its first changed page. What it was given goes when another set or disc
// opens, and comes back when the same release of the set opens again.
class ChangesNavigator : public QObject {
    Q_OBJECT
public:
    ChangesNavigator(ActionManager *actions, OpenSet *set, BrowsePane *browse, SearchPane *search,
                     DocumentShower *shower, DocumentView *view, std::function<void()> showSearchPane,
                     QObject *parent = nullptr);

    // The changes of the open set; an empty value shows none.
    void setChanges(const release::ReleaseChanges &changes);
    // Forgets them, as when another disc opens.
    void clear();

    ChangesList *list() const { return m_list; }
    // "&Changes since…": the list, in the search pane's result area.
    void showList();

private:
    void show(const release::ReleaseChanges &changes);
    void tableOpened();
    void choose(const release::DocumentChange &change);

    ActionManager *m_actions;
    OpenSet *m_set;
    BrowsePane *m_browse;
    SearchPane *m_search;
    DocumentShower *m_shower;
    DocumentView *m_view;
    std::function<void()> m_showSearchPane;
    ChangesList *m_list;
    // What was given, with the disc it was given for, while it may come back.
    std::optional<release::ReleaseChanges> m_given;
    QString m_givenDisc;
    bool m_shown = false;
};

} // namespace skyrell
