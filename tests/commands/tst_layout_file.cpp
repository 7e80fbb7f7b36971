/*
 * Follows the layout file through whole runs of the program: what closing writes, what the next
 * start loads, and what happens when folder or file cannot be used. Runs keeps one configuration
 * folder while windows come and go, so one run can hand something to the next just through that
 * folder. A test either prepares the folder before start() or reads the file after exit(). The
 * scripted dialogs record what the user would have been asked, and that record serves as the check
 * for errors shown or not shown.
 */
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/ActionMenu.h"
#include "app/ErrorReport.h"
#include "commands/LayoutFile.h"
#include "commands/MenuBarView.h"
#include "commands/SelectorToolBar.h"
#include "app/TfrmAIP.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindowEnvironment.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "support/WindowParts.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace skyrell;
using namespace testsupport;

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a
// comparison of two results proves something only if one is known to have content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder must exist already. A failing QVERIFY here marks the test as failed but returns from
// this helper alone; the caller goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Runs of the program: each builds the real window with one configuration
// folder and ends it by a confirmed close.
struct Runs : WindowOnDisc {
    // Lies below the temporary user folder and is not created here. Tests may change it, but
    // before start(), which hands it to the window.
    QString configFolder = userFolder.path() + "/skyrell-viewer";

    QString file() const { return configFolder + "/SkyrellConf.cfg"; }
    // The accessors below reach through the window, so they may be used only between start() and
    // exit().
    TfrmAIP &start()
    {
        TfrmAIP::Environment env = environment();
        env.configFolder = configFolder;
        build(env).show();
        return *window;
    }
    // Queues the "yes" for the closing question, then destroys the window, so that the next
    // start() has nothing but the file to go by. Pointers to entries of the old layout are dead
    // afterwards.
    void exit()
    {
        dialogs.answers.push_back(true);
        QVERIFY(window->close());
        window.reset();
    }
    ActionBarLayout &layout() const { return *actions().layout(); }
    ActionBar *menuBar() const { return layout().bar("MainMenuBar"); }
    // Reads the layout's top level in order, not the menu bar widget; tests that care about the
    // widget check it separately.
    QStringList menuCaptions() const
    {
        QStringList out;
        for (const auto &e : menuBar()->root->items)
            out << actionManager(window.get())->captionOf(*e);
        return out;
    }
    // An action can have entries on several bars. This gives the first one on the menu bar, or
    // null if there is none.
    ActionBarItem *toolsEntry(const QString &action) const
    {
        for (ActionBarItem *e : layout().itemsFor(action)) {
            if (layout().barOf(e) == menuBar())
                return e;
        }
        return nullptr;
    }
    // Uses "Full Screen" from the "&Tools" drop-down with the mouse, twice
    // so that the window ends as it began.
    void useFullScreen()
    {
        for (int i = 0; i < 2; ++i) {
            ActionMenu *tools = menuBarView()->menu("&Tools");
            QMenuBar *bar = window->menuBar();
            // Real mouse clicks take the same way as the user's, so the use is counted; two passes
            // raise the count by 2.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->menuAction()).center());
            QVERIFY(QTest::qWaitFor([tools] { return tools->isVisible(); }));
            QAction *row = tools->rowOf(toolsEntry("actFullScreen"));
            // A missing or hidden row would have no place to click, and the test would go on
            // without having used the command.
            QVERIFY(row && row->isVisible());
            QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(row).center());
        }
    }
};

// %1 is the full path of the file.
const QString LoadError = QStringLiteral("Error loading previously saved settings file: %1\nWould you like to delete it?");

} // namespace

// Every test has its own Runs and with it its own folder, so no file passes from one test to
// another.
class TestLayoutFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void aRunLeavesItsLayoutForTheNext();
    void usageAgesAcrossRuns();
    void resetStopsTheWrite();
    void unwritableFolderKeepsRunning();
    void interruptedWriteKeepsTheOldFile();
    void unreadableFileOffersToDelete_data();
    void unreadableFileOffersToDelete();
    void otherVersionsLoadWhatTheyCan();
    void countsStayInRange();
    void writtenBackWithoutGrowing();
    void staleTemporariesAreRemovedAtStart();
    void noFolderNoFile();
};

