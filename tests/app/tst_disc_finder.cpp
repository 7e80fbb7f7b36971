/*
 * Tests how discs are found, remembered, chosen and opened. DiscFinder gets an invented mount
 * table that names temporary folders, so nothing has to be mounted, and its results are compared
 * in order. The choice at start is driven by scripted dialogs, and the window tests begin on one
 * disc and move to another through the Open Disc command. The last disc lives in a file in a
 * configuration folder, which lets separate DiscFinder objects see the same memory. The final test
 * checks how a stored layout gains the command.
 */
#include "app/DiscChoice.h"
#include "app/DiscFinder.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/LayoutFile.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "support/TestWindowEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

using namespace skyrell;
using namespace testsupport;

namespace {

// Folders standing for mounted volumes, and a mount table naming them as
// optical discs, which count wherever they are mounted.
struct Volumes {
    QTemporaryDir root;
    // Kept apart from the volumes, so the file with the last disc does not lie among the folders
    // that are searched.
    QTemporaryDir config;

    QString path(const QString &name) const { return root.path() + QLatin1Char('/') + name; }
    void write(const QString &relative, const QByteArray &content = "x")
    {
        // Creates the folders on the way first, since QFile does not; "S/sup/data.mdb" thus makes
        // both S and S/sup.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // kind: disc (autorun.inf), set (a catalogue alone), plain (neither),
    // file (a file, not a folder), fifo (autorun.inf that is a pipe), gone (nothing there).
    void make(const QString &name, const QString &kind)
    {
        // The volume's name is also written as its release date, which lets
        // findsDiscsAmongMounts() expect the same text for both. A kind not listed here creates
        // nothing, which stands for a mount point that is gone.
        if (kind == QLatin1String("disc"))
            write(name + "/autorun.inf", "[Release]\nDate=" + name.toUtf8() + "\n");
        else if (kind == QLatin1String("set"))
            write(name + "/sup/data.mdb");
        else if (kind == QLatin1String("plain"))
            write(name + "/notes.txt");
        else if (kind == QLatin1String("file"))
            write(name);
        else if (kind == QLatin1String("fifo"))
            QVERIFY(QDir().mkpath(path(name)) && mkfifo(QFile::encodeName(path(name) + "/autorun.inf"), 0600) == 0);
    }
    // Writes lines in the form of Linux's mountinfo, with an ordinary root file system first that
    // must not be offered. Paths go in unescaped, so the names used here must hold no blanks or
    // backslashes.
    QByteArray mountTable(const QStringList &names) const
    {
        QByteArray table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
        int id = 40;
        for (const QString &name : names)
            table += QByteArray::number(id++) + " 22 11:0 / " + QFile::encodeName(path(name))
                     + " ro,nosuid,nodev - iso9660 /dev/sr0 ro\n";
        return table;
    }
    // The table is built now and copied into the callback, so the list of mounts stays fixed,
    // while the folders themselves are looked at when find() runs. The finder uses this object's
    // configuration folder, so it should not outlive it.
    DiscFinder finder(const QStringList &mounted) const
    {
        const QByteArray table = mountTable(mounted);
        return DiscFinder([table] { return table; }, config.path());
    }
};

QStringList foldersOf(const std::vector<FoundDisc> &discs)
{
    QStringList folders;
    for (const FoundDisc &disc : discs)
        folders << disc.folder;
    return folders;
}

} // namespace

class TestDiscFinder : public QObject {
    Q_OBJECT
private slots:
    void mountPointsWhereDiscsAre_data();
    void mountPointsWhereDiscsAre();
    void findsDiscsAmongMounts_data();
    void findsDiscsAmongMounts();
    void remembersTheLastDisc();
    void damagedLastDiscFileIsIgnored_data();
    void damagedLastDiscFileIsIgnored();
    void choosesAtStart();
    void openDiscSwitchesDiscs();
    void openDiscRefusesAFolderThatIsNoDisc();
    void openDiscIsInTheSkyrellMenuWithCtrlO();
    void olderLayoutFileGainsOpenDisc();
};

void TestDiscFinder::mountPointsWhereDiscsAre_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("mounts");
    QTest::newRow("none") << QByteArray() << QStringList{};
    // None of these is below a desktop mount place or has an optical file system, so none is a
    // candidate.
    QTest::newRow("system mounts only") << QByteArray("22 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw\n"
                                                      "23 22 0:5 / /proc rw - proc proc rw\n"
                                                      "24 22 8:2 / /home rw - ext4 /dev/sda2 rw\n")
                                        << QStringList{};
    // Below these places any file system counts, which is how a copy on a USB stick is found. /mnt
    // counts both itself and for what lies under it.
    QTest::newRow("desktop places") << QByteArray("30 22 11:0 / /media/ann/AIP_2024 ro shared:5 - udf /dev/sr0 ro\n"
                                                  "31 22 8:17 / /run/media/bob/STICK rw - vfat /dev/sdb1 rw\n"
                                                  "32 22 8:18 / /mnt rw - ext4 /dev/sdc1 rw\n"
                                                  "33 22 8:19 / /mnt/copy rw - ext4 /dev/sdc2 rw\n")
                                    << QStringList{"/media/ann/AIP_2024", "/run/media/bob/STICK", "/mnt", "/mnt/copy"};
    // A place has to match as a whole path component: /mediaserver begins with the letters of
    // /media but is a different folder.
    QTest::newRow("names that only begin like a place")
        << QByteArray("30 22 8:1 / /mediaserver rw - ext4 /dev/sda3 rw\n"
                      "31 22 8:2 / /run/mediad rw - ext4 /dev/sda4 rw\n"
                      "32 22 8:3 / /mntx rw - ext4 /dev/sda5 rw\n")
        << QStringList{};
    // The number of optional fields before the lone "-" varies: none in the first line and two in
    // the second. The file system type must therefore be taken from behind the "-" and not from a
    // fixed column.
    QTest::newRow("optical disc mounted anywhere, image too")
        << QByteArray("30 22 11:0 / /srv/aip ro - iso9660 /dev/sr0 ro\n"
                      "31 22 7:0 / /home/ann/image ro master:3 propagate_from:2 - udf /dev/loop0 ro\n")
        << QStringList{"/srv/aip", "/home/ann/image"};
    // mountinfo writes a blank as \040 and a backslash as \134. An escape has exactly three octal
    // digits, so \0402024 reads as a blank followed by 2024.
    QTest::newRow("escaped blanks and backslashes")
        << QByteArray("30 22 11:0 / /media/ann/AIP\\0402024\\134A ro - iso9660 /dev/sr0 ro\n")
        << QStringList{"/media/ann/AIP 2024\\A"};
    // Lines with too few fields and a mount point that is not absolute are dropped without losing
    // the good line after them. That last line also lacks its line break and still counts.
    QTest::newRow("damaged lines are passed over")
        << QByteArray("garbage\n\n30 22 11:0\n31 22 11:0 / relative ro - iso9660 x ro\n"
                      "32 22 11:0 / /media/ann/OK ro - iso9660 /dev/sr0 ro")
        << QStringList{"/media/ann/OK"};
    QTest::newRow("mounted twice, listed once")
        << QByteArray("30 22 11:0 / /media/ann/AIP ro - iso9660 /dev/sr0 ro\n"
                      "31 22 11:0 / /media/ann/AIP ro - iso9660 /dev/sr0 ro\n")
        << QStringList{"/media/ann/AIP"};
}

