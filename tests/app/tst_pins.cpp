/*
 * Tests how documents are pinned, kept between runs and found again after the catalogue changes.
 * The first tests drive the pin list and its matching on plain data; others work on the command
 * layout and its menus, and the rest go through a real window over a made-up disc with a fake
 * document view. In the window tests the disc's catalogues come first, then the window is opened,
 * a set is chosen and a document shown, because pinning needs a shown document. Closing and
 * reopening the window over the same data folder stands for a new run.
 */
#include "app/PinList.h"
#include "app/PinnedDocuments.h"
#include "app/TfrmAIP.h"
#include "catalogue/CatalogueRows.h"
#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/ActionMenu.h"
#include "commands/LayoutFile.h"
#include "commands/MenuBarView.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "support/TestWindowEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell;
using namespace testsupport;

namespace {

// The title is derived from the file name, so a test can tell from the title which of two pins of
// one document was kept.
Pin pinOf(const QString &set, qint32 id, const QString &file, int page = 1)
{
    return Pin{set, id, file, QStringLiteral("Title of ") + file, page};
}

// Flattens the list to "file@page" strings, so one comparison checks order, spelling of the file
// name and page together.
QStringList filesOf(const PinList &list)
{
    QStringList files;
    for (const Pin &pin : list.pins())
        files << pin.pdfFileName + QLatin1Char('@') + QString::number(pin.page);
    return files;
}

// A QVERIFY that fails here marks the running test as failed but returns from this helper only;
// the caller goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// A file that is missing or cannot be opened reads as an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two sets; the AIC set's second release renames one file, renumbers another and withdraws a third.
QList<CatalogueRow> aipRows()
{
    return {docRow(1, std::nullopt, "GEN", "GEN"), docRow(2, 1, "GEN 1.1 Authority", "Authority", QStringLiteral("GEN_1_1.pdf"))};
}
QList<CatalogueRow> aicRows()
{
    return {docRow(10, std::nullopt, "AIC 2026", "2026"), docRow(11, 10, "AIC 01/26 Icing", "Icing", QStringLiteral("AIC_01.pdf")),
            docRow(12, 10, "AIC 02/26 Drones", "Drones", QStringLiteral("AIC_02.pdf")),
            docRow(13, 10, "AIC 03/26 Lasers", "Lasers", QStringLiteral("AIC_03.pdf"))};
}
QList<CatalogueRow> aicNextRelease()
{
    return {docRow(10, std::nullopt, "AIC 2026", "2026"),
            // Same ID, new file; new ID, same file; ID 13 and its file gone.
            docRow(11, 10, "AIC 01/26 Icing (rev)", "Icing", QStringLiteral("AIC_01_REV.pdf")),
            docRow(22, 10, "AIC 02/26 Drones", "Drones", QStringLiteral("AIC_02.pdf"))};
}

// The data folder belongs to the fixture and not to the window, so it outlasts close() and a
// second open() finds the pins the first window stored.
struct PinWindow : WindowOnDisc {
    QTemporaryDir dataFolder;