void TestLayoutFile::aRunLeavesItsLayoutForTheNext()
{
    Runs r;
    r.start();
    // Starting alone writes nothing; the file first appears on exit.
    QVERIFY(!QFile::exists(r.file()));
    // Move "&Help" before "&AIP Info", hide the selector toolbar, use an entry.
    QVERIFY(r.layout().move(r.menuBar()->root->item(4), r.menuBar()->root.get(), 1));
    r.layout().setBarVisible(r.layout().bar("ActionToolBar1"), false);
    QVERIFY(r.selectorBar()->isHidden());
    r.useFullScreen();
    // The first pass turns full screen on and the second off, and both count.
    QCOMPARE(r.toolsEntry("actFullScreen")->usageCount, 2);
    r.exit();
    QVERIFY(QFile::exists(r.file()));
    QVERIFY(r.dialogs.kinds() == QStringList{"confirm"});

    TfrmAIP &w = r.start();
    QCOMPARE(r.menuCaptions(), (QStringList{"&Skyrell", "&Help", "&AIP Info", "&Pinned", "&Tools"}));
    QVERIFY(r.selectorBar()->isHidden());
    // The design's layout is session 57, which the first run stored. Loading adds one, hence 58,
    // while the entry's last use stays at 57.
    QCOMPARE(r.layout().sessionCount(), 58);
    ActionBarItem *fullScreen = r.toolsEntry("actFullScreen");
    QCOMPARE(fullScreen->usageCount, 2);
    QCOMPARE(fullScreen->lastSession, 57);
    QVERIFY(r.layout().isRecent(fullScreen));
    // The menu bar is a view of the loaded layout.
    QCOMPARE(w.menuBar()->actions().at(1)->text(), QStringLiteral("&Help"));
    // Read while the second run is still going: the file keeps 57 until that run's close writes
    // 58.
    const QJsonDocument stored = QJsonDocument::fromJson(readAll(r.file()));
    QCOMPARE(stored["fileName"].toString(), r.file());
    QCOMPARE(stored["imageList"].toString(), QStringLiteral("ImageList1"));
    QCOMPARE(stored["sessionCount"].toInt(), 57);
    r.exit();
    QCOMPARE(QJsonDocument::fromJson(readAll(r.file()))["sessionCount"].toInt(), 58);
}

void TestLayoutFile::usageAgesAcrossRuns()
{
    Runs r;
    r.start();
    r.useFullScreen(); // count 2: recent for 6 sessions, 57 to 62
    r.exit();
    // The runs in this loop do not use the entry, so its last use stays at session 57 while the
    // session count rises by one per start. Session 62 is the last in which it is recent, 63 the
    // first in which it is not.
    for (int session = 58; session <= 63; ++session) {
        r.start();
        QCOMPARE(r.layout().sessionCount(), session);
        QCOMPARE(r.layout().isRecent(r.toolsEntry("actFullScreen")), session <= 62);
        r.exit();
    }
}

void TestLayoutFile::resetStopsTheWrite()
{
    Runs r;
    r.start();
    r.exit();
    QVERIFY(QFile::exists(r.file()));

    r.start();
    // Drops the record of the first run's closing question, so that the lists below hold this
    // run's dialogs alone.
    r.dialogs.clear();
    const QString reset = QStringLiteral("Toolbar/Menubar information reset. Please restart the program to see the changes.");
    action(r.window.get(), "actResetTool")->trigger();
    QVERIFY(!QFile::exists(r.file()));
    QCOMPARE(r.dialogs.kinds(), QStringList{"information"});
    QCOMPARE(r.dialogs.lastText(), reset);
    // The manager forgets the file's name, and without a name closing has nowhere to write. That
    // is what keeps the deleted file from coming back.
    QVERIFY(actionManager(r.window.get())->fileName().isEmpty());
    // Customising afterwards, resetting again: still nothing is written.
    r.layout().move(r.menuBar()->root->item(0), r.menuBar()->root.get(), 4);
    // There is no file left to delete now, yet the user gets the same message.
    action(r.window.get(), "actResetTool")->trigger();
    QCOMPARE(r.dialogs.kinds(), (QStringList{"information", "information"}));
    r.exit();
    QVERIFY(!QFile::exists(r.file()));
}

void TestLayoutFile::unwritableFolderKeepsRunning()
{
    // The folder's place is taken by a file, so nothing can be created there.
    Runs r;
    writeFile(r.configFolder, "not a folder");
    r.start();
    r.exit();
    // The failure is reported after the closing question and does not stop the window from
    // closing, as exit() checks.
    QCOMPARE(r.dialogs.kinds(), (QStringList{"confirm", "plain"}));
    QCOMPARE(r.dialogs.lastText(), QStringLiteral("Unable to save settings"));
    QCOMPARE(readAll(r.configFolder), QByteArray("not a folder"));

    // The file's place is taken by a folder: the same message, the folder stays.
    Runs s;
    // mkpath() makes a folder with the very name the file should have.
    QVERIFY(QDir().mkpath(s.file()));
    s.start();
    s.exit();
    QCOMPARE(s.dialogs.lastText(), QStringLiteral("Unable to save settings"));
    QVERIFY(QFileInfo(s.file()).isDir());
}

