/*
 * Creates the program's actions and ties them to the bar layout, whose entries refer to them by
 * object name. A choice on a bar goes through choose(), which looks the action up, records the use
 * in the layout and runs it. The constructor sets up shortcuts, hints and groups before it builds
 * the design layout, because makeItem() copies from the actions. loadLayout() can later replace
 * that layout from a file and add commands newer than the file, and writeLayout() saves it.
 */
#include "commands/ActionManager.h"

#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "catalogue/DocumentSets.h"
#include "commands/LayoutFile.h"

#include <QActionGroup>

namespace skyrell {

namespace {

const QString Skyrell = QStringLiteral("Skyrell");
const QString Selector = QStringLiteral("Document Selector");
const QString Info = QStringLiteral("AIP Info");
const QString Tools = QStringLiteral("Tools");
const QString Help = QStringLiteral("Help");
const QString Pinned = QStringLiteral("Pinned");
const QString PinnedMenu = QStringLiteral("&Pinned");
const QString Tabs = QStringLiteral("Tabs");

} // namespace

ActionManager::ActionManager(QObject *parent)
    : QObject(parent),
      m_selectorGroup(new QActionGroup(this)),
      m_paneGroup(new QActionGroup(this)),
      m_layout(new ActionBarLayout(this))
{
    setObjectName(QStringLiteral("ActionManager"));
    // Radio groups: checking a member unchecks the others. No selector is checked at start.
    m_selectorGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    m_paneGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    actToolCustomize = make("actToolCustomize", Tools, QStringLiteral("&Customize"));
    actBrowsePane = make("actBrowsePane", Skyrell, QStringLiteral("&Browse Pane"));
    actSearchPane = make("actSearchPane", Skyrell, QStringLiteral("&Search Pane"));
    actExit = make("actExit", Skyrell, QStringLiteral("E&xit"));
    // The tag must belong to a document set, as the pointer from forTag() is used without a check.
    // The action takes its name from the set, and the menu and toolbar entries made later find it
    // by that same name.
    const auto selectorAction = [&](int tag) {
        const DocumentSet *set = DocumentSets::forTag(tag);
        return make(set->actionName, Selector, QString::fromLatin1(set->caption), tag);
    };
    actDocSelAIP = selectorAction(1);
    actDocSelAIC = selectorAction(2);
    actDocSelSUP = selectorAction(3);
    actDocSelNOTAMA = selectorAction(4);
    actDocSelNOTAMB = selectorAction(5);
    actHelp = make("actHelp", Help, QStringLiteral("&Help"), 1);
    actAbout = make("actAbout", Help, QStringLiteral("&About"), 5);
    actInfoNews = make("actInfoNews", Info, QStringLiteral("What's New"), 2);
    actInfoValidity = make("actInfoValidity", Info, QStringLiteral("Validity"), 3);
    actLiability = make("actLiability", Info, QStringLiteral("Liability"), 4);
    actFullScreen = make("actFullScreen", Tools, QStringLiteral("Full Screen"));
    actResetTool = make("actResetTool", Tools, QStringLiteral("Reset toolbars/menus"));
    actBrowseWebsite = make("actBrowseWebsite", Help, QStringLiteral("&Browse AIP website"));
    actDocSelAMDT = selectorAction(6);
    actOpenDisc = make("actOpenDisc", Skyrell, QStringLiteral("&Open Disc\u2026"));
    actPinDocument = make("actPinDocument", Pinned, QStringLiteral("&Pin Document"));
    actRemovePin = make("actRemovePin", Pinned, QStringLiteral("&Remove Pin"));
    actPinnedDocuments = make("actPinnedDocuments", Pinned, QStringLiteral("Pinned Documents"));
    actNextTab = make("actNextTab", Tabs, QStringLiteral("&Next Tab"));
    actPreviousTab = make("actPreviousTab", Tabs, QStringLiteral("Pre&vious Tab"));
    actCloseTab = make("actCloseTab", Tabs, QStringLiteral("&Close Tab"));
    actReopenClosedTab = make("actReopenClosedTab", Tabs, QStringLiteral("&Reopen Closed Tab"));
    actShowChanges = make("actShowChanges", Skyrell, QStringLiteral("&Changes since\u2026"));

    // Shortcuts and image indexes are set from here on, before makeDesignLayout() below; an entry
    // made earlier would keep an empty shortcut text and no image.
    actExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    static_cast<Action *>(actExit)->setHint(QStringLiteral("Exit|Quits the application"));
    actFullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    actOpenDisc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    static_cast<Action *>(actOpenDisc)->setHint(QStringLiteral("Open Disc|Opens a disc from a folder"));
    actFullScreen->setCheckable(true);
    actPinDocument->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    static_cast<Action *>(actPinDocument)->setHint(QStringLiteral("Pin Document|Keeps the document shown at hand in Pinned"));
    static_cast<Action *>(actRemovePin)->setHint(QStringLiteral("Remove Pin|Takes the document shown out of Pinned"));
    actNextTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    static_cast<Action *>(actNextTab)->setHint(QStringLiteral("Next Tab|Shows the document of the next tab"));
    // Shift+Tab arrives as Backtab on some platforms.
    actPreviousTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    static_cast<Action *>(actPreviousTab)->setHint(QStringLiteral("Previous Tab|Shows the document of the previous tab"));
    actCloseTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    static_cast<Action *>(actCloseTab)->setHint(QStringLiteral("Close Tab|Closes the document's tab"));
    actReopenClosedTab->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    static_cast<Action *>(actReopenClosedTab)->setHint(QStringLiteral("Reopen Closed Tab|Opens the tab closed last again"));
    static_cast<Action *>(actShowChanges)
        ->setHint(QStringLiteral("Changes|Lists what changed in the set since an earlier release"));
    // Until a set's release has an earlier one to compare with.
    actShowChanges->setEnabled(false);
    static_cast<Action *>(actBrowseWebsite)->setHint(QStringLiteral("Browse AIP"));
    static_cast<Action *>(actBrowseWebsite)->setImageIndex(0);

    // The index tells choose() to check the action, while the QActionGroup unchecks the others; a
    // selector needs both.
    for (QAction *a : selectorActions()) {
        static_cast<Action *>(a)->setGroupIndex(1);
        a->setCheckable(true);
        m_selectorGroup->addAction(a);
    }
    for (QAction *a : {actBrowsePane, actSearchPane}) {
        static_cast<Action *>(a)->setGroupIndex(12);
        a->setCheckable(true);
        a->setEnabled(false);
        m_paneGroup->addAction(a);
    }
    actBrowsePane->setChecked(true);

    makeDesignLayout(*m_layout);
}

ActionManager::~ActionManager() = default;

Action *ActionManager::make(const char *name, const QString &category, const QString &caption, int tag)
{
    auto *action = new Action(QString::fromLatin1(name), category, caption, tag, this);
    m_actions.push_back(action);
    return action;
}

std::vector<QAction *> ActionManager::selectorActions() const
{
    return {actDocSelAIP, actDocSelAIC, actDocSelSUP, actDocSelNOTAMA, actDocSelNOTAMB, actDocSelAMDT};
}

std::vector<QAction *> ActionManager::documentActions() const
{
    return {actHelp, actInfoNews, actInfoValidity, actLiability, actAbout};
}

QAction *ActionManager::selectorForTag(int t) const
{
    // Only the selectors are searched, as other actions share their tags: 2 is both actDocSelAIC
    // and actInfoNews.
    for (QAction *a : selectorActions()) {
        if (tag(a) == t)
            return a;
    }
    return nullptr;
}

Action *ActionManager::action(const QString &name) const
{
    // An empty name matches nothing here, which is how submenus and separators come out as having
    // no action.
    for (Action *a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QStringList ActionManager::categories()
{
    return {Skyrell, Selector, Info, Pinned, Tabs, Tools, Help};
}

int ActionManager::tag(const QObject *action)
{
    return Action::tagOf(action);
}

void ActionManager::setImageList(const QList<QIcon> &images)
{
    m_images = images;
    // value() gives a null icon for an index past the end of the list, so a short list leaves
    // actions without an icon rather than failing.
    for (Action *a : m_actions)
        a->setIcon(a->imageIndex() >= 0 ? m_images.value(a->imageIndex()) : QIcon());
}

std::unique_ptr<ActionBarItem> ActionManager::makeItem(const QString &actionName, const QString &caption) const
{
    auto item = std::make_unique<ActionBarItem>();
    item->action = actionName;
    item->caption = caption;
    // The shortcut text and image index are snapshots; later changes to the action do not reach
    // the entry. An empty or unknown name leaves them at their defaults, and an empty caption lets
    // captionOf() use the action's own.
    if (const Action *a = action(actionName)) {
        item->shortCut = a->shortcut().toString(QKeySequence::NativeText);
        item->imageIndex = a->imageIndex();
    }
    return item;
}

// Adds to the layout without clearing it, so it needs one that has no bars yet: insertPinnedMenu()
// finds the menu bar by name and would get an older one first.
void ActionManager::makeDesignLayout(ActionBarLayout &layout) const
{
    ActionBar *menuBar = layout.addBar(QString::fromLatin1(MenuBarName), QString::fromLatin1(MenuBarName));
    menuBar->canHide = false;
    menuBar->animation = QStringLiteral("unfold");
    menuBar->root->changesAllowed = ActionBarItem::Modify | ActionBarItem::Move;

    // Hands back the stored entry so that further entries can be put below it. Nesting here ends
    // at level 3, within MaxDepth, so insert() does not refuse and return null.
    const auto submenu = [&](ActionBarItem *parent, const QString &caption) {
        auto item = std::make_unique<ActionBarItem>();
        item->caption = caption;
        return layout.insert(parent, parent->count(), std::move(item));
    };
    const auto entries = [&](ActionBarItem *parent, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (QLatin1String(name) == QLatin1String("-"))
                layout.insert(parent, parent->count(), makeItem(QString(), QStringLiteral("-")));
            else
                layout.insert(parent, parent->count(), makeItem(QString::fromLatin1(name)));
        }
    };

    ActionBarItem *skyrell = submenu(menuBar->root.get(), QStringLiteral("&Skyrell"));
    // Without Delete, ActionBarLayout::move() refuses to take this menu to another bar.
    skyrell->changesAllowed = ActionBarItem::Modify | ActionBarItem::Move;
    ActionBarItem *selector = submenu(skyrell, QStringLiteral("&Document Selector"));
    for (int t : DocumentSets::displayOrder())
        entries(selector, {DocumentSets::forTag(t)->actionName});
    entries(skyrell, {"actBrowsePane", "actSearchPane", "actShowChanges", "-", "actOpenDisc", "actExit"});
    entries(submenu(menuBar->root.get(), QStringLiteral("&AIP Info")),
            {"actInfoNews", "actInfoValidity", "actLiability"});
    // At this moment the end of the bar is the place right after AIP Info. Tools and Help are
    // appended later, which puts Pinned before Tools, where addPinnedMenu() also aims.
    insertPinnedMenu(layout, menuBar->root->count(), false);
    entries(submenu(menuBar->root.get(), QStringLiteral("&Tools")),
            {"actToolCustomize", "actResetTool", "-", "actFullScreen"});
    entries(submenu(menuBar->root.get(), QStringLiteral("&Help")), {"actHelp", "actBrowseWebsite", "-", "actAbout"});

    ActionBar *toolBar = layout.addBar(QString::fromLatin1(ToolBarName), QStringLiteral("Document Selector"));
    for (int t : DocumentSets::displayOrder()) {
        const DocumentSet *set = DocumentSets::forTag(t);
        layout.insert(toolBar->root.get(), toolBar->root->count(),
                      makeItem(QString::fromLatin1(set->actionName), QString::fromLatin1(set->toolbarCaption)));
    }
    layout.setSessionCount(ActionBarLayout::DesignSessionCount);
}

QString ActionManager::captionOf(const ActionBarItem &item) const
{
    // A caption on the entry wins over the action's text; an entry with neither, or naming an
    // unknown action, yields an empty string.
    if (!item.caption.isEmpty())
        return item.caption;
    const Action *a = action(item.action);
    return a ? a->text() : QString();
}

void ActionManager::setCustomizing(bool on)
{
    if (m_customizing == on)
        return;
    m_customizing = on;
    emit customizingChanged(on);
}

// A mouse choice of actDocSelAIP (group 1) in a drop-down checks it, one of actFullScreen (group
// 0) unchecks it, and the handlers receive that mark. Other kinds of choice leave the mark as it
// is.
void ActionManager::choose(ActionBarItem *item, Choice how)
{
    if (!item)
        return;
    Action *a = action(item->action);
    // While customising nothing runs, but "&Customize" brings the dialog forward.
    if (!a || !a->isEnabled() || (m_customizing && a != actToolCustomize))
        return;
    // A left-button choice in a drop-down sets the mark before the action
    // runs: radio group members become checked, everything else unchecked.
    if (how == Choice::MouseInDropDown && item->items.empty())
        a->setChecked(a->groupIndex() > 0);
    // Recorded before running, because a handler that replaces the layout would free the item.
    m_layout->recordUse(item);
    a->execute();
}

// Reads and parses the file, then adds the commands that the file's version predates, and opens a
// new session last. A failed read returns while the layout is still as it was.
bool ActionManager::loadLayout(const QString &path, QString *error)
{
    QByteArray data;
    if (!LayoutFile::read(path, &data, error))
        return false;
    const auto isAction = [this](const QString &name) { return action(name) != nullptr; };
    // Filled in by deserialize() for the checks below. Each addition needs both an older file and
    // no entry for the command yet, so one that the layout already places does not appear twice.
    int version = 0;
    if (!LayoutFile::deserialize(data, *m_layout, isAction, error, &version))
        return false;
    // A file written before "&Open Disc…" existed never had the chance to
    // show it; one written since keeps the user's choice, even its removal.
    if (version < LayoutFile::OpenDiscVersion && m_layout->itemsFor(actOpenDisc->objectName()).empty())
        addToSkyrellMenu(actOpenDisc->objectName(), actExit->objectName());
    // Either entry counts as placed, so the whole menu is added only when both are missing; a lone
    // actRemovePin does not prevent it.
    const bool pinsPlaced = !m_layout->itemsFor(actPinDocument->objectName()).empty()
                            || !m_layout->itemsFor(actPinnedDocuments->objectName()).empty();
    if (version < LayoutFile::PinnedVersion && !pinsPlaced)
        addPinnedMenu();
    if (version < LayoutFile::ChangesVersion && m_layout->itemsFor(actShowChanges->objectName()).empty())
        addToSkyrellMenu(actShowChanges->objectName(), QString(), actSearchPane->objectName());
    // Stored usage data would never age if a run kept the stored count.
    m_layout->startSession();
    return true;
}

void ActionManager::insertPinnedMenu(ActionBarLayout &layout, int row, bool recent) const
{
    // The menu bar must exist, as the result is used unchecked: addPinnedMenu() tests for it
    // first, and makeDesignLayout() has just added it.
    ActionBar *menuBar = layout.bar(QString::fromLatin1(MenuBarName));
    auto menu = std::make_unique<ActionBarItem>();
    menu->caption = PinnedMenu;
    ActionBarItem *pinned = layout.insert(menuBar->root.get(), row, std::move(menu));
    for (const QString &name : {actPinDocument->objectName(), actRemovePin->objectName(), QString(),
                                actPinnedDocuments->objectName()}) {
        auto item = name.isEmpty() ? makeItem(QString(), QStringLiteral("-")) : makeItem(name);
        // Recently used, so an adaptive drop-down that is new to a stored layout shows its commands at once.
        if (recent)
            item->lastSession = layout.sessionCount();
        layout.insert(pinned, pinned->count(), std::move(item));
    }
}

void ActionManager::addPinnedMenu()
{
    ActionBar *menuBar = m_layout->bar(QString::fromLatin1(MenuBarName));
    if (!menuBar)
        return;
    // Where the design has it: before "&Tools", or at the end when the user removed that.
    int row = menuBar->root->count();
    // The caption must match in full, access key included, so a renamed menu counts as absent.
    // With several matches the last one sets the row.
    for (int i = 0; i < menuBar->root->count(); ++i) {
        if (menuBar->root->item(i)->caption == QLatin1String("&Tools"))
            row = i;
    }
    insertPinnedMenu(*m_layout, row, true);
}

// Puts the command into the first menu captioned "&Skyrell" and does nothing if there is none. The
// row starts at the end of the menu, and an empty or unmatched name leaves it alone. afterAction
// is applied last and so wins over beforeAction.
void ActionManager::addToSkyrellMenu(const QString &actionName, const QString &beforeAction,
                                     const QString &afterAction)
{
    ActionBar *menuBar = m_layout->bar(QString::fromLatin1(MenuBarName));
    if (!menuBar)
        return;
    for (const auto &entry : menuBar->root->items) {
        if (entry->caption != QLatin1String("&Skyrell"))
            continue;
        int row = entry->count();
        for (int i = 0; i < entry->count(); ++i) {
            if (!beforeAction.isEmpty() && entry->item(i)->action == beforeAction)
                row = i;
        }
        // With actSearchPane at index 2 the row becomes 3, right behind it; beforeAction instead
        // takes the index of the found entry and pushes that one down.
        for (int i = 0; i < entry->count(); ++i) {
            if (!afterAction.isEmpty() && entry->item(i)->action == afterAction)
                row = i + 1;
        }
        // The stamp is the stored session count, and loadLayout() then starts the next session: a
        // stored 56 becomes 57, a distance of 1, below the limit of 3 for an entry with no uses.
        // Unused, it stays recent through session 58.
        auto item = makeItem(actionName);
        // Recently used, so an adaptive drop-down shows the new command at once.
        item->lastSession = m_layout->sessionCount();
        m_layout->insert(entry.get(), row, std::move(item));
        return;
    }
}

ActionManager::WriteResult ActionManager::writeLayout(QString *error,
                                                      const std::function<bool(QIODevice &, const QByteArray &)> &writeBody)
{
    // Customising ends even when nothing is written, and before serialising, so directly connected
    // listeners of customizingChanged have run when the layout is saved.
    setCustomizing(false);
    if (m_fileName.isEmpty() || m_written)
        return WriteResult::Skipped;
    // Set before the attempt, so a failed save also counts and a further call returns Skipped.
    m_written = true;
    const QByteArray data = LayoutFile::serialize(*m_layout, m_fileName, QString::fromLatin1(ImageListName));
    return LayoutFile::save(m_fileName, data, error, writeBody) ? WriteResult::Written : WriteResult::Failed;
}

} // namespace skyrell
