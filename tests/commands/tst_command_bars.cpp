/*
 * Checks how the menu bar, its adaptive drop-downs and the selector toolbar share one layout of
 * entries and one set of actions. Two tests work on an ActionManager alone, comparing the built-in
 * layout and loading stored ones; the others build a real window on a temporary disc and drive it
 * with simulated clicks and keys. Choices made with the mouse, keyboard, shortcut or toolbar are
 * then judged by check marks, pane visibility, use counts and the captions a drop-down shows. A
 * window test names its sets when it creates the fixture, then calls open() before touching any
 * menu or button.
 */
#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/ActionMenu.h"
#include "commands/LayoutFile.h"
#include "resources/Colors.h"
#include "app/ErrorReport.h"
#include "commands/MenuBarView.h"
#include "controls/Panel.h"
#include "resources/Resources.h"
#include "commands/SelectorToolBar.h"
#include "app/TfrmAIP.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindowEnvironment.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "support/WindowParts.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace skyrell;
using namespace testsupport;

namespace {

// The real window on a disc whose sets are empty "data.mdb" files: enough
// for the selectors to be offered (opening one reports the damaged disc).
struct Window : WindowOnDisc {
    // The sets are put on the disc here, before open() builds the window, so the selectors find
    // them when the window starts. With no names given, the disc holds no set.
    explicit Window(const QStringList &sets = {}) { addEmptySets(sets); }
    // Returns void because QVERIFY leaves its function with a plain return. A failure here marks
    // the test as failed but returns only from open(), so the test body still runs on.
    void open()
    {
        build(environment());
        // The size is fixed because the room for the toolbar's buttons depends on it: six buttons
        // must fit and eight must not in the overflow test.
        window->resize(1028, 920);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Needs the caption with its ampersand, as the layout spells it, for example "&Tools".
    ActionMenu *menu(const QString &caption) const { return menuBarView()->menu(caption); }
    // Finds the row a drop-down shows for a shared action by matching the entry's action name with
    // the action's object name. Only direct entries are searched, so a selector action is found
    // through the submenu, not through "&Skyrell". It gives nullptr if there is no such entry, and
    // callers use the result unchecked.
    QAction *row(ActionMenu *menu, QAction *action) const
    {
        for (const auto &entry : menu->item()->items) {
            if (entry->action == action->objectName())
                return menu->rowOf(entry.get());
        }
        return nullptr;
    }
    // Opens a drop-down of the menu bar as a click on its entry does.
    ActionMenu *openMenu(const QString &caption)
    {
        ActionMenu *m = menu(caption);
        QMenuBar *bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
        // Waits until the drop-down is really on screen, as clicks on its rows need their
        // geometry. On a timeout the caller gets nullptr.
        if (!QTest::qWaitFor([m] { return m->isVisible(); }))
            return nullptr;
        return m;
    }
    // The drop-down must be open and the row shown, since the click goes to the middle of the
    // row's rectangle. This counts as a mouse choice, which moves check marks in ways enterOnRow()
    // does not.
    void clickRow(ActionMenu *m, QAction *row)
    {
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(row).center());
    }
    // Chooses a row by keyboard: it is made the active one directly, without arrow keys, and
    // Return is sent to the drop-down.
    void enterOnRow(ActionMenu *m, QAction *row)
    {
        m->setActiveAction(row);
        QTest::keyClick(m, Qt::Key_Return);
    }
    void closeMenus()
    {
        // The menu bar's active entry is cleared first so the bar does not stay in its menu mode.
        // The loop then closes drop-downs and submenus alike, since each open menu is a top-level
        // widget.
        window->menuBar()->setActiveAction(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu *>(w) && w->isVisible())
                w->close();
        }
    }
    // The captions a drop-down shows, "+" for the expand button, "*" after a
    // caption drawn on the lighter shade.
    QStringList shown(ActionMenu *m) const
    {
        QStringList out;
        for (QAction *a : m->actions()) {
            if (!a->isVisible())
                continue;
            // The expand button is itself an action of the menu, so it is told apart before
            // captions are read. Ordinary rows lose whatever follows the tab in their text but
            // keep the ampersand, so a used Full Screen row gives "Full Screen" and an unused one
            // "Full Screen*".
            if (a == m->expandButton())
                out << "+";
            else if (a->isSeparator())
                out << "-";
            else
                out << a->text().section('\t', 0, 0) + (m->isRare(a) ? "*" : "");
        }
        return out;
    }
    QStringList toolbarButtons() const
    {
        QStringList out;
        const SelectorToolBar *bar = selectorBar();
        for (int i = 0; i < bar->entryCount(); ++i) {
            // isHidden() asks whether the button itself is hidden, regardless of whether its
            // parents are on screen.
            if (!bar->button(i)->isHidden())
                out << bar->button(i)->text();
        }
        return out;
    }
};

} // namespace