void TestDiscFinder::mountPointsWhereDiscsAre()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, mounts);
    // A static function on the text alone, so the paths in the table need not exist.
    QCOMPARE(DiscFinder::candidateMounts(table), mounts);
}

void TestDiscFinder::findsDiscsAmongMounts_data()
{
    // Volumes: name=kind; mounted: the names in the mount table.
    QTest::addColumn<QStringList>("volumes");
    // The order given here is the order of the table, and results must follow it; the order in
    // which the volumes were made does not matter.
    QTest::addColumn<QStringList>("mounted");
    QTest::addColumn<QStringList>("found");
    // A disc that exists but is not in the mount table is not found, so there is no search through
    // the file system.
    QTest::newRow("none mounted") << QStringList{"A=disc"} << QStringList{} << QStringList{};
    QTest::newRow("one disc") << QStringList{"A=disc", "STICK=plain"} << QStringList{"STICK", "A"}
                              << QStringList{"A"};
    QTest::newRow("a catalogue without autorun.inf") << QStringList{"S=set"} << QStringList{"S"} << QStringList{"S"};
    QTest::newRow("several, in the table's order")
        << QStringList{"A=disc", "B=set", "STICK=plain"} << QStringList{"B", "STICK", "A"} << QStringList{"B", "A"};
    QTest::newRow("a folder that is no disc") << QStringList{"STICK=plain"} << QStringList{"STICK"} << QStringList{};
    QTest::newRow("a mount point that is gone") << QStringList{"A=disc"} << QStringList{"GONE", "A"}
                                                << QStringList{"A"};
    // Opening a pipe for reading waits until someone writes to it, so a finder that simply opened
    // autorun.inf would hang here.
    QTest::newRow("autorun.inf that is a pipe is no disc, and does not block")
        << QStringList{"P=fifo", "A=disc"} << QStringList{"P", "A"} << QStringList{"A"};
    QTest::newRow("a mount point that is a file") << QStringList{"F=file", "A=disc"} << QStringList{"F", "A"}
                                                  << QStringList{"A"};
    QTest::newRow("an unreadable folder") << QStringList{"LOCKED=locked", "A=disc"} << QStringList{"LOCKED", "A"}
                                          << QStringList{"A"};
}