    // Writes the PDF files of both AIC releases whichever rows are passed. A test that wants a
    // file gone has to remove it itself.
    void makeDisc(const QList<CatalogueRow> &aic)
    {
        QVERIFY(disc.catalogue("aip", aipRows()));
        QVERIFY(disc.catalogue("aic", aic));
        for (const char *f : {"aip/pdf/GEN_1_1.pdf", "aic/pdf/AIC_01.pdf", "aic/pdf/AIC_01_REV.pdf",
                                 "aic/pdf/AIC_02.pdf", "aic/pdf/AIC_03.pdf"})
            disc.file(f);
    }
    void open()
    {
        TfrmAIP::Environment env = environment();
        // Must be set before the window is built, so that this run keeps its pins in the fixture's
        // folder.
        env.dataFolder = dataFolder.path();
        build(env).resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void close() { window.reset(); }
    FakeDocumentView *view() const { return views.last; }
    // Waits for the set to be open, since show() looks its document up in the browse tree of the
    // chosen set.
    void choose(const char *selector)
    {
        action(window.get(), selector)->trigger();
        QVERIFY(waitForSet(window.get()));
    }
    // The rows the "&Pinned" drop-down shows for its list, as it opens.
    QStringList pinnedRows()
    {
        ActionMenu *menu = menuBarView()->menu(QStringLiteral("&Pinned"));
        // A missing menu gives a row that no expected list contains, so the comparison fails with
        // a readable text instead of the test crashing.
        if (!menu)
            return {QStringLiteral("no drop-down")};
        emit menu->aboutToShow();
        QStringList rows;
        for (QAction *a : menu->actions()) {
            // The name "pin" separates the listed pins from the commands and the separator in the
            // same drop-down.
            if (a->isVisible() && a->objectName() == QLatin1String("pin"))
                rows << a->text();
        }
        return rows;
    }
    // Opens the drop-down afresh on each call, so the action returned belongs to the pins as they
    // are now. An index past the last pin gives a null pointer, and hidden rows count here, unlike
    // in pinnedRows().
    QAction *pinRow(int index)
    {
        ActionMenu *menu = menuBarView()->menu(QStringLiteral("&Pinned"));
        emit menu->aboutToShow();
        QList<QAction *> rows;
        for (QAction *a : menu->actions()) {
            if (a->objectName() == QLatin1String("pin"))
                rows << a;
        }
        return rows.value(index);
    }
    // Shows a document from the browse tree, as a double-click does.
    void show(qint32 id)
    {
        CatalogueTreeView *browse = tree(window.get(), "TreeListBrowse");
        QVERIFY(browse->focusId(id));
        QSignalSpy shown(documentShower(window.get()), SIGNAL(shown(QString)));
        // Activation acts on the tree's current index, which focusId() has to have set first.
        emit browse->rowActivated(browse->currentIndex());
        // The spy's wait() counts only signals that arrive while it waits, so this relies on the
        // document being shown after the activation has returned.
        QVERIFY(shown.wait(10'000));
    }
};

} // namespace

class TestPins : public QObject {
    Q_OBJECT

private slots:
    void listKeepsOrderAndPersists();
    void listIsBounded();
    void damagedFileIsIgnoredAndKept_data();
    void damagedFileIsIgnoredAndKept();
    void matchesByIdThenFileName_data();
    void matchesByIdThenFileName();
    void pinnedIsADropDownOfTheBars();
    void olderLayoutGainsPinned();
    void pinRestartAndChooseSwitchesSet();
    void aLinkElsewhereIsNotPinnedAsTheDocumentBefore();
    void newReleaseMatchesAndWithdraws();
};

void TestPins::listKeepsOrderAndPersists()
{
    QTemporaryDir folder;
    PinList list(folder.path());
    // The folder is still empty: having no file yet counts as a successful load of no pins.
    QVERIFY(list.load());
    QVERIFY(list.pin(pinOf("aip", 2, "B.pdf")));
    QVERIFY(list.pin(pinOf("aic", 1, "A.pdf", 3)));
    QVERIFY(list.pin(pinOf("aip", 5, "C.pdf")));
    // Pinned again: its place stays, its page is the new one.
    QVERIFY(list.pin(pinOf("aip", 2, "b.PDF", 7)));
    // The second pinning of ID 2 replaced the file name along with the page: "B.pdf" at page 1
    // became "b.PDF" at page 7, still in first place.
    QCOMPARE(filesOf(list), (QStringList{"b.PDF@7", "A.pdf@3", "C.pdf@1"}));
    // Removal goes by position: index 1 is A.pdf, which leaves b.PDF and C.pdf to be saved.
    list.remove(1);
    QVERIFY(list.save());
    // A save must leave no temporary file beside the real one.
    QVERIFY(!QFileInfo::exists(list.path() + ".tmp"));

    // A second list over the same folder has nothing but the saved file to go by.
    PinList read(folder.path());
    QVERIFY(read.load());
    QCOMPARE(filesOf(read), (QStringList{"b.PDF@7", "C.pdf@1"}));
    QCOMPARE(read.pins().front().title, QStringLiteral("Title of b.PDF"));
    QCOMPARE(read.pins().front().set, QStringLiteral("aip"));
}

void TestPins::listIsBounded()
{
    // Built without a folder, as this test neither loads nor saves.
    PinList list;
    for (int i = 0; i < PinList::MaxPins; ++i)
        QVERIFY(list.pin(pinOf("aip", i, QString::number(i) + ".pdf")));
    // A new pin is refused when the list is full. ID 1000 must stay outside the IDs used by the
    // loop, or this would not be a new pin.
    QVERIFY(!list.pin(pinOf("aip", 1000, "over.pdf")));
    // One pinned already still takes a new page.
    QVERIFY(list.pin(pinOf("aip", 0, "0.pdf", 9)));
    // Repinning ID 0 replaced its entry, so the count is still exactly the limit.
    QCOMPARE(list.count(), PinList::MaxPins);
}

// Each row is unusable for one reason, so that a single missing check in loading shows up as one
// failing row.
void TestPins::damagedFileIsIgnoredAndKept_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"format\":\"SkyrellPins\",\"pins\":[");
    // Well-formed and with a usable pin inside: only the format name rules it out. Without that
    // check AIC_01.pdf would appear among the pins.
    QTest::newRow("another format")
        << QByteArray("{\"format\":\"SkyrellConf\",\"pins\":[{\"set\":\"aic\",\"id\":11,\"pdfFileName\":\"AIC_01.pdf\"}]}");
    QTest::newRow("pins not a list") << QByteArray("{\"format\":\"SkyrellPins\",\"pins\":{}}");
    // Trailing spaces are valid JSON, so the text would parse as an empty list; only its size,
    // MaxFileSize plus the length of the text, rules it out.
    QTest::newRow("too large") << QByteArray("{\"format\":\"SkyrellPins\",\"pins\":[]}")
                                      + QByteArray(PinList::MaxFileSize, ' ');
}

void TestPins::damagedFileIsIgnoredAndKept()
{
    QFETCH(QByteArray, content);
    PinWindow f;
    f.makeDisc(aicRows());
    writeFile(f.dataFolder.path() + "/pins.json", content);
    f.open();
    // A damaged file must not stop the start with a dialog; the window simply opens with no pins.
    QVERIFY(f.dialogs.shown.empty());
    QCOMPARE(f.pinnedRows(), QStringList());
    // Looking is no reason to write; pinning is, and then the file is whole again.
    QCOMPARE(readFile(f.dataFolder.path() + "/pins.json"), content);
    f.choose("actDocSelAIC");
    f.show(12);
    f.actions().actPinDocument->trigger();
    // Reads the file back independently of the window, which is still open: pinning alone has
    // written it, without waiting for the close.
    PinList read(f.dataFolder.path());
    QVERIFY(read.load());
    QCOMPARE(filesOf(read), QStringList{"AIC_02.pdf@1"});
}

// The column "row" is the expected index into the rows of the next release, or -1 when nothing
// matches.
void TestPins::matchesByIdThenFileName_data()
{
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    // Rows: 0 id 10 (no file), 1 id 11 AIC_01_REV.pdf, 2 id 22 AIC_02.pdf.
    QTest::newRow("same ID, renamed file") << 11 << "AIC_01.pdf" << 1;
    QTest::newRow("new ID, same file") << 12 << "AIC_02.pdf" << 2;
    QTest::newRow("file in another letter case") << 12 << "aic_02.PDF" << 2;
    // The two keys disagree here: ID 22 is row 2 while the file belongs to row 1. The result 2
    // shows that the file name is tried only after the ID.
    QTest::newRow("the ID wins over the file") << 22 << "AIC_01_REV.pdf" << 2;
    // Row 0 has ID 10 but no file to show, so it does not count as a match and the search goes on
    // by file name to row 2.
    QTest::newRow("ID of a row without a file") << 10 << "AIC_02.pdf" << 2;
    QTest::newRow("withdrawn") << 13 << "AIC_03.pdf" << -1;
}

void TestPins::matchesByIdThenFileName()
{
    QFETCH(qint32, id);
    QFETCH(QString, file);
    QFETCH(int, row);
    const QList<CatalogueRow> rows = aicNextRelease();
    const OwnedDocumentRows source({rows.begin(), rows.end()});
    QCOMPARE(PinList::match(pinOf("aic", id, file), source), row);
}

// Follows the drop-down through its default place, its rows in normal and customising mode, and a
// move that is stored and loaded again.
void TestPins::pinnedIsADropDownOfTheBars()
{
    ActionManager manager;
    // Like any entry: movable, removable, customisable; its list row shows the pins in its place.
    const std::vector<ActionBarItem *> list = manager.layout()->itemsFor("actPinnedDocuments");
    QCOMPARE(list.size(), size_t(1));
    // The layout entry for the list is a child of the drop-down, so its parent is the "&Pinned"
    // item that the rest of the test handles.
    ActionBarItem *pinned = list.front()->parent;
    QCOMPARE(pinned->caption, QStringLiteral("&Pinned"));
    QCOMPARE(pinned->changesAllowed, ActionBarItem::AllChanges);
    QCOMPARE(manager.actPinDocument->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

    QAction first(QStringLiteral("first")), second(QStringLiteral("second"));
    // The callback holds references to the two local actions and runs when the menu is about to
    // show, so it must not be called after they are gone.
    static_cast<Action *>(manager.actPinnedDocuments)->setListedActions([&] { return QList<QAction *>{&first, &second}; });
    ActionMenu menu(&manager, pinned, nullptr, nullptr);
    // Opens the menu and returns its visible rows, with "-" for a separator. Text after a tab is
    // cut off, as that is where a menu row carries its shortcut.
    const auto shown = [&menu] {
        emit menu.aboutToShow();
        QStringList texts;
        for (QAction *a : menu.actions()) {
            if (a->isVisible())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text().section(QLatin1Char('\t'), 0, 0));
        }
        return texts;
    };
    // Never used, the list shows still: what is pinned is what the user keeps at hand.
    QCOMPARE(shown(), (QStringList{"&Pin Document", "&Remove Pin", "-", "first", "second"}));
    // While customising, the single list entry stands in for the pins, so that the user can move
    // or remove it as one item.
    manager.setCustomizing(true);
    QCOMPARE(shown(), (QStringList{"&Pin Document", "&Remove Pin", "-", "Pinned Documents"}));
    manager.setCustomizing(false);

    // Moved into "&Tools" and stored, it stays there.
    ActionBarItem *tools = manager.layout()->bar("MainMenuBar")->root->item(3);
    QCOMPARE(tools->caption, QStringLiteral("&Tools"));
    QVERIFY(manager.layout()->move(pinned, tools, 0));
    QTemporaryDir folder;
    const QString path = folder.path() + "/SkyrellConf.cfg";
    writeFile(path, LayoutFile::serialize(*manager.layout(), path, "ImageList1"));
    // A fresh manager starts from the default layout, so finding the drop-down under "&Tools"
    // proves the place came from the file.
    ActionManager next;
    QString error;
    QVERIFY2(next.loadLayout(path, &error), qPrintable(error));
    // Two steps up: from the list entry to "&Pinned", and from there to the menu that holds it.
    QCOMPARE(next.layout()->itemsFor("actPinnedDocuments").front()->parent->parent->caption, QStringLiteral("&Tools"));
}

// Loads the same layout, without the drop-down, under two version numbers. The version alone
// decides whether its absence means "not known yet" or "removed by the user".
void TestPins::olderLayoutGainsPinned()
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/SkyrellConf.cfg";
    ActionManager made;
    ActionBarLayout &layout = *made.layout();
    layout.remove(layout.itemsFor("actPinnedDocuments").front()->parent);
    const QByteArray current = LayoutFile::serialize(layout, path, "ImageList1");
    QByteArray older = current;
    older.replace("\"version\":" + QByteArray::number(LayoutFile::Version), "\"version\":2");
    // Guards the textual replacement: if the version were written differently, or were 2 already,
    // both inputs would be equal and the test would compare nothing.
    QVERIFY(older != current);
    const auto menuBar = [&path](const QByteArray &data) {
        writeFile(path, data);
        ActionManager manager;
        QString error;
        // A failed load returns its message as the only entry, so the comparison prints the
        // reason.
        if (!manager.loadLayout(path, &error))
            return QStringList{error};
        QStringList captions;
        for (const auto &entry : manager.layout()->bar("MainMenuBar")->root->items)
            captions << entry->caption;
        // Adds a marker when the gained command exists but is not counted as recent. The expected
        // lists lack the marker, so a drop-down that joins with its command held back fails the
        // test.
        if (const auto list = manager.layout()->itemsFor("actPinDocument"); !list.empty() && !manager.layout()->isRecent(list.front()))
            captions << QStringLiteral("(not shown at once)");
        return captions;
    };
    // Written before pins existed: the drop-down joins where the design has it.
    QCOMPARE(menuBar(older), (QStringList{"&Skyrell", "&AIP Info", "&Pinned", "&Tools", "&Help"}));
    // Written since, without it: the user removed it, and it stays removed.
    QCOMPARE(menuBar(current), (QStringList{"&Skyrell", "&AIP Info", "&Tools", "&Help"}));
}