// Each test makes its own manager or window, because use counts and check marks left by one would
// change what another sees. A slot ending in _data feeds its rows to the test of the same name,
// which then runs once per row.
class TestCommandBars : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the resources are ready before the first
    // manager or window is built.
    void initTestCase() { initResources(); }
    void designLayout();
    void olderLayoutGainsChanges();
    void noSetOnTheDisc();
    void onlyAmdt();
    void submenuChoiceHighlightsTheToolbarButton();
    void mouseMovesTheCheckKeyboardDoesNot();
    void toolsAdaptsToUse();
    void shortcutsAreNotUse();
    void toolbarClickIsUseOfTheToolbarEntryOnly();
    void altLettersOpenMenusEveryTime_data();
    void altLettersOpenMenusEveryTime();
    void dropDownMarksFollowTheActions_data();
    void dropDownMarksFollowTheActions();
    void altOpensTheDropDownNotItsSubmenu_data();
    void altOpensTheDropDownNotItsSubmenu();
    void buttonsThatDoNotFitGoBehindTheOverflowButton();
    void dropDownsUseTheMenuFont();
};

// Pins the layout a new manager has before any file is loaded or window opened. Other tests rely
// on these positions, such as the submenu being item 0 of "&Skyrell".
void TestCommandBars::designLayout()
{
    skyrell::ActionManager manager;
    const ActionBarLayout &layout = *manager.layout();
    // The window tests expect 57: opening a window counts as one more session than this untouched
    // layout holds.
    QCOMPARE(layout.sessionCount(), 56);
    QCOMPARE(layout.barCount(), 2);
    // Turns the direct children of an entry into readable strings, so a whole menu is compared at
    // once. The shortcut is added in brackets and then the image: "&Open Disc…" with Ctrl+O
    // becomes "&Open Disc… [Ctrl+O]". Image 0 is a real image, hence the test for zero or more; -1
    // means none.
    const auto describe = [&](const ActionBarItem &parent) {
        QStringList out;
        for (const auto &e : parent.items) {
            QString s = manager.captionOf(*e);
            if (!e->shortCut.isEmpty())
                s += " [" + e->shortCut + "]";
            if (e->imageIndex >= 0)
                s += " (image " + QString::number(e->imageIndex) + ")";
            out << s;
        }
        return out;
    };
    const ActionBar *menu = layout.bar("MainMenuBar");
    QVERIFY(menu && !menu->canHide);
    QCOMPARE(describe(*menu->root), (QStringList{"&Skyrell", "&AIP Info", "&Pinned", "&Tools", "&Help"}));
    const ActionBarItem &skyrell = *menu->root->item(0);
    QCOMPARE(describe(skyrell),
             (QStringList{"&Document Selector", "&Browse Pane", "&Search Pane", "&Changes since\u2026", "-",
                          "&Open Disc\u2026 [Ctrl+O]",
                          "E&xit [Alt+F4]"}));
    QCOMPARE(describe(*skyrell.item(0)),
             (QStringList{"AIP", "AMDT", "Supplement", "AIC", "NOTAM List A", "NOTAM List B"}));
    QCOMPARE(describe(*menu->root->item(1)), (QStringList{"What's New", "Validity", "Liability"}));
    QCOMPARE(describe(*menu->root->item(2)),
             (QStringList{"&Pin Document [Ctrl+D]", "&Remove Pin", "-", "Pinned Documents"}));
    QCOMPARE(menu->root->item(2)->changesAllowed, ActionBarItem::AllChanges);
    QCOMPARE(describe(*menu->root->item(3)),
             (QStringList{"&Customize", "Reset toolbars/menus", "-", "Full Screen [F11]"}));
    QCOMPARE(describe(*menu->root->item(4)),
             (QStringList{"&Help", "&Browse AIP website (image 0)", "-", "&About"}));
    // The menu bar itself and "&Skyrell" allow these two kinds of change, while "&AIP Info",
    // "&Pinned" and the toolbar allow AllChanges. The flags are compared exactly, so an extra one
    // fails too.
    const auto modifyMove = ActionBarItem::Modify | ActionBarItem::Move;
    QCOMPARE(menu->root->changesAllowed, modifyMove);
    QCOMPARE(skyrell.changesAllowed, modifyMove);
    QCOMPARE(menu->root->item(1)->changesAllowed, ActionBarItem::AllChanges);

    const ActionBar *toolbar = layout.bar("ActionToolBar1");
    QVERIFY(toolbar && toolbar->canHide);
    QCOMPARE(toolbar->caption, QStringLiteral("Document Selector"));
    QCOMPARE(describe(*toolbar->root),
             (QStringList{"&AIP", "A&MDT", "&Supplement", "A&IC", "&NOTAM List A", "N&OTAM List B"}));
    QCOMPARE(toolbar->root->changesAllowed, ActionBarItem::AllChanges);
    // The same action has an entry of its own on each bar.
    QCOMPARE(layout.itemsFor("actDocSelAMDT").size(), size_t(2));

    // Actions: group, image, hints.
    const auto *exit = static_cast<Action *>(manager.actExit);
    QCOMPARE(exit->shortHint(), QStringLiteral("Exit"));
    QCOMPARE(exit->longHint(), QStringLiteral("Quits the application"));
    // Actions with the same nonzero group index share one check mark between them. Full Screen has
    // 0, which is outside any group, and so its mark follows other rules when it is chosen.
    QCOMPARE(Action::groupIndexOf(manager.actDocSelNOTAMB), 1);
    QCOMPARE(Action::groupIndexOf(manager.actSearchPane), 12);
    QCOMPARE(Action::groupIndexOf(manager.actFullScreen), 0);
    QCOMPARE(static_cast<Action *>(manager.actBrowseWebsite)->imageIndex(), 0);
    QCOMPARE(static_cast<Action *>(manager.actBrowseWebsite)->longHint(), QStringLiteral("Browse AIP"));
    QCOMPARE(static_cast<Action *>(manager.actExit)->imageIndex(), -1);
}