void TestDiscFinder::findsDiscsAmongMounts()
{
    QFETCH(QStringList, volumes);
    QFETCH(QStringList, mounted);
    QFETCH(QStringList, found);
    Volumes v;
    for (const QString &volume : volumes) {
        // "A=disc" splits into the folder name A and the kind disc.
        const QString name = volume.section('=', 0, 0);
        const QString kind = volume.section('=', 1);
        if (kind == QLatin1String("locked")) {
            // A disc in a folder nobody may list; root may list anything.
            if (geteuid() == 0)
                QSKIP("root reads every folder");
            v.make(name, QStringLiteral("disc"));
            // An empty set of permissions is mode 0, so the autorun.inf inside cannot be reached
            // although it is there.
            QVERIFY(QFile::setPermissions(v.path(name), QFileDevice::Permissions()));
        } else {
            v.make(name, kind);
        }
    }
    const std::vector<FoundDisc> discs = v.finder(mounted).find();
    QStringList expected;
    // find() gives folders with a slash at the end, so one is added to the expected paths.
    for (const QString &name : found)
        expected << v.path(name) + QLatin1Char('/');
    // Compared before the loop, which reads found[i] for each disc and relies on equal lengths.
    QCOMPARE(foldersOf(discs), expected);
    for (size_t i = 0; i < discs.size(); ++i) {
        QCOMPARE(discs[i].label, found[qsizetype(i)]);
        // The release date comes from autorun.inf, when there is one.
        QCOMPARE(discs[i].releaseDate, QFileInfo::exists(v.path(found[qsizetype(i)] + "/autorun.inf"))
                                           ? found[qsizetype(i)] : QString());
    }
    // Gives the owner access again, so that QTemporaryDir can remove the locked folder and its
    // contents when the test ends.
    for (const QString &volume : volumes)
        QFile::setPermissions(v.path(volume.section('=', 0, 0)), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                    | QFileDevice::ExeOwner);
}

void TestDiscFinder::remembersTheLastDisc()
{
    Volumes v;
    v.make("COPY", "disc");
    v.make("A", "disc");
    v.make("B", "set");
    // The table lists A before COPY, so COPY coming first later on can only be due to its being
    // remembered.
    const DiscFinder finder = v.finder({"A", "COPY"});
    QCOMPARE(finder.lastDisc(), QString());
    QVERIFY(finder.rememberDisc(v.path("COPY")));
    // lastDisc() gives the path without the slash at the end that find() adds.
    QCOMPARE(finder.lastDisc(), v.path("COPY"));
    // The last disc used comes first, and a mounted one already offered is not offered twice.
    QCOMPARE(foldersOf(finder.find()), (QStringList{v.path("COPY") + '/', v.path("A") + '/'}));
    // B is not in the mount table and is offered all the same: a remembered folder need not be
    // mounted. COPY loses its first place, since one disc is remembered at a time.
    QVERIFY(finder.rememberDisc(v.path("B")));
    QCOMPARE(foldersOf(finder.find()), (QStringList{v.path("B") + '/', v.path("A") + '/', v.path("COPY") + '/'}));
    // A remembered folder that is no longer a disc is not offered.
    QVERIFY(QDir(v.path("B")).removeRecursively());
    // With the remembered folder gone, the plain order of the table is back.
    QCOMPARE(foldersOf(finder.find()), (QStringList{v.path("A") + '/', v.path("COPY") + '/'}));
    // Without a configuration folder nothing is kept.
    const DiscFinder nowhere([] { return QByteArray(); }, QString());
    QVERIFY(!nowhere.rememberDisc(v.path("A")));
    QCOMPARE(nowhere.lastDisc(), QString());
}

