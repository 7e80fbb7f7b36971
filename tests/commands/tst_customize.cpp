/*
 * Drives a real main window into customise mode and checks that the dialog, the two bars, their
 * views and the stored layout file agree. Each test builds its own window, enters the mode by the
 * "&Customize" action or by opening the dialog, and then changes the bars through dialog controls
 * or drag data. Results are read twice where it matters: from the layout's items and from the
 * widgets that show them. The file is written when the window closes, so tests of stored values
 * first queue a "yes" for the closing question and then parse the JSON.
 */
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/ActionMenu.h"
#include "commands/BarDrag.h"
#include "resources/Colors.h"
#include "commands/CustomizeDialog.h"
#include "app/ErrorReport.h"
#include "commands/MenuBarView.h"
#include "controls/Panel.h"
#include "commands/SelectorToolBar.h"
#include "app/TfrmAIP.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "CustomizingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace skyrell;
using namespace testsupport;

namespace {

// In toolbar order: the lists are compared as a whole, so a change of order fails as well as a
// missing caption.
const QStringList AllSelectors{"&AIP", "A&MDT", "&Supplement", "A&IC", "&NOTAM List A", "N&OTAM List B"};

// An empty object stands for a file that cannot be opened, content that is not JSON and a bar that
// is not there. Callers that need to tell a real bar from these check isEmpty() first.
QJsonObject storedBar(const QString &file, const QString &name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue &bar : QJsonDocument::fromJson(f.readAll())["bars"].toArray()) {
        if (bar["name"].toString() == name)
            return bar.toObject();
    }
    return {};
}

// Searches depth first, an entry before its own children, and gives the first match. An empty
// object means "not found", which is why the result of the nested call is tested before it is
// passed up.
QJsonObject storedEntry(const QJsonObject &parent, const QString &action)
{
    for (const QJsonValue &entry : parent["items"].toArray()) {
        if (entry["action"].toString() == action)
            return entry.toObject();
        if (QJsonObject found = storedEntry(entry.toObject(), action); !found.isEmpty())
            return found;
    }
    return {};
}

// How a drop-down of the menu bar opens: "unfold" (a mask growing from the
// top), "fade" (the window's opacity rising) or "none".
QString openingOf(QMenuBar *bar, ActionMenu *menu)
{
    // Activating the entry opens its drop-down. The look at mask and opacity has to follow at
    // once: after the animation has ended, all three kinds look the same.
    bar->setActiveAction(menu->menuAction());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return "not shown";
    QString seen = "none";
    // An empty mask means the menu is not clipped at all, so a mask counts as unfolding just while
    // it is shorter than the menu.
    if (!menu->mask().isEmpty() && menu->mask().boundingRect().height() < menu->height())
        seen = "unfold";
    else if (menu->windowOpacity() < 1.0)
        seen = "fade";
    // The opening must also come to its end, with no mask left and full opacity; a menu stuck
    // half-way is reported as "unfinished".
    const bool done = QTest::qWaitFor([menu] { return menu->mask().isEmpty() && menu->windowOpacity() == 1.0; });
    // Clearing the active entry lets the next call open the same drop-down afresh.
    bar->setActiveAction(nullptr);
    menu->close();
    return done ? seen : "unfinished";
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and usageDataReset_data()
// supplies the rows for usageDataReset().
class TestCustomize : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard locations to separate test folders, so a run does not touch the
    // user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void customiseModeShowsEverySelector();
    void nothingRunsWhileCustomising();
    void dialogListsBarsAndActions();
    void closingWithTheDialogOpenWritesTheLayout();
    void dragAndDrop();
    void optionsReachTheBarsAndTheFile();
    void addedSelectorsTakePartInTheHighlight();
    void usageDataReset_data();
    void usageDataReset();
};