// "&Changes since…" joins a layout stored before it existed, after "&Search
// Pane" wherever the user put that; one stored since keeps its removal.
void TestCommandBars::olderLayoutGainsChanges()
{
    // Declared first, so the folder outlives the managers that read from it and is deleted when
    // the test ends.
    QTemporaryDir folder;
    const QString path = folder.path() + "/SkyrellConf.cfg";
    skyrell::ActionManager made;
    ActionBarLayout &layout = *made.layout();
    // Removing the entry makes the layout look like one stored before it existed. The same state
    // also stands for a user who removed it later; only the version number tells the two apart.
    layout.remove(layout.itemsFor("actShowChanges").front());
    ActionBarItem *skyrell = layout.itemsFor("actExit").front()->parent;
    // The target index is counted with the moved entry still in place. Six entries remain after
    // the removal, so "&Search Pane" goes from index 2 to index 6, which is the end, behind
    // "E&xit".
    layout.move(layout.itemsFor("actSearchPane").front(), skyrell, skyrell->count());
    const QByteArray current = LayoutFile::serialize(layout, path, "ImageList1");
    QByteArray older = current;
    // Only the version number differs between the two files, so any difference after loading comes
    // from the upgrade.
    older.replace("\"version\":" + QByteArray::number(LayoutFile::Version), "\"version\":3");
    // Guards the replacement: if the version were written in another form, nothing would be
    // replaced and both cases would test the same file.
    QVERIFY(older != current);
    // Stores the data, loads it into a fresh manager and lists the action names of the menu
    // holding "E&xit". A failed write or load gives its message as the list, so the comparison
    // fails with the reason in its output. The submenu entry has an empty action name, and
    // separators appear as "-".
    const auto skyrellActions = [&path](const QByteArray &data) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            return QStringList{"not written"};
        file.close();
        skyrell::ActionManager manager;
        QString error;
        if (!manager.loadLayout(path, &error))
            return QStringList{error};
        QStringList names;
        const ActionBarItem *menu = manager.layout()->itemsFor("actExit").front()->parent;
        for (int i = 0; i < menu->count(); ++i)
            names << (menu->item(i)->isSeparator() ? QStringLiteral("-") : menu->item(i)->action);
        // An entry added by the upgrade must count as recent, or an adaptive drop-down would hide
        // it behind the expand button. The marker appears in neither expected list, so its
        // presence fails the test.
        if (const auto entries = manager.layout()->itemsFor("actShowChanges");
            !entries.empty() && !manager.layout()->isRecent(entries.front()))
            names << QStringLiteral("(not shown at once)");
        return names;
    };
    // The added entry follows "&Search Pane" to the end of the menu, where the user had moved it,
    // instead of taking its place in the built-in order.
    QCOMPARE(skyrellActions(older),
             (QStringList{"", "actBrowsePane", "-", "actOpenDisc", "actExit", "actSearchPane", "actShowChanges"}));
    QCOMPARE(skyrellActions(current), (QStringList{"", "actBrowsePane", "-", "actOpenDisc", "actExit", "actSearchPane"}));
}

void TestCommandBars::noSetOnTheDisc()
{
    Window w;
    w.open();
    QCOMPARE(w.actions().layout()->sessionCount(), 57);
    // The toolbar stays on screen with none of its buttons shown, so the two are checked
    // separately.
    QVERIFY(w.toolbarButtons().isEmpty());
    QVERIFY(w.selectorBar()->isVisible());
    ActionMenu *skyrell = w.menu("&Skyrell");
    ActionMenu *selector = skyrell->submenuOf(skyrell->item()->item(0));
    // A submenu is disabled through its menuAction(), the row that opens it in the parent
    // drop-down.
    QVERIFY(!selector->menuAction()->isEnabled());
    QVERIFY(!w.actions().actBrowsePane->isEnabled());
    QVERIFY(!w.actions().actSearchPane->isEnabled());
    // "E&xit" has no picture; the website entry has the globe.
    QVERIFY(w.row(skyrell, w.actions().actExit)->icon().isNull());
    QVERIFY(!w.row(w.menu("&Help"), w.actions().actBrowseWebsite)->icon().isNull());
}