void TestDiscFinder::damagedLastDiscFileIsIgnored_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a relative path") << QByteArray("media/AIP\n");
    QTest::newRow("several lines") << QByteArray("/a\n/b\n");
    // The length is given because a zero byte would otherwise end the text: slash, a, zero and b
    // make 4 bytes.
    QTest::newRow("a zero byte") << QByteArray("/a\0b", 4);
    // The slash plus MaxLastDiscSize letters make the content one byte longer than the limit.
    QTest::newRow("far too large") << QByteArray("/") + QByteArray(DiscFinder::MaxLastDiscSize, 'a');
}

void TestDiscFinder::damagedLastDiscFileIsIgnored()
{
    QFETCH(QByteArray, content);
    Volumes v;
    v.make("A", "disc");
    // Written directly under the name DiscFinder uses, before the finder is made, so it is read as
    // if left from an earlier run.
    QFile file(v.config.path() + "/" + DiscFinder::LastDiscFileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const DiscFinder finder = v.finder({"A"});
    QCOMPARE(finder.lastDisc(), QString());
    // A bad file costs no more than the memory of the last disc; the mounted ones are still found.
    QCOMPARE(foldersOf(finder.find()), QStringList{v.path("A") + '/'});
    // The next disc used replaces it.
    QVERIFY(finder.rememberDisc(v.path("A")));
    QCOMPARE(finder.lastDisc(), v.path("A"));
}

void TestDiscFinder::choosesAtStart()
{
    const std::vector<FoundDisc> one{{"/media/a/A/", "A", "1 JAN"}};
    const std::vector<FoundDisc> two{{"/media/a/A/", "A", "1 JAN"}, {"/media/a/B/", "B", "2 FEB"}};
    ScriptedDialogs dialogs;
    // With no disc there is nothing to ask about, and with one there is nothing to choose, so
    // neither case opens a dialog.
    QCOMPARE(DiscChoice::atStart(dialogs, {}), std::nullopt);
    QCOMPARE(DiscChoice::atStart(dialogs, one), std::optional<QString>("/media/a/A/"));
    QVERIFY(dialogs.shown.empty());

    // The scripted answers are used in turn, one for each question: row 1, then a cancel, then 7,
    // which is outside the two rows.
    dialogs.discChoices = {1, std::nullopt, 7};
    QCOMPARE(DiscChoice::atStart(dialogs, two), std::optional<QString>("/media/a/B/"));
    QCOMPARE(dialogs.kinds(), QStringList{"chooseDisc"});
    // The folders are offered in the order they were found, so answer 1 means the second.
    QCOMPARE(dialogs.lastText(), QStringLiteral("/media/a/A/\n/media/a/B/"));
    // Cancel, or an answer that is no row, opens none.
    QCOMPARE(DiscChoice::atStart(dialogs, two), std::nullopt);
    QCOMPARE(DiscChoice::atStart(dialogs, two), std::nullopt);

    // The real list: one row a disc, the first chosen.
    DiscChoice list(two);
    // Read before anything is clicked, so accepting at once opens the first disc.
    QCOMPARE(list.chosen(), 0);
    auto *rows = list.findChild<QTreeWidget *>("discList");
    QVERIFY(rows);
    QCOMPARE(rows->topLevelItemCount(), 2);
    QCOMPARE(rows->topLevelItem(1)->text(0), QStringLiteral("B"));
    QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("/media/a/B/"));
    QCOMPARE(rows->topLevelItem(1)->text(2), QStringLiteral("2 FEB"));
}

namespace {

// The window on a first disc (AIP with autorun.inf), and a second disc that
// holds only a supplement.
struct TwoDiscs : WindowOnDisc {
    TestDiscBuilder second;
    QTemporaryDir notADisc;