void TestLayoutFile::interruptedWriteKeepsTheOldFile()
{
    Runs r;
    r.start();
    r.exit();
    const QByteArray old = readAll(r.file());
    // Guards the comparisons below: readAll() gives nothing on failure, and two empty arrays would
    // be equal.
    QVERIFY(old.size() > 100);

    r.start();
    // Changes the layout, so that a write that did get through would differ from the old content.
    r.layout().move(r.menuBar()->root->item(0), r.menuBar()->root.get(), 4);
    // The write stops half-way, as on a full disk or a crash.
    const auto halfThenFail = [](QIODevice &device, const QByteArray &data) {
        // Half of the data really reaches the device before the failure is reported, so old
        // content overwritten in place would show up as damaged.
        device.write(data.left(data.size() / 2));
        return false;
    };
    QString error;
    // The function passed in takes the place of the normal writing step.
    QCOMPARE(actionManager(r.window.get())->writeLayout(&error, halfThenFail), ActionManager::WriteResult::Failed);
    QCOMPARE(readAll(r.file()), old);
    // Hidden files are listed too, so a temporary file left behind would be noticed.
    QCOMPARE(QDir(r.configFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"SkyrellConf.cfg"});
    // Written once per run, whatever the outcome.
    QVERIFY(actionManager(r.window.get())->isWritten());
    r.exit();
    // The close finds the layout marked as written and does not try again, so the move made above
    // is not stored.
    QCOMPARE(readAll(r.file()), old);
}

// The second column is the user's answer to the offer to delete the file; both answers occur, so
// that keeping it is covered as well.
void TestLayoutFile::unreadableFileOffersToDelete_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("yes");
    QByteArray valid;
    {
        // A manager without a window holds the design's layout, which gives a sound file to cut
        // short or blow up below.
        ActionManager manager;
        valid = LayoutFile::serialize(*manager.layout(), "x", "ImageList1");
    }
    QTest::newRow("garbage, Yes") << QByteArray("\x01\x02 not json") << true;
    QTest::newRow("truncated, Yes") << valid.left(valid.size() / 2) << true;
    QTest::newRow("truncated, No") << valid.left(valid.size() / 2) << false;
    QTest::newRow("empty, Yes") << QByteArray() << true;
    QTest::newRow("another format, Yes") << QByteArray(R"({"format": "other", "version": 1})") << true;
    QTest::newRow("no bars, No") << QByteArray(R"({"format": "SkyrellConf", "version": 1})") << false;

    // The right shape, the wrong content: no menu would be left to reset it.
    const auto withMenuBar = [](const QByteArray &bar) {
        // Session 60 differs from the design's 57 on purpose: if part of a refused file were taken
        // over, the test would see 61 instead of 57.
        return R"({"format": "SkyrellConf", "version": 1, "sessionCount": 60, "bars": [)" + bar + "]}";
    };
    QTest::newRow("empty menu bar") << withMenuBar(R"({"name": "MainMenuBar", "items": []})") << true;
    QTest::newRow("menu bar without entries") << withMenuBar(R"({"name": "MainMenuBar"})") << false;
    QTest::newRow("junk entries") << withMenuBar(R"({"name": "MainMenuBar", "items": [1, "x", null]})") << true;
    QTest::newRow("junk bar") << withMenuBar(R"(7)") << true;
    QTest::newRow("entries that are not a list") << withMenuBar(R"({"name": "MainMenuBar", "items": "x"})") << true;
    // Sound JSON with a usable entry; what makes it unacceptable is the lack of "&Skyrell".
    QTest::newRow("menu bar without \"&Skyrell\"")
        << withMenuBar(R"({"name": "MainMenuBar", "items": [{"caption": "&Tools", "items": [{"action": "actExit"}]}]})")
        << true;

    // Nested deeper than any bar allows, as by a runaway writer.
    QByteArray deep = R"({"action": "actExit"})";
    // Each pass wraps the text in one more drop-down. All are captioned "&Skyrell", so the depth
    // is the reason for refusing and not a missing entry.
    for (int i = 0; i < 500; ++i)
        deep = R"({"caption": "&Skyrell", "items": [)" + deep + "]}";
    QTest::newRow("500 levels deep") << withMenuBar(R"({"name": "MainMenuBar", "items": [)" + deep + "]}") << true;

    // A sound layout that no real one could be as large as.
    QByteArray huge = valid;
    // Blanks before the last brace leave the JSON valid and its meaning unchanged, so nothing but
    // the size can be the reason for refusing it.
    huge.insert(huge.lastIndexOf('}'), QByteArray(LayoutFile::MaxSize, ' '));
    QTest::newRow("larger than any layout") << huge << false;
}