void TestCommandBars::onlyAmdt()
{
    Window w({"amdt"});
    w.open();
    QCOMPARE(w.toolbarButtons(), QStringList{"A&MDT"});
    // Hidden buttons keep their index, so the visible one has to be searched for. "A&MDT" is
    // second in the layout, yet it must start at x = 2: the hidden "&AIP" button before it takes
    // up no room.
    int first = -1;
    for (int i = 0; i < w.selectorBar()->entryCount() && first < 0; ++i) {
        if (!w.selectorBar()->button(i)->isHidden())
            first = i;
    }
    QCOMPARE(w.selectorBar()->button(first)->x(), 2);
    ActionMenu *skyrell = w.menu("&Skyrell");
    ActionMenu *selector = skyrell->submenuOf(skyrell->item()->item(0));
    QVERIFY(selector->menuAction()->isEnabled());
    QVERIFY(w.openMenu("&Skyrell"));
    w.clickRow(skyrell, selector->menuAction());
    QTRY_VERIFY(selector->isVisible());
    // Entries for sets missing from the disc are left out even though the drop-down shows
    // everything. The star is there because the entry has not been used yet.
    QCOMPARE(w.shown(selector), QStringList{"AMDT*"});
    w.closeMenus();
}

void TestCommandBars::submenuChoiceHighlightsTheToolbarButton()
{
    Window w({"aip", "sup", "amdt"});
    w.open();
    ActionMenu *skyrell = w.openMenu("&Skyrell");
    QVERIFY(skyrell);
    ActionMenu *selector = skyrell->submenuOf(skyrell->item()->item(0));
    w.clickRow(skyrell, selector->menuAction());
    QTRY_VERIFY(selector->isVisible());
    w.clickRow(selector, w.row(selector, w.actions().actDocSelSUP));
    // Choosing in the submenu must close the whole chain, including the drop-down that opened it.
    QTRY_VERIFY(!skyrell->isVisible());
    SelectorToolBar *bar = w.selectorBar();
    // Buttons are numbered in layout order: 0 is "&AIP", 1 "A&MDT" and 2 "&Supplement". Exactly
    // one has the accent colour, so the other five must have the default.
    QCOMPARE(bar->entryColor(2), Colors::AccentColor);
    for (int i : {0, 1, 3, 4, 5})
        QCOMPARE(bar->entryColor(i), clDefault);
    QVERIFY(w.actions().actDocSelSUP->isChecked());
    QVERIFY(waitForSet(w.window.get())); // the catalogue is read in a worker
    QCOMPARE(w.dialogs.kinds(), QStringList{"error"}); // the set's catalogue is damaged; the highlight stays

    // The toolbar moves it the same way, and the submenu shows the mark.
    QTest::mouseClick(bar->button(1), Qt::LeftButton);
    // Compared without waiting, so the highlight must have moved by the time the click returns,
    // independent of the reading of the set.
    QCOMPARE(bar->entryColor(1), Colors::AccentColor);
    QCOMPARE(bar->entryColor(2), clDefault);
    QVERIFY(w.actions().actDocSelAMDT->isChecked() && !w.actions().actDocSelSUP->isChecked());
    QVERIFY(w.row(selector, w.actions().actDocSelAMDT)->isChecked());
    // The menu's own selector entries are never coloured.
    for (const auto &e : selector->item()->items)
        QCOMPARE(e->color, clDefault);
}