// A window without selectors is the hardest case: its toolbar is empty before and after, so
// whatever shows in between comes from customise mode.
void TestCustomize::customiseModeShowsEverySelector()
{
    Window w;
    QVERIFY(w.toolbarButtons().isEmpty());
    QVERIFY(!w.selectorMenu()->menuAction()->isEnabled());
    w.actions().actToolCustomize->trigger();
    QVERIFY(w.dialog()->isVisible());
    QVERIFY(!w.dialog()->isModal());
    QVERIFY(w.actions().isCustomizing());
    QCOMPARE(w.toolbarButtons(), AllSelectors);
    QVERIFY(w.selectorMenu()->menuAction()->isEnabled());
    // The commands themselves keep their state.
    QVERIFY(!w.actions().actBrowsePane->isEnabled() && !w.actions().actSearchPane->isEnabled());
    // The bars show the entries although their actions stay disabled and hidden. Enabling the
    // actions instead would leave commands usable that have no document behind them.
    for (QAction *a : w.actions().selectorActions())
        QVERIFY(!a->isEnabled() && !a->isVisible());

    // Choosing "&Customize" again brings the one dialog forward.
    w.actions().actToolCustomize->trigger();
    QCOMPARE(w.window->findChildren<CustomizeDialog *>().size(), 1);
    QVERIFY(w.dialog()->isVisible());

    // Closing the dialog is what ends the mode, and the bars go back to the state checked at the
    // top.
    w.dialog()->close();
    QVERIFY(!w.actions().isCustomizing());
    QVERIFY(w.toolbarButtons().isEmpty());
    QVERIFY(!w.selectorMenu()->menuAction()->isEnabled());
    QVERIFY(!w.actions().actBrowsePane->isEnabled() && !w.actions().actSearchPane->isEnabled());
}

// Tries the two ways a command is started, a click on a toolbar button and a choice from a
// drop-down, and looks for side effects of either.
void TestCustomize::nothingRunsWhileCustomising()
{
    Window w({"aip"});
    w.actions().actToolCustomize->trigger();
    QTest::mouseClick(w.selectorBar()->button(0), Qt::LeftButton);
    QVERIFY(textProperty(w.window.get(), "CurrentSet").isEmpty());
    QVERIFY(w.dialogs.shown.empty());
    // Had the command run, the left panel would be hidden; had the choice been counted, the usage
    // count would be 1.
    w.actions().choose(w.layout().itemsFor("actFullScreen").front(), ActionManager::Choice::MouseInDropDown);
    QVERIFY(!part<Panel>(w.window.get(), "pLeft")->isHidden());
    QCOMPARE(w.layout().itemsFor("actFullScreen").front()->usageCount, 0);
    w.dialog()->close();
    // The same click now selects the set, which proves that the earlier one failed because of the
    // mode and not because it missed the button.
    QTest::mouseClick(w.selectorBar()->button(0), Qt::LeftButton);
    QCOMPARE(textProperty(w.window.get(), "CurrentSet"), QStringLiteral("aip"));
}

void TestCustomize::dialogListsBarsAndActions()
{
    Window w;
    w.dialog()->open();
    QListWidget *bars = w.dialog()->bars();
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->item(0)->text(), QStringLiteral("MainMenuBar"));
    QCOMPARE(bars->item(1)->text(), QStringLiteral("Document Selector"));
    // The menu bar cannot be switched off by the user, as the reset command and the dialog itself
    // are reached from it.
    QVERIFY(!(bars->item(0)->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(bars->item(1)->flags() & Qt::ItemIsUserCheckable);
    bars->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!w.toolBar()->visible);
    QVERIFY(w.selectorBar()->isHidden());
    // setCheckState() works regardless of the item's flags, so this gets past the missing check
    // box. The dialog has to refuse the change and show the item checked again.
    bars->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(w.menuBar()->visible);
    QCOMPARE(w.dialog()->bars()->item(0)->checkState(), Qt::Checked);

    QListWidget *categories = w.dialog()->categoryList();
    QStringList names;
    for (int i = 0; i < categories->count(); ++i)
        names << categories->item(i)->text();
    QCOMPARE(names, (QStringList{"Skyrell", "Document Selector", "AIP Info", "Pinned", "Tabs", "Tools", "Help"}));
    categories->setCurrentRow(0);
    QListWidget *actions = w.dialog()->actionList();
    QCOMPARE(actions->count(), 5);
    actions->setCurrentRow(2);
    // The list shows plain names: "Exit" here, while the bars caption the same command "E&xit".
    QCOMPARE(actions->currentItem()->text(), QStringLiteral("Exit"));
    QCOMPARE(w.dialog()->findChild<QLabel *>("description")->text(), QStringLiteral("Quits the application"));
    actions->setCurrentRow(3);
    QCOMPARE(actions->currentItem()->text(), QStringLiteral("Open Disc\u2026"));
    QCOMPARE(w.dialog()->findChild<QLabel *>("description")->text(), QStringLiteral("Opens a disc from a folder"));

    w.dialog()->adaptiveBox()->setChecked(false);
    QVERIFY(!w.menuBar()->adaptive);
    w.dialog()->adaptiveBox()->setChecked(true);
    QVERIFY(w.menuBar()->adaptive);
}