void TestPins::pinRestartAndChooseSwitchesSet()
{
    PinWindow f;
    f.makeDisc(aicRows());
    f.open();
    QAction *pinAction = f.actions().actPinDocument;
    QAction *removeAction = f.actions().actRemovePin;
    // Nothing shows: nothing to pin. The view's toolbar carries the command.
    QVERIFY(!pinAction->isEnabled() && !removeAction->isEnabled());
    QVERIFY(f.view()->toolBarActions.contains(pinAction));

    f.choose("actDocSelAIC");
    f.show(12);
    // Turned before pinning, so the pin has a page other than 1 to bring back after the restart.
    f.view()->showPage(4);
    QVERIFY(pinAction->isEnabled() && !removeAction->isEnabled());
    // Goes through the keyboard to check that the shortcut works in the window, not just that the
    // action has one.
    QTest::keyClick(f.window.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(removeAction->isEnabled());
    // Removal follows the document shown, not the list: one pin exists, but AIC 01 is not pinned,
    // so the command is disabled again.
    f.show(11);
    QVERIFY(!removeAction->isEnabled());
    pinAction->trigger();
    f.choose("actDocSelAIP");
    f.show(2);
    pinAction->trigger();
    // Rows stand in the order of pinning, each with its set in front, whichever set is open.
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 02/26 Drones", "AIC: AIC 01/26 Icing", "AIP: GEN 1.1 Authority"}));
    // Removes the pin of the document now shown, GEN 1.1, and leaves the two of the other set.
    removeAction->trigger();
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 02/26 Drones", "AIC: AIC 01/26 Icing"}));
    QVERIFY(f.dialogs.shown.empty());

    // A new run: the pins are there; choosing one opens its set, then the document at its page.
    f.close();
    f.open();
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 02/26 Drones", "AIC: AIC 01/26 Icing"}));
    // The spy must be made on the reopened window, since the former one and its objects are gone.
    // It serves both choices below, as each wait() counts only new signals.
    QSignalSpy shown(documentShower(f.window.get()), SIGNAL(shown(QString)));
    f.pinRow(0)->trigger();
    // The longer limit allows for reading the set before the document can be shown.
    QVERIFY(shown.wait(20'000));
    QCOMPARE(textProperty(f.window.get(), "CurrentSet"), QStringLiteral("aic"));
    QVERIFY(action(f.window.get(), "actDocSelAIC")->isChecked());
    QVERIFY(f.view()->loaded.last().endsWith("aic/pdf/AIC_02.pdf"));
    QCOMPARE(f.view()->shownPage, 4);
    // The browse tree has to follow as well, so that its current row agrees with the document
    // shown.
    QCOMPARE(tree(f.window.get(), "TreeListBrowse")->currentIndex().data(CatalogueTreeModel::IdRole).toInt(), 12);
    // Within the open set it shows at once.
    f.pinRow(1)->trigger();
    QVERIFY(shown.wait(10'000));
    QVERIFY(f.view()->loaded.last().endsWith("aic/pdf/AIC_01.pdf"));
    // AIC 01 was pinned without turning a page, so it opens at page 1 and not at the 4 left from
    // the pin before.
    QCOMPARE(f.view()->shownPage, 1);
    QVERIFY(f.dialogs.shown.empty());
}

// A link in the document shown leads the view to another: the window did not
// choose it, so it cannot pin it under the name of the one before; Back to
// that one makes it pinnable again, and so does Back past another document
// to one the window showed in the tab.
void TestPins::aLinkElsewhereIsNotPinnedAsTheDocumentBefore()
{
    PinWindow f;
    f.makeDisc(aicRows());
    f.open();
    QAction *pinAction = f.actions().actPinDocument;
    f.choose("actDocSelAIC");
    f.show(12);
    const QString shown = f.view()->loaded.last();
    QVERIFY(pinAction->isEnabled());
    f.view()->follow(f.disc.root() + "aip/pdf/GEN_1_1.pdf");
    QVERIFY(!pinAction->isEnabled());
    // The rows below stay empty, so triggering the disabled command has pinned nothing.
    pinAction->trigger();
    QCOMPARE(f.pinnedRows(), QStringList());
    f.view()->follow(shown);
    QVERIFY(pinAction->isEnabled());
    pinAction->trigger();
    QCOMPARE(f.pinnedRows(), QStringList{"AIC: AIC 02/26 Drones"});

    f.show(13);
    const QString lasers = f.view()->loaded.last();
    // The origin is what the view was given along with the path; handing both back later imitates
    // Back to that load.
    const skyrell::DocumentOrigin lasersOrigin = f.view()->origins.last();
    f.show(11);
    // The window's latest choice is AIC 01, but the view is back on AIC 03. The pin must come from
    // the origin: going by the latest choice would add Icing instead of Lasers.
    f.view()->follow(lasers, lasersOrigin);
    QVERIFY(pinAction->isEnabled());
    pinAction->trigger();
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 02/26 Drones", "AIC: AIC 03/26 Lasers"}));
}

void TestPins::newReleaseMatchesAndWithdraws()
{
    PinWindow f;
    f.makeDisc(aicRows());
    f.open();
    f.choose("actDocSelAIC");
    for (qint32 id : {11, 12, 13}) {
        f.show(id);
        f.actions().actPinDocument->trigger();
    }
    // The window goes before the catalogue is rewritten, so that the new release is met only by
    // the next run.
    f.close();

    // The next release: AIC 01 renamed, AIC 02 renumbered, AIC 03 withdrawn.
    QVERIFY(f.disc.catalogue("aic", aicNextRelease()));
    // AIC_01.pdf stays on the disc although the new catalogue no longer names it. Opening
    // AIC_01_REV.pdf below therefore shows that the row matched by ID decides, not the stored file
    // name.
    QFile::remove(f.disc.root() + "aic/pdf/AIC_03.pdf");
    f.open();
    // Not known before the set is read.
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 01/26 Icing", "AIC: AIC 02/26 Drones", "AIC: AIC 03/26 Lasers"}));
    f.choose("actDocSelAIC");
    // Once the set is read, the pin without a matching row gets the mark. The first one keeps the
    // title stored when it was pinned, without the "(rev)" of the new catalogue.
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 01/26 Icing", "AIC: AIC 02/26 Drones",
                                          "AIC: AIC 03/26 Lasers" + PinnedDocuments::WithdrawnMark}));
    QSignalSpy shown(documentShower(f.window.get()), SIGNAL(shown(QString)));
    f.pinRow(0)->trigger();
    QVERIFY(shown.wait(10'000));
    QVERIFY(f.view()->loaded.last().endsWith("aic/pdf/AIC_01_REV.pdf"));
    f.pinRow(1)->trigger();
    QVERIFY(shown.wait(10'000));
    QVERIFY(f.view()->loaded.last().endsWith("aic/pdf/AIC_02.pdf"));

    // The withdrawn one offers its removal: No keeps it, Yes removes it.
    f.dialogs.answers = {false, true};
    // Uses the first answer, No: one confirmation has been asked and the three rows remain.
    f.pinRow(2)->trigger();
    QCOMPARE(f.dialogs.kinds(), QStringList{"confirm"});
    QCOMPARE(f.pinnedRows().size(), 3);
    f.pinRow(2)->trigger();
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 01/26 Icing", "AIC: AIC 02/26 Drones"}));
    // Only the two documents that matched were loaded in this window; choosing the withdrawn pin
    // loaded nothing either time.
    QCOMPARE(f.view()->loaded.size(), 2);

    // A disc without the set: its pins are withdrawn before anything is read.
    f.close();
    // Taking away the set's catalogue is enough for its pins to count as withdrawn; its PDF files
    // are still on the disc.
    QVERIFY(QFile::remove(f.disc.root() + "aic/data.mdb"));
    f.open();
    QCOMPARE(f.pinnedRows(), (QStringList{"AIC: AIC 01/26 Icing" + PinnedDocuments::WithdrawnMark,
                                          "AIC: AIC 02/26 Drones" + PinnedDocuments::WithdrawnMark}));
}

// The moc file has to be included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestPins)
#include "tst_pins.moc"