void TestCommandBars::mouseMovesTheCheckKeyboardDoesNot()
{
    Window w({"aip"});
    w.open();
    // Choosing a set enables the pane actions, which are disabled while no set is on the disc.
    // Calling trigger() directly is not recorded as use, so the drop-down still shows everything
    // at its first opening.
    w.actions().actDocSelAIP->trigger();
    QVERIFY(w.actions().actSearchPane->isEnabled());
    auto &a = w.actions();

    ActionMenu *skyrell = w.openMenu("&Skyrell");
    w.enterOnRow(skyrell, w.row(skyrell, a.actSearchPane));
    QVERIFY(!part<Panel>(w.window.get(), "pSearch")->isHidden());
    // The keyboard choice opens the search pane, but the check mark of the group stays on "&Browse
    // Pane". The same row chosen by mouse further down moves the mark.
    QVERIFY(a.actBrowsePane->isChecked() && !a.actSearchPane->isChecked());

    // The marked letter is a keyboard choice too.
    // (Only the used "&Search Pane" shows until the drop-down is expanded;
    // the separator's nearest entries, "&Changes since…" and "&Open Disc…", are hidden.)
    QVERIFY(w.openMenu("&Skyrell"));
    QCOMPARE(w.shown(skyrell), (QStringList{"&Search Pane", "+"}));
    // Ctrl+Down shows all rows first, since "&Browse Pane" is not among those shown. B is then its
    // marked letter.
    QTest::keyClick(skyrell, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(skyrell, Qt::Key_B);
    QVERIFY(part<Panel>(w.window.get(), "pSearch")->isHidden());
    QVERIFY(a.actBrowsePane->isChecked());

    w.openMenu("&Skyrell");
    w.clickRow(skyrell, w.row(skyrell, a.actSearchPane));
    QVERIFY(!part<Panel>(w.window.get(), "pSearch")->isHidden());
    QVERIFY(a.actSearchPane->isChecked() && !a.actBrowsePane->isChecked());
    QVERIFY(w.row(skyrell, a.actSearchPane)->isChecked());

    // Tabs leave the marks alone.
    clickPart(w.window.get(), "btnBrowsePane");
    QVERIFY(a.actSearchPane->isChecked());

    // A mouse choice of an action outside any group clears its mark first;
    // Full Screen's handler then sets it to the mode.
    ActionMenu *tools = w.openMenu("&Tools");
    w.clickRow(tools, w.row(tools, a.actFullScreen));
    QVERIFY(part<Panel>(w.window.get(), "pLeft")->isHidden());
    QVERIFY(a.actFullScreen->isChecked());
    w.openMenu("&Tools");
    w.clickRow(tools, w.row(tools, a.actFullScreen));
    QVERIFY(!part<Panel>(w.window.get(), "pLeft")->isHidden());
    QVERIFY(!a.actFullScreen->isChecked());
}

void TestCommandBars::toolsAdaptsToUse()
{
    Window w;
    w.open();
    ActionMenu *tools = w.openMenu("&Tools");
    QVERIFY(tools);
    // Nothing has been used yet. With no recent entry to prefer, the drop-down shows everything,
    // on the lighter shade and without an expand button.
    const QStringList all{"&Customize*", "Reset toolbars/menus*", "-", "Full Screen*"};
    QCOMPARE(w.shown(tools), all);
    w.clickRow(tools, w.row(tools, w.actions().actFullScreen));
    QVERIFY(part<Panel>(w.window.get(), "pLeft")->isHidden());

    w.openMenu("&Tools");
    // One use makes Full Screen recent, and the two unused entries are folded away. The separator
    // stays because Full Screen, its neighbour, is shown; in "&Skyrell" it goes when the entries
    // on both sides are hidden.
    QCOMPARE(w.shown(tools), (QStringList{"-", "Full Screen", "+"}));
    QTest::keyClick(tools, Qt::Key_Down, Qt::ControlModifier);
    // Expanding happens in the open drop-down and keeps the shades apart: the two rows brought
    // back are still rare, Full Screen is not.
    QCOMPARE(w.shown(tools), (QStringList{"&Customize*", "Reset toolbars/menus*", "-", "Full Screen"}));
    QVERIFY(tools->isVisible());
    w.closeMenus();

    // The expand button does the same, and so does Down on the last entry.
    w.openMenu("&Tools");
    w.clickRow(tools, tools->expandButton());
    QVERIFY(tools->isVisible());
    // Four items are the three entries and the separator, with the expand button gone. Folded, the
    // list would have three, the expand button included.
    QCOMPARE(w.shown(tools).size(), 4);
    w.closeMenus();
    w.openMenu("&Tools");
    // Full Screen is the last entry of the folded list, so Down from here has to expand it and not
    // wrap round to the top.
    tools->setActiveAction(w.row(tools, w.actions().actFullScreen));
    QTest::keyClick(tools, Qt::Key_Down);
    QCOMPARE(w.shown(tools).size(), 4);
    w.closeMenus();

    // Adaptive menus off: everything, in the normal colour.
    w.actions().layout()->setAdaptive(w.actions().layout()->bar("MainMenuBar"), false);
    w.openMenu("&Tools");
    QCOMPARE(w.shown(tools), (QStringList{"&Customize", "Reset toolbars/menus", "-", "Full Screen"}));
    w.closeMenus();

    // Drop-downs opened from one showing all show all: "&Skyrell" has no
    // recent entry, so its submenu shows everything even after a choice in it.
    ActionBarItem *selectorEntry = w.menu("&Skyrell")->item()->item(0);
    // Use of an entry inside the submenu must also make the submenu's own entry recent, so use is
    // passed up to the parent.
    w.actions().layout()->recordUse(selectorEntry->item(0));
    QVERIFY(w.actions().layout()->isRecent(selectorEntry));
}

void TestCommandBars::shortcutsAreNotUse()
{
    Window w;
    w.open();
    // F11 runs the same action as the menu row, but no entry was chosen. "&Tools" must therefore
    // still look unused, and the counts at the end must still be 0.
    QTest::keyClick(w.window.get(), Qt::Key_F11);
    QVERIFY(part<Panel>(w.window.get(), "pLeft")->isHidden());
    QVERIFY(w.actions().actFullScreen->isChecked());
    ActionMenu *tools = w.openMenu("&Tools");
    QCOMPARE(w.shown(tools), (QStringList{"&Customize*", "Reset toolbars/menus*", "-", "Full Screen*"}));
    w.closeMenus();
    QTest::keyClick(w.window.get(), Qt::Key_F11);
    QVERIFY(!part<Panel>(w.window.get(), "pLeft")->isHidden());
    QVERIFY(!w.actions().actFullScreen->isChecked());
    for (const auto &e : tools->item()->items)
        QCOMPARE(e->usageCount, 0);
}

void TestCommandBars::toolbarClickIsUseOfTheToolbarEntryOnly()
{
    Window w({"aic"});
    w.open();
    SelectorToolBar *bar = w.selectorBar();
    QTest::mouseClick(bar->button(3), Qt::LeftButton);
    QCOMPARE(bar->entry(3)->usageCount, 1);
    // Use is stamped with the current session, which is 57 once the window has opened.
    QCOMPARE(bar->entry(3)->lastSession, 57);
    // The submenu has its own entry for the same action. Counting by action instead of by entry
    // would raise that one too and change what the drop-down shows.
    for (ActionBarItem *e : w.actions().layout()->itemsFor("actDocSelAIC")) {
        if (e != bar->entry(3))
            QCOMPARE(e->usageCount, 0);
    }
    // Clicking does not toggle: the handler checks the set, a second click keeps it.
    QTest::mouseClick(bar->button(3), Qt::LeftButton);
    QVERIFY(w.actions().actDocSelAIC->isChecked());
}

void TestCommandBars::altLettersOpenMenusEveryTime_data()
{
    QTest::addColumn<bool>("searchPaneShown");
    QTest::newRow("browse pane") << false;
    // With the search pane open, its label has the same marked letter S as "&Skyrell". Qt treats a
    // letter claimed twice as ambiguous and may not open the menu, so this case runs on its own.
    QTest::newRow("search pane, with its \"&Search\" label") << true;
}

void TestCommandBars::altLettersOpenMenusEveryTime()
{
    QFETCH(bool, searchPaneShown);
    Window w({"aip", "aic", "sup", "suma", "sumb", "amdt"});
    w.open();
    if (searchPaneShown) {
        clickPart(w.window.get(), "btnSearchPane");
        QVERIFY(part<Panel>(w.window.get(), "pSearch")->isVisible());
    }
    for (const char *caption : {"&Skyrell", "&AIP Info", "&Tools", "&Help"}) {
        // The letter is the character right after the leading ampersand: "&Skyrell" gives S,
        // "&Tools" gives T.
        const QChar letter = QString::fromLatin1(caption).at(1);
        ActionMenu *m = w.menu(caption);
        // Repeated presses catch a letter that works only the first time, for instance because the
        // menu bar kept its active entry after the drop-down closed.
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(w.window.get(), letter.toLatin1(), Qt::AltModifier);
            QTRY_VERIFY2(m->isVisible(), qPrintable(QStringLiteral("%1, press %2").arg(caption).arg(press + 1)));
            QTest::keyClick(m, Qt::Key_Escape);
            w.closeMenus();
            QTRY_VERIFY(!m->isVisible());
        }
    }
    // The toolbar's letters do nothing.
    const QString before = textProperty(w.window.get(), "CurrentSet");
    // Marked letters of "A&MDT", "A&IC", "&NOTAM List A" and "N&OTAM List B". The toolbar's A and
    // S are left out because they belong to "&AIP Info" and "&Skyrell".
    for (char letter : {'m', 'i', 'n', 'o'}) {
        QTest::keyClick(w.window.get(), letter, Qt::AltModifier);
        // There is no event to wait for when nothing should happen, so a short pause gives a
        // wrongly opened menu or set time to appear.
        QTest::qWait(20);
        QCOMPARE(textProperty(w.window.get(), "CurrentSet"), before);
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QMenu *>(top) && top->isVisible()));
    }
    // Opening one of these empty sets would report an error, so the lack of dialogs also shows
    // that no set was opened.
    QVERIFY(w.dialogs.shown.empty());
    for (QAction *a : w.actions().selectorActions())
        QVERIFY(!a->isChecked());
}