// The window is closed while the mode is still on, so closing has to end the mode, hide the dialog
// and store the last change in one go.
void TestCustomize::closingWithTheDialogOpenWritesTheLayout()
{
    Window w;
    w.dialog()->open();
    w.dialog()->bars()->item(1)->setCheckState(Qt::Unchecked);
    // Answers the question asked on closing; the window would stay open on a "no".
    w.dialogs.answers = {true};
    QVERIFY(w.window->close());
    QVERIFY(!w.actions().isCustomizing());
    QVERIFY(!w.dialog()->isVisible());
    QVERIFY(QFile::exists(w.file()));
    // The file knows the toolbar by its name, "ActionToolBar1", not by the "Document Selector"
    // shown in the dialog.
    const QJsonObject toolBar = storedBar(w.file(), "ActionToolBar1");
    QVERIFY(!toolBar.isEmpty());
    QCOMPARE(toolBar["visible"], QJsonValue(false));
}

// The steps build on one another: rows and counts further down depend on the drops and removals
// before them.
void TestCustomize::dragAndDrop()
{
    Window w;
    w.dialog()->open();
    ActionBarItem *toolRoot = w.toolBar()->root.get();
    ActionBarItem *menuRoot = w.menuBar()->root.get();

    // An action from the dialog onto the toolbar, a category too.
    QVERIFY(w.drop(BarDrag::forAction("actHelp"), toolRoot, 1));
    QCOMPARE(w.captions(toolRoot).mid(0, 3), (QStringList{"&AIP", "&Help", "A&MDT"}));
    // Row 99 lies past the end and means "append". The six selectors and "&Help" fill rows 0 to 6,
    // so the three new entries start at row 7.
    QVERIFY(w.drop(BarDrag::forCategory("AIP Info"), toolRoot, 99));
    QCOMPARE(w.captions(toolRoot).mid(7), (QStringList{"What's New", "Validity", "Liability"}));
    // A category on the menu bar is a drop-down of its actions.
    QVERIFY(w.drop(BarDrag::forCategory("Tools"), menuRoot, 5));
    QCOMPARE(w.captions(menuRoot), (QStringList{"&Skyrell", "&AIP Info", "&Pinned", "&Tools", "&Help", "Tools"}));
    QCOMPARE(w.captions(menuRoot->item(5)),
             (QStringList{"&Customize", "Full Screen", "Reset toolbars/menus"}));
    // The view finds the new drop-down under "Tools"; the design's own is "&Tools", so the two do
    // not clash.
    QVERIFY(w.menuBarView()->menu("Tools"));
    QVERIFY(!w.drop(BarDrag::forAction("actNoSuchThing"), toolRoot, 0));

    // An entry from a drop-down onto the toolbar moves there.
    ActionBarItem *website = w.layout().itemsFor("actBrowseWebsite").front();
    QVERIFY(w.drop(BarDrag::forEntry(website), toolRoot, 0));
    // The entry itself has changed its parent; it was not copied, so the pointer taken before the
    // drop is still good.
    QCOMPARE(website->parent, toolRoot);
    QCOMPARE(w.captions(menuRoot->item(4)), (QStringList{"&Help", "-", "&About"}));
    QCOMPARE(w.selectorBar()->button(0)->text(), QStringLiteral("&Browse AIP website"));

    // Dragged off a bar: removed, except what may not be deleted.
    std::unique_ptr<QMimeData> off(BarDrag::forEntry(menuRoot->item(0)));
    // The last argument tells whether some view took the drop. With false the entry counts as
    // dragged off the bars and is removed if that is allowed.
    BarDrag::finish(w.actions(), off.get(), false);
    QCOMPARE(w.captions(menuRoot).first(), QStringLiteral("&Skyrell"));
    off.reset(BarDrag::forEntry(menuRoot->item(1)));
    BarDrag::finish(w.actions(), off.get(), true); // dropped somewhere: stays
    QCOMPARE(menuRoot->count(), 6);
    // The drag data outlives the entry it names, which the stale case below makes use of.
    BarDrag::finish(w.actions(), off.get(), false);
    QCOMPARE(w.captions(menuRoot), (QStringList{"&Skyrell", "&Pinned", "&Tools", "&Help", "Tools"}));
    // A stale entry does nothing.
    BarDrag::finish(w.actions(), off.get(), false);
    QCOMPARE(menuRoot->count(), 5);

    // The views take real drops: onto the toolbar's left end, into "&Help" on the menu bar.
    QTRY_VERIFY(w.selectorBar()->button(0)->isVisible());
    // The drag and drop events below do not own this data, so it has to live until the last of
    // them has been sent.
    std::unique_ptr<QMimeData> exit(BarDrag::forAction("actExit"));
    QDragEnterEvent enter(QPoint(1, 10), Qt::CopyAction, exit.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w.selectorBar(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent onToolBar(QPointF(1, 10), Qt::CopyAction, exit.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w.selectorBar(), &onToolBar);
    QVERIFY(onToolBar.isAccepted());
    QCOMPARE(w.captions(toolRoot).first(), QStringLiteral("E&xit"));
    QMenuBar *bar = w.window->menuBar();
    // After the removal above, "&Help" stands at row 3 instead of 4.
    const QRect help = bar->actionGeometry(w.menuBarView()->rowOf(menuRoot->item(3)));
    QDragEnterEvent enterBar(help.center(), Qt::CopyAction, exit.get(), Qt::LeftButton, {});
    QApplication::sendEvent(bar, &enterBar);
    QDropEvent onHelp(help.center(), Qt::CopyAction, exit.get(), Qt::LeftButton, {});
    QApplication::sendEvent(bar, &onHelp);
    QCOMPARE(w.captions(menuRoot->item(3)), (QStringList{"&Help", "-", "&About", "E&xit"}));

    // Nothing is taken outside customise mode.
    w.dialog()->close();
    QDragEnterEvent lateEnter(QPoint(1, 10), Qt::CopyAction, exit.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w.selectorBar(), &lateEnter);
    QVERIFY(!lateEnter.isAccepted());
    // Qt would not send a drop after a refused enter; sending it directly checks that the drop
    // handler refuses by itself. The one "E&xit" counted is from the earlier drop.
    QDropEvent late(QPointF(1, 10), Qt::CopyAction, exit.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w.selectorBar(), &late);
    QCOMPARE(w.captions(toolRoot).count("E&xit"), 1);
}

void TestCustomize::optionsReachTheBarsAndTheFile()
{
    Window w;
    w.dialog()->open();
    QVERIFY(w.drop(BarDrag::forAction("actExit"), w.toolBar()->root.get(), 0));
    QToolButton *exit = w.selectorBar()->button(0);
    QCOMPARE(exit->toolTip(), QStringLiteral("Exit"));
    w.dialog()->tipShortcutsBox()->setChecked(true);
    QCOMPARE(exit->toolTip(), QStringLiteral("Exit (Alt+F4)"));
    w.dialog()->tipsBox()->setChecked(false);
    QVERIFY(exit->toolTip().isEmpty());
    // Without tips the shortcut option has no effect and is greyed, yet it keeps its check: the
    // next run still reads it as on.
    QVERIFY(!w.dialog()->tipShortcutsBox()->isEnabled());

    // The design's drop-downs unfold. They animate themselves: Qt's menu
    // effects, which would show them late, stay off.
    QMenuBar *menuBar = w.window->menuBar();
    ActionMenu *tools = w.menuBarView()->menu("&Tools");
    QCOMPARE(w.menuBar()->animation, QStringLiteral("unfold"));
    QCOMPARE(openingOf(menuBar, tools), QStringLiteral("unfold"));
    QVERIFY(!QApplication::isEffectEnabled(Qt::UI_AnimateMenu) && !QApplication::isEffectEnabled(Qt::UI_FadeMenu));
    w.dialog()->animationBox()->setCurrentIndex(0);
    QCOMPARE(w.menuBar()->animation, QStringLiteral("none"));
    QCOMPARE(openingOf(menuBar, tools), QStringLiteral("none"));
    w.dialog()->animationBox()->setCurrentIndex(2);
    QCOMPARE(w.menuBar()->animation, QStringLiteral("fade"));
    QCOMPARE(openingOf(menuBar, tools), QStringLiteral("fade"));

    w.dialogs.answers = {true};
    QVERIFY(w.window->close());
    Window next;
    // QFile::copy() does not overwrite, so a file already there has to go first.
    QFile::remove(next.file());
    QVERIFY(QFile::copy(w.file(), next.file()));
    // The window made along with `next` came up before the copy was in place. It is replaced by
    // one that reads the copied file while it is built.
    next.window.reset();
    TfrmAIP::Environment env;
    env.dialogs = &next.dialogs;
    env.programFolder = next.disc.root();
    env.configFolder = next.userFolder.path();
    next.window = std::make_unique<TfrmAIP>(next.views, env);
    QVERIFY(!next.layout().showHints());
    QVERIFY(next.layout().hintShortcuts());
    QCOMPARE(next.menuBar()->animation, QStringLiteral("fade"));
    next.layout().setAnimation(next.menuBar(), "unfold");
}

void TestCustomize::addedSelectorsTakePartInTheHighlight()
{
    // Two sets are on the disc, so the highlight has somewhere to move to.
    Window w({"aip", "aic"});
    w.dialog()->open();
    QVERIFY(w.drop(BarDrag::forAction("actDocSelAIP"), w.toolBar()->root.get(), 99));
    QVERIFY(w.drop(BarDrag::forAction("actDocSelAIP"), w.menuBar()->root.get(), 99));
    w.dialog()->close();
    w.actions().actDocSelAIP->trigger();
    QCOMPARE(w.toolBar()->root->item(0)->color, Colors::AccentColor);
    // Rows 0 to 5 are the design's selectors, so the entry appended at 99 is row 6. It lights up
    // together with row 0, as both belong to the same action.
    QCOMPARE(w.toolBar()->root->item(6)->color, Colors::AccentColor);
    QCOMPARE(w.menuBar()->root->item(4)->color, clDefault);
    w.actions().actDocSelAIC->trigger();
    QCOMPARE(w.toolBar()->root->item(6)->color, clDefault);
    // Outside the mode the toolbar is back to the selectors that are available, and the added one
    // carries its action's caption, without the "&" of the design's entry.
    QCOMPARE(w.toolbarButtons(), (QStringList{"&AIP", "A&IC", "AIP"}));
}

void TestCustomize::usageDataReset_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The reset deletes the stored file after a confirmation but leaves the counts in memory, so
// closing the window writes them again, whichever button was chosen.
void TestCustomize::usageDataReset()
{
    QFETCH(bool, ok);
    Window w;
    {
        // The window is already up, so this content is not loaded; it just gives the reset a file
        // to delete. The block closes the file before that.
        QFile f(w.file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    ActionBarItem *fullScreen = w.layout().itemsFor("actFullScreen").front();
    w.layout().recordUse(fullScreen);
    w.dialogs.answers = {ok};
    w.dialog()->open();
    w.dialog()->resetUsageData();
    QCOMPARE(w.dialogs.kinds(), QStringList{"okCancel"});
    QCOMPARE(w.dialogs.lastText(), QStringLiteral("Reset all usage data?"));
    QCOMPARE(QFile::exists(w.file()), !ok);
    QCOMPARE(fullScreen->usageCount, 1);
    // Written again at exit.
    w.dialogs.answers = {true};
    QVERIFY(w.window->close());
    QCOMPARE(storedEntry(storedBar(w.file(), "MainMenuBar"), "actFullScreen")["usageCount"], QJsonValue(1));
}

// Supplies main() with a QApplication. The class is declared in this source file, so the generated
// moc code has to be included after it.
QTEST_MAIN(TestCustomize)
#include "tst_customize.moc"