    // Both discs are written before the window is built, which reads the first one at that point.
    void open()
    {
        disc.file("autorun.inf", "[Release]\nDate=FIRST\n");
        QVERIFY(disc.catalogue("aip", {docRow(1, std::nullopt, "AIP row", "A", QStringLiteral("a.pdf"))}));
        second.file("autorun.inf", "[Release]\nDate=SECOND\n");
        QVERIFY(second.catalogue("sup", {docRow(7, std::nullopt, "Supplement row", "S", QStringLiteral("s.pdf"))}));
        // One plain file, so the folder is not empty but has neither autorun.inf nor a catalogue.
        QFile(notADisc.path() + "/notes.txt").open(QIODevice::WriteOnly);
        TfrmAIP::Environment env = environment();
        // Points the window at a folder of the test's own, where lastDisc() then reads what the
        // window stored.
        env.configFolder = userFolder.path();
        build(env).resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Reads the file with a new finder, so the answer comes from what was stored and not from the
    // window's memory. No source for a mount table is given, as lastDisc() is all that is asked of
    // it.
    QString lastDisc() const { return DiscFinder(nullptr, userFolder.path()).lastDisc(); }
    // Lists the selectors the user can see, which shows which sets the window found on the disc.
    QStringList visibleSelectors() const
    {
        QStringList names;
        for (QAction *a : actions().selectorActions()) {
            if (a->isVisible())
                names << a->objectName();
        }
        return names;
    }
};

} // namespace

void TestDiscFinder::openDiscSwitchesDiscs()
{
    TwoDiscs f;
    f.open();
    const QObject *w = f.window.get();
    QVERIFY(f.window->windowTitle().endsWith(" - FIRST"));
    // A set is opened on the first disc so that the switch has something to clear: a checked
    // selector, a filled tree and a hidden start picture.
    f.actions().actDocSelAIP->trigger();
    QVERIFY(waitForSet(w));
    QCOMPARE(treeModel(w, "TreeListBrowse")->rowCount(), 1);
    QVERIFY(part<QWidget>(w, "pStartImageLeft")->isHidden());

    f.dialogs.discFolders = {f.second.root()};
    f.actions().actOpenDisc->trigger();
    // One dialog and no message: a switch that works asks for the folder and nothing more.
    QCOMPARE(f.dialogs.kinds(), QStringList{"discFolder"});
    // The folder dialog starts at the disc shown.
    QCOMPARE(f.dialogs.lastText(), f.disc.root());
    // A fresh start on the second disc: its sets, its date, nothing chosen.
    QCOMPARE(textProperty(w, "ProgramFolder"), f.second.root());
    QVERIFY2(f.window->windowTitle().endsWith(" - SECOND"), qPrintable(f.window->windowTitle()));
    // The second disc holds no AIP, so that selector must disappear as the supplement's appears.
    QCOMPARE(f.visibleSelectors(), QStringList{"actDocSelSUP"});
    QCOMPARE(textProperty(w, "CurrentSet"), QString());
    QVERIFY(!f.actions().actDocSelAIP->isChecked());
    QVERIFY(!part<QWidget>(w, "pStartImageLeft")->isHidden());
    QVERIFY(part<QWidget>(w, "TreeListBrowse")->isHidden());
    QVERIFY(!part<QWidget>(w, "pStartImageRight")->isHidden());
    QVERIFY(!f.actions().actSearchPane->isEnabled());
    // cleanPath() drops a slash at the end, which matches the form in which the last disc is
    // stored.
    QCOMPARE(f.lastDisc(), QDir::cleanPath(f.second.root()));

    // Its set opens from its own catalogue.
    f.actions().actDocSelSUP->trigger();
    QVERIFY(waitForSet(w));
    // The set is named after its folder on the disc.
    QCOMPARE(textProperty(w, "CurrentSet"), QStringLiteral("sup"));
    QCOMPARE(treeModel(w, "TreeListBrowse")->rowCount(), 1);
    QCOMPARE(treeModel(w, "TreeListBrowse")->index(0, 0).data().toString(), QStringLiteral("Supplement row"));
    // The list of dialogs is unchanged, so opening the set brought up no error.
    QCOMPARE(f.dialogs.kinds(), QStringList{"discFolder"});
}

void TestDiscFinder::openDiscRefusesAFolderThatIsNoDisc()
{
    TwoDiscs f;
    f.open();
    const QObject *w = f.window.get();
    const QString title = f.window->windowTitle();

    // Cancelled: nothing happens.
    f.actions().actOpenDisc->trigger();
    // No folder was scripted, which the dialogs answer as a cancel.
    QCOMPARE(f.dialogs.kinds(), QStringList{"discFolder"});

    f.dialogs.discFolders = {f.notADisc.path()};
    f.actions().actOpenDisc->trigger();
    // The list grows over the whole test: the cancelled dialog, the second one, then the error.
    QCOMPARE(f.dialogs.kinds(), (QStringList{"discFolder", "discFolder", "error"}));
    QCOMPARE(f.dialogs.lastText(), DiscChoice::NotADiscMessage.arg(f.notADisc.path()));
    // The refused folder is checked before anything changes, so folder, title and selectors still
    // belong to the first disc.
    QCOMPARE(textProperty(w, "ProgramFolder"), f.disc.root());
    QCOMPARE(f.window->windowTitle(), title);
    QCOMPARE(f.visibleSelectors(), QStringList{"actDocSelAIP"});
    // Neither the refused folder nor the disc the window was started on is stored; a successful
    // Open Disc is what writes it.
    QCOMPARE(f.lastDisc(), QString());
}

void TestDiscFinder::openDiscIsInTheSkyrellMenuWithCtrlO()
{
    TwoDiscs f;
    f.open();
    QAction *open = f.actions().actOpenDisc;
    QCOMPARE(open->text(), QStringLiteral("&Open Disc\u2026"));
    QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // In the design's "&Skyrell" drop-down, just above "E&xit".
    const std::vector<ActionBarItem *> entries = f.actions().layout()->itemsFor("actOpenDisc");
    // One entry in the whole layout, so front() below is the only place the command has.
    QCOMPARE(entries.size(), size_t(1));
    QCOMPARE(entries.front()->parent->caption, QStringLiteral("&Skyrell"));
    QCOMPARE(entries.front()->parent->item(entries.front()->row() + 1)->action, QStringLiteral("actExit"));
    // Sent to the window as a key press, which shows that the shortcut really reaches the command
    // and not just that it is set.
    QTest::keyClick(f.window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.dialogs.kinds(), QStringList{"discFolder"});
}

void TestDiscFinder::olderLayoutFileGainsOpenDisc()
{
    // A layout the user made (the website command moved to the end of
    // "&Skyrell"), stored once by a version that knew no "&Open Disc…" and
    // once by one that did, after the user removed it.
    QTemporaryDir folder;
    ActionManager made;
    ActionBarLayout &layout = *made.layout();
    const std::vector<ActionBarItem *> openDisc = layout.itemsFor("actOpenDisc");
    QCOMPARE(openDisc.size(), size_t(1));
    // The parent is taken before the entry is removed, as the entry must not be used afterwards.
    ActionBarItem *skyrell = openDisc.front()->parent;
    layout.remove(openDisc.front());
    // The position count() is the end of the menu, behind Exit. It marks the layout as the user's
    // own, so the test can tell whether loading keeps it.
    layout.move(layout.itemsFor("actBrowseWebsite").front(), skyrell, skyrell->count());
    const QByteArray current = LayoutFile::serialize(layout, "x", "ImageList1");
    QByteArray older = current;
    // Just the version number differs between the two texts, so any difference after loading comes
    // from how the loader treats the version.
    older.replace("\"version\":" + QByteArray::number(LayoutFile::Version), "\"version\":1");
    // Fails if the text to replace was not found, for instance after the file format changed; both
    // loads would then be the same case.
    QVERIFY(older != current);

    // Both layouts go through the same path, so the file is emptied before writing. A load error
    // is printed and the manager returned anyway, and the comparisons that follow then fail.
    const auto load = [&folder](const QByteArray &data) {
        const QString path = folder.path() + "/SkyrellConf.cfg";
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(data);
        file.close();
        auto manager = std::make_unique<ActionManager>();
        QString error;
        if (!manager->loadLayout(path, &error))
            qWarning() << error;
        return manager;
    };
    // Finds the menu through Exit, which both layouts still contain, while the Open Disc entry may
    // be absent.
    const auto skyrellActions = [](const ActionManager &m) {
        QStringList names;
        const ActionBarItem *menu = m.layout()->itemsFor("actExit").front()->parent;
        for (int i = 0; i < menu->count(); ++i)
            names << (menu->item(i)->isSeparator() ? QStringLiteral("-") : menu->item(i)->action);
        return names;
    };
    // The new command goes in just above Exit, wherever the user has put the rest: the website
    // command stays last.
    const auto fromOlder = load(older);
    QCOMPARE(skyrellActions(*fromOlder),
             (QStringList{"", "actBrowsePane", "actSearchPane", "actShowChanges", "-", "actOpenDisc", "actExit",
                          "actBrowseWebsite"}));
    // It shows at once in the adaptive drop-down.
    QVERIFY(fromOlder->layout()->isRecent(fromOlder->layout()->itemsFor("actOpenDisc").front()));
    // At the current version a missing command means the user removed it, so it is not put back.
    const auto fromCurrent = load(current);
    QCOMPARE(skyrellActions(*fromCurrent),
             (QStringList{"", "actBrowsePane", "actSearchPane", "actShowChanges", "-", "actExit", "actBrowseWebsite"}));
}

QTEST_MAIN(TestDiscFinder)
#include "tst_disc_finder.moc"