void TestCommandBars::dropDownMarksFollowTheActions_data()
{
    // With "AIP" chosen and "&Browse Pane" checked, the user chooses a row:
    // the row's own check mark is what the drop-down draws.
    QTest::addColumn<QString>("how");
    // Holds the object name of the action, which the test looks up with action().
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("searchChecked");
    QTest::newRow("\"&Search Pane\" by its letter") << "letter" << "actSearchPane" << false;
    QTest::newRow("\"&Search Pane\" by arrows and Enter") << "arrows" << "actSearchPane" << false;
    QTest::newRow("\"&Search Pane\" by mouse") << "mouse" << "actSearchPane" << true;
    // Choosing an entry that is already checked must leave it checked instead of toggling it off.
    QTest::newRow("the checked \"&Browse Pane\" by mouse") << "mouse" << "actBrowsePane" << false;
    QTest::newRow("the chosen set again from the submenu") << "mouse" << "actDocSelAIP" << false;
}

void TestCommandBars::dropDownMarksFollowTheActions()
{
    QFETCH(QString, how);
    QFETCH(QString, row);
    QFETCH(bool, searchChecked);
    Window w({"aip"});
    w.open();
    auto &a = w.actions();
    a.actDocSelAIP->trigger();
    // Lets the worker finish with the set first, so its result cannot arrive while the menus are
    // being driven.
    QVERIFY(waitForSet(w.window.get()));
    ActionMenu *skyrell = w.openMenu("&Skyrell");
    QVERIFY(skyrell);
    ActionMenu *selector = skyrell->submenuOf(skyrell->item()->item(0));
    QAction *chosen = a.action(row);
    if (how == "letter") {
        QTest::keyClick(skyrell, Qt::Key_S);
    } else if (how == "arrows") {
        // A drop-down opened by mouse has no active row yet, so three presses go through
        // "&Document Selector" and "&Browse Pane" to "&Search Pane".
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(skyrell, Qt::Key_Down);
        QCOMPARE(skyrell->activeAction(), w.row(skyrell, chosen));
        QTest::keyClick(skyrell, Qt::Key_Return);
    } else if (chosen == a.actDocSelAIP) {
        w.clickRow(skyrell, selector->menuAction());
        QTRY_VERIFY(selector->isVisible());
        w.clickRow(selector, w.row(selector, chosen));
    } else {
        w.clickRow(skyrell, w.row(skyrell, chosen));
    }
    QTRY_VERIFY(!skyrell->isVisible());
    QCOMPARE(a.actSearchPane->isChecked(), searchChecked);
    QCOMPARE(a.actBrowsePane->isChecked(), !searchChecked);
    QVERIFY(a.actDocSelAIP->isChecked());
    // Every row's mark, in the drop-down and its submenu, is its action's.
    for (ActionMenu *m : {skyrell, selector}) {
        for (const auto &entry : m->item()->items) {
            // A row is an object of its own beside the action it stands for, so the two marks can
            // drift apart. Separators and the submenu entry name no action and are skipped.
            if (QAction *real = a.action(entry->action))
                QVERIFY2(m->rowOf(entry.get())->isChecked() == real->isChecked(), qPrintable(real->text()));
        }
    }
    // And so it shows when the drop-down opens again.
    QVERIFY(w.openMenu("&Skyrell"));
    QCOMPARE(w.row(skyrell, a.actSearchPane)->isChecked(), searchChecked);
    QCOMPARE(w.row(skyrell, a.actBrowsePane)->isChecked(), !searchChecked);
    w.closeMenus();
}