void TestLayoutFile::unreadableFileOffersToDelete()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, yes);
    Runs r;
    QVERIFY(QDir().mkpath(r.configFolder));
    writeFile(r.file(), content);
    // Has to be set before start(), since the question comes up while the window is being built.
    r.dialogs.answers = {yes};
    r.start();
    QCOMPARE(r.dialogs.kinds(), QStringList{"errorYesNo"});
    QCOMPARE(r.dialogs.lastText(), LoadError.arg(r.file()));
    // The file goes on "yes" and stays on "no"; the window comes up with the design's layout
    // either way.
    QCOMPARE(QFile::exists(r.file()), !yes);
    // The design's layout, in a new session.
    QCOMPARE(r.menuCaptions(), (QStringList{"&Skyrell", "&AIP Info", "&Pinned", "&Tools", "&Help"}));
    QCOMPARE(r.layout().sessionCount(), 57);
    QVERIFY(r.window->isVisible());
}

void TestLayoutFile::otherVersionsLoadWhatTheyCan()
{
    Runs r;
    QVERIFY(QDir().mkpath(r.configFolder));
    // A newer writer: unknown keys, an action that is gone, a bar we do not have.
    writeFile(r.file(), R"({"format": "SkyrellConf", "version": 7, "sessionCount": 80, "somethingNew": [1, 2],
        "bars": [
          {"name": "ActionToolBar1", "visible": true, "items": [
             {"action": "actDocSelAMDT", "caption": "A&MDT", "color": "#40ade1", "usageCount": 3,
              "lastSession": 80, "shape": "round"},
             {"action": "actTeleport", "caption": "&Teleport"},
             {"action": "actDocSelAIP", "caption": "&AIP"}]},
          {"name": "FloatingBar", "items": [{"action": "actExit"}]}
        ]})");
    r.start();
    // A higher version number alone is no error, and the user is not asked anything.
    QVERIFY(r.dialogs.shown.empty());
    QCOMPARE(r.layout().sessionCount(), 81);
    // "FloatingBar" is dropped, and the menu bar is there without having been stored: two bars in
    // all.
    QCOMPARE(r.layout().barCount(), 2);
    SelectorToolBar *bar = r.selectorBar();
    // Three entries were stored. The one with the unknown action is left out, the other two keep
    // the file's order.
    QCOMPARE(bar->entryCount(), 2);
    QCOMPARE(bar->entry(0)->action, QStringLiteral("actDocSelAMDT"));
    QCOMPARE(bar->entry(0)->usageCount, 3);
    // A stored highlight is cleared at start.
    QCOMPARE(bar->entryColor(0), clDefault);
    // The menu bar was not in the file: the design's stays.
    QCOMPARE(r.menuCaptions(), (QStringList{"&Skyrell", "&AIP Info", "&Pinned", "&Tools", "&Help"}));
}

void TestLayoutFile::countsStayInRange()
{
    Runs r;
    QVERIFY(QDir().mkpath(r.configFolder));
    {
        ActionManager manager;
        // One more than this would overflow an int. The start adds a session and useFullScreen()
        // two uses, so both counts have to stop at the maximum.
        manager.layout()->setSessionCount(std::numeric_limits<int>::max());
        for (ActionBarItem *e : manager.layout()->itemsFor("actFullScreen"))
            e->usageCount = std::numeric_limits<int>::max();
        writeFile(r.file(), LayoutFile::serialize(*manager.layout(), r.file(), "ImageList1"));
    }
    r.start();
    QVERIFY(r.dialogs.shown.empty());
    QCOMPARE(r.layout().sessionCount(), std::numeric_limits<int>::max());
    r.useFullScreen();
    QCOMPARE(r.toolsEntry("actFullScreen")->usageCount, std::numeric_limits<int>::max());
    QVERIFY(r.layout().isRecent(r.toolsEntry("actFullScreen")));
    r.exit();
    const QJsonDocument stored = QJsonDocument::fromJson(readAll(r.file()));
    // JSON numbers are doubles, which hold this value exactly. toInt() gives 0 for a number
    // outside the range of int, so an overshoot would not pass.
    QCOMPARE(stored["sessionCount"].toInt(), std::numeric_limits<int>::max());
}