void TestCommandBars::altOpensTheDropDownNotItsSubmenu_data()
{
    QTest::addColumn<bool>("expand");
    QTest::newRow("Alt+S") << false;
    QTest::newRow("Alt+S, then Ctrl+Down to show all") << true;
}

void TestCommandBars::altOpensTheDropDownNotItsSubmenu()
{
    QFETCH(bool, expand);
    Window w({"aip"});
    w.open();
    ActionMenu *skyrell = w.menu("&Skyrell");
    ActionMenu *selector = skyrell->submenuOf(skyrell->item()->item(0));
    if (expand) // a set chosen from the submenu: "&Skyrell" opens with only "&Document Selector"
        w.actions().layout()->recordUse(selector->item()->item(0));
    // A submenu that is opened says so at once, however long it then takes to appear.
    QSignalSpy selectorOpened(selector, &QMenu::aboutToShow);
    QTest::keyClick(w.window.get(), 's', Qt::AltModifier);
    QTRY_VERIFY(skyrell->isVisible());
    // Opening by keyboard makes the first row active. That row leads to the submenu, and being
    // active must not be enough to open it.
    QCOMPARE(skyrell->activeAction(), selector->menuAction());
    if (expand) {
        QCOMPARE(w.shown(skyrell), (QStringList{"&Document Selector", "+"}));
        // The key goes to whichever popup is on top, as a real one would. A submenu opened by
        // mistake would take it, and "&Skyrell" would stay folded.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(w.shown(skyrell).size(), 7); // its six commands and the separator
        QCOMPARE(skyrell->activeAction(), selector->menuAction());
    }
    QCOMPARE(selectorOpened.count(), 0);
    QVERIFY(!selector->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), skyrell);
    // The keys go to "&Skyrell": X chooses "E&xit", whose close is declined here.
    w.dialogs.answers = {false};
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
    QCOMPARE(w.dialogs.kinds(), QStringList{"confirm"});
    QVERIFY(w.window->isVisible());
}

void TestCommandBars::buttonsThatDoNotFitGoBehindTheOverflowButton()
{
    Window w({"aip", "aic", "sup", "suma", "sumb", "amdt"});
    w.open();
    SelectorToolBar *bar = w.selectorBar();
    QToolButton *overflow = bar->overflowButton();
    QVERIFY(overflow);
    QVERIFY(overflow->isHidden());
    // Eight buttons after customising: more than the pane's width holds.
    ActionBarLayout &layout = *w.actions().layout();
    // The toolbar follows changes to its root entry directly: the two inserted entries become
    // buttons 6 and 7 without rebuilding the window.
    ActionBarItem *root = w.actions().layout()->bar("ActionToolBar1")->root.get();
    layout.insert(root, root->count(), w.actions().makeItem("actBrowseWebsite"));
    layout.insert(root, root->count(), w.actions().makeItem("actFullScreen"));
    QCOMPARE(bar->entryCount(), 8);
    QTRY_VERIFY(overflow->isVisible());
    QStringList shown;
    int right = 0;
    for (int i = 0; i < bar->entryCount(); ++i) {
        QToolButton *b = bar->button(i);
        if (b->isHidden())
            continue;
        // Whole captions, side by side, clear of the overflow button.
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        QVERIFY(b->x() >= right);
        // QRect::right() is the last pixel inside the rectangle, so the next free one is one
        // further: a button at x = 2 that is 40 wide has right() 41, and its neighbour may start
        // at 42.
        right = b->geometry().right() + 1;
        shown << b->text();
    }
    QVERIFY(right <= overflow->x());
    QVERIFY(overflow->geometry().right() < bar->width());
    // At least two buttons stay and at least one goes behind the overflow button, without fixing a
    // number that depends on the font.
    QVERIFY(shown.size() >= 2 && shown.size() < 8);

    // The rest are offered by the overflow button, in order.
    // (A click on the button runs the menu in a loop of its own; it opens as that does.)
    QMenu *more = overflow->menu();
    more->popup(overflow->mapToGlobal(overflow->rect().bottomLeft()));
    QTRY_VERIFY(more->isVisible());
    QStringList offered;
    for (QAction *row : more->actions())
        offered << row->text();
    // Joining both lists shows that no button is lost, repeated or out of order: the overflow menu
    // goes on exactly where the visible buttons stop.
    QCOMPARE(shown + offered, (QStringList{"&AIP", "A&MDT", "&Supplement", "A&IC", "&NOTAM List A", "N&OTAM List B",
                                           "&Browse AIP website", "Full Screen"}));
    // A row chosen there is the button's click.
    QTest::mouseClick(more, Qt::LeftButton, {}, more->actionGeometry(more->actions().last()).center());
    QTRY_VERIFY(part<Panel>(w.window.get(), "pLeft")->isHidden());
    // Button 7 is Full Screen. Choosing its row in the overflow menu counts as use of the toolbar
    // entry, just like a click on the button.
    QCOMPARE(bar->entry(7)->usageCount, 1);
    // Leaves full screen so that the left pane is back before the buttons are laid out again.
    QTest::keyClick(w.window.get(), Qt::Key_F11);
    QTRY_VERIFY(!part<Panel>(w.window.get(), "pLeft")->isHidden());

    // Back to six: every button shows, and the overflow button goes.
    layout.remove(bar->entry(7));
    layout.remove(bar->entry(6));
    QTRY_VERIFY(overflow->isHidden());
    QCOMPARE(w.toolbarButtons().size(), 6);
}

void TestCommandBars::dropDownsUseTheMenuFont()
{
    Window w;
    w.open();
    // pixelSize() gives -1 for a font set in points, so this also requires a size set in pixels.
    // The drop-downs and the nested submenu are windows of their own and are checked one by one.
    QCOMPARE(w.window->menuBar()->font().pixelSize(), 16);
    ActionMenu *skyrell = w.menu("&Skyrell");
    QCOMPARE(skyrell->font().pixelSize(), 16);
    QCOMPARE(skyrell->submenuOf(skyrell->item()->item(0))->font().pixelSize(), 16);
    QCOMPARE(w.menu("&Help")->font().pixelSize(), 16);
}

// Supplies main() with the application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCommandBars)
#include "tst_command_bars.moc"