void TestLayoutFile::writtenBackWithoutGrowing()
{
    // A layout nested as deep as the bars allow, read and written back by a run.
    Runs r;
    r.start();
    // "&Tools" is where the nesting begins.
    ActionBarItem *parent = r.menuBar()->root->item(3);
    while (ActionBarLayout::depthOf(parent) < ActionBarLayout::MaxDepth - 1) {
        auto submenu = std::make_unique<ActionBarItem>();
        submenu->caption = "&Deeper";
        // insert() takes over the new entry and returns it in its place, or null if it is refused.
        // It becomes the parent of the next round, so the chain grows one level per pass.
        parent = r.layout().insert(parent, 0, std::move(submenu));
        QVERIFY(parent);
        for (const char *name : {"actHelp", "actAbout", "actInfoNews"})
            QVERIFY(r.layout().insert(parent, parent->count(), r.actions().makeItem(name)));
    }
    r.exit();
    // Brings the first file to its shortest form, so that the sizes compared below differ just by
    // what the second write adds.
    const QByteArray compact = QJsonDocument::fromJson(readAll(r.file())).toJson(QJsonDocument::Compact);
    QVERIFY(!compact.isEmpty());
    writeFile(r.file(), compact);
    r.start();
    QCOMPARE(r.dialogs.kinds(), QStringList{"confirm"}); // the first run's close, nothing since
    // The loop ends with a parent at MaxDepth - 1, whose actions lie at MaxDepth. Counting the
    // root as level 0, that makes MaxDepth + 1 levels, all of which survived the reading.
    QCOMPARE(ActionBarLayout::heightOf(*r.menuBar()->root), ActionBarLayout::MaxDepth + 1);
    r.exit();
    const QByteArray second = readAll(r.file());
    // Only the session count differs; no indentation piles up with depth.
    QVERIFY2(second.size() <= compact.size() + 2,
             qPrintable(QString("%1 -> %2 bytes").arg(compact.size()).arg(second.size())));
}

void TestLayoutFile::staleTemporariesAreRemovedAtStart()
{
    Runs r;
    QVERIFY(QDir().mkpath(r.configFolder));
    // An hour back is old enough for a temporary file to count as abandoned.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const auto make = [&](const QString &name, const QDateTime &when) {
        const QString path = r.configFolder + "/" + name;
        writeFile(path, "{\"format\": \"Sky");
        // The time can be set only on an open file. ReadWrite keeps the content, and writeFile()
        // has closed its own handle by then, so no later write resets the time.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // Left by writes that were killed, long ago and just now (perhaps still going on).
    make("SkyrellConf.cfg.Xa12bZ", old);
    // The same kind of name as the one before, so its fresh time alone saves it.
    make("SkyrellConf.cfg.q9W2e7", QDateTime::currentDateTime());
    // Not ours to touch.
    make("SkyrellConf.cfg.bak", old);
    // Seven characters after the last dot instead of six, so it is not taken for a temporary of
    // the layout file, old as it is. The next one has the right ending but belongs to another
    // file.
    make("SkyrellConf.cfg.Xa12bZ7", old);
    make("places.json.Xa12bZ", old);
    r.start();
    // Listed before exit(), so the layout file itself has not been written yet and is missing from
    // the list.
    QStringList left = QDir(r.configFolder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    // Sorted by character code, capitals before small letters: "X", "b", "q", and "places" after
    // all names with "S".
    QCOMPARE(left, (QStringList{"SkyrellConf.cfg.Xa12bZ7", "SkyrellConf.cfg.bak", "SkyrellConf.cfg.q9W2e7",
                                "places.json.Xa12bZ"}));
    r.exit();
}

void TestLayoutFile::noFolderNoFile()
{
    // Without a configuration folder nothing is read or written.
    Runs r;
    r.configFolder.clear();
    r.start();
    QVERIFY(actionManager(r.window.get())->fileName().isEmpty());
    r.exit();
    // No folder is a permitted setting, so unlike an unwritable one it brings no message that the
    // settings could not be saved.
    QCOMPARE(r.dialogs.kinds(), QStringList{"confirm"});
    QVERIFY(QDir(r.userFolder.path()).isEmpty());
}

// Supplies main() with a QApplication, which the windows need; the moc code for the class above
// follows it.
QTEST_MAIN(TestLayoutFile)
#include "tst_layout_file.moc"
