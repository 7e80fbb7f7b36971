/*
 * Opens the real main window on the demo disc, hands it a hand-built list of release changes, and
 * checks what the browse tree, the changes list, the document view and the pinned documents then
 * show. ChangesWindow holds the steps the tests share; its open() has to run first, because
 * fiveChanges() looks its ids up in the opened catalogue. Most tests give the value straight to
 * ChangesNavigator::setChanges(), while the pin test sends it through the watch's signal. state()
 * turns what the changes can touch into strings, so two moments of the window can be compared in
 * one check.
 */
#include "app/ChangesNavigator.h"
#include "app/PinnedDocuments.h"
#include "catalogue/release/ReleaseChanges.h"
#include "navigation/ChangesList.h"
#include "navigation/ReleaseChangeWatch.h"
#include "navigation/core/ChangeMarks.h"
#include "resources/Colors.h"
#include "support/TestWindowEnvironment.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace skyrell;
using namespace skyrell::release;
using namespace testsupport;

namespace {

// The macro must expand to a quoted literal, since QStringLiteral accepts nothing else. init()
// skips the tests when this folder holds no AIP catalogue.
const QString DemoDisc = QStringLiteral(SKYRELL_DEMO_DISC_DIR);
const QString Since = QStringLiteral("16 MAY 2024");

// idOf() compares whole titles, so these must match the demo catalogue letter for letter; a
// reworded title there gives id 0 here and an invalid row.
const QString ChangedTitle = QStringLiteral("GEN 0.4 Checklist of AIP pages");
const QString AddedTitle = QStringLiteral("GEN 1.1 Designated authorities");
const QString RetitledTitle = QStringLiteral("GEN 1.2 Entry, transit and departure of aircraft");
const QString MovedTitle = QStringLiteral("GEN 2.1 Measuring system, aircraft markings, holidays");
// Not looked up in the catalogue: its change and its pin carry the fixed id 9001 instead.
const QString WithdrawnTitle = QStringLiteral("GEN 1.8 Withdrawn regulations");

// The demo disc's AIP, opened in the real window with a fake document view.
struct ChangesWindow : WindowOnDisc {
    // The set is chosen after the window is exposed, so later isVisible() checks speak of a window
    // that is really on screen. The browse tree can be searched once this has returned.
    void open()
    {
        build(testWindowEnvironment(dialogs, DemoDisc + u'/')).resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        choose("actDocSelAIP");
    }
    // A set is read while the event loop runs, so the tree may be used only after the wait. A test
    // that wants to see the time in between triggers the selector itself, as
    // anotherSetShowsNoMarks() does.
    void choose(const char *selector)
    {
        action(window.get(), selector)->trigger();
        QVERIFY(waitForSet(window.get()));
    }
    ChangesNavigator *changes() const { return part<ChangesNavigator>(window.get(), "ChangesNavigator"); }
    CatalogueTreeModel *browse() const { return treeModel(window.get(), "TreeListBrowse"); }
    ChangesList *list() const { return part<ChangesList>(window.get(), "TreeListChanges"); }
    QAction *command() const { return action(window.get(), "actShowChanges"); }

    // Walks the nodes in storage order and gives the first one with exactly this title. An unknown
    // title gives 0, which the pin table also uses for "no id".
    qint32 idOf(const QString &title) const
    {
        const CatalogueTree &tree = browse()->tree();
        for (int node = 0; node < tree.size(); ++node) {
            if (tree.text(node, CatalogueTree::Column::Title) == title)
                return tree.id(node);
        }
        return 0;
    }
    // Looks the row up afresh at each call, so the index still fits after the tree was sorted or
    // another set was read.
    QModelIndex rowOf(const QString &title) const { return browse()->indexForId(idOf(title)); }

    // Added, withdrawn, retitled, moved and changed on page 2 and 3, in
    // catalogue order with the withdrawn one last, as a comparison gives them.
    static DocumentChange changeOf(ChangeKind kind, qint32 id, const QString &title, const QString &pdfFileName)
    {
        // Sets the fields that all kinds share. Pages, previous title and previous parent belong
        // to single kinds and are filled in by fiveChanges().
        DocumentChange change;
        change.kind = kind;
        change.id = id;
        change.title = title;
        change.pdfFileName = pdfFileName;
        return change;
    }
    // Needs the AIP set open, since four of the five ids come from the browse tree.
    ReleaseChanges fiveChanges() const
    {
        ReleaseChanges value{QStringLiteral("AIP"), QStringLiteral("19 FEB 2026"), Since, {}};
        DocumentChange changed =
            changeOf(ChangeKind::Changed, idOf(ChangedTitle), ChangedTitle, QStringLiteral("GEN_0_4.pdf"));
        changed.pages = {2, 3};
        DocumentChange added = changeOf(ChangeKind::Added, idOf(AddedTitle), AddedTitle, QStringLiteral("GEN_1_1.pdf"));
        DocumentChange retitled =
            changeOf(ChangeKind::Retitled, idOf(RetitledTitle), RetitledTitle, QStringLiteral("GEN_1_2.pdf"));
        retitled.previousTitle = QStringLiteral("GEN 1.2 Entry of aircraft");
        DocumentChange moved = changeOf(ChangeKind::Moved, idOf(MovedTitle), MovedTitle, QStringLiteral("GEN_2_1.pdf"));
        // The old parent is GEN 1, yet the note expected on GEN 1 counts 2 documents, the added
        // and the retitled one. A move therefore counts where the row stands now and not where it
        // was.
        moved.previousParent = idOf(QStringLiteral("GEN 1 National regulations and requirements"));
        DocumentChange withdrawn = changeOf(ChangeKind::Removed, 9001, WithdrawnTitle, QStringLiteral("GEN_1_8.pdf"));
        // The order matters: listEntries() is compared in this order, and chooseEntry() picks by
        // row, 0 being the changed document, 1 the added and 4 the withdrawn one.
        value.changes = {changed, added, retitled, moved, withdrawn};
        return value;
    }

    // Everything the changes could touch: each row's mark and note, the
    // command, which list the search pane shows, the view's changed pages.
    QStringList state() const
    {
        QStringList lines;
        const CatalogueTree &tree = browse()->tree();
        // Goes by tree order and writes the id into each line, so a mark that slipped to a
        // different row shows up as a difference.
        for (const int node : tree.preOrder()) {
            const QModelIndex row = browse()->indexForNode(node);
            lines << QStringLiteral("%1 %2 %3")
                         .arg(tree.id(node))
                         .arg(row.data(CatalogueTreeModel::ChangeRole).toInt())
                         .arg(row.data(Qt::ToolTipRole).toString());
        }
        lines << command()->text() + QString::number(command()->isEnabled());
        // isHidden() tells whether the widget itself was hidden, whatever its parents do. Which
        // list the pane has selected can thus be read even while the pane is not on screen.
        for (const char *name : {"pSearch", "TreeListSearch", "FullTextResults", "TreeListChanges"})
            lines << QString::fromLatin1(name) + QString::number(part<QWidget>(window.get(), name)->isHidden());
        lines << QStringLiteral("view %1").arg(views.last->changedPages.size());
        // With the dialogs included, a message box that popped up in between also makes two states
        // differ.
        lines << dialogs.kinds();
        return lines;
    }
    QStringList listEntries() const
    {
        QStringList entries;
        const QAbstractItemModel *model = list()->model();
        // The header text goes first, so the entry for list row n stands at position n + 1.
        entries << model->headerData(0, Qt::Horizontal).toString();
        for (int row = 0; row < model->rowCount(); ++row)
            entries << model->index(row, 0).data().toString() + QStringLiteral(" | ") + model->index(row, 1).data().toString();
        return entries;
    }
    // Goes the way a user does, with focus, current row and Return, so the list's key handling is
    // tested too. The current row must be set before the key, which acts on it.
    void chooseEntry(int row)
    {
        list()->setFocus();
        list()->setCurrentIndex(list()->model()->index(row, 0));
        QTest::keyClick(list(), Qt::Key_Return);
    }
};

} // namespace

// Each test builds its own ChangesWindow, so neither marks nor pins carry over from one test to
// the next.
class ChangesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void marksRowsAndTheirAncestors();
    void listShowsEveryChangeAndItsDocument();
    void emptyValueLeavesTheWindowAsItWas_data();
    void emptyValueLeavesTheWindowAsItWas();
    void anotherSetShowsNoMarks();
    void pinnedDocumentsCarryTheirMarks();
};

// Qt Test runs this before each test function and each data row, so without the disc the tests are
// reported as skipped and not as failed.
void ChangesTest::init()
{
    if (!QDir(DemoDisc).exists(QStringLiteral("aip/data.mdb")))
        QSKIP("the demo disc has not been built");
}

void ChangesTest::marksRowsAndTheirAncestors()
{
    ChangesWindow w;
    w.open();
    w.changes()->setChanges(w.fiveChanges());

    struct Expected {
        QString title;
        int marks;
        QString note;
    };
    // The counts on the ancestors add up like this: 1 below GEN 0, 2 below GEN 1 and 4 below the
    // whole part, which has the moved document as well. The withdrawn one has no row and is in
    // none of the counts.
    const QList<Expected> table = {
        {ChangedTitle, ChangeMarks::Changed, "Changed since 16 MAY 2024: pages 2, 3"},
        {AddedTitle, ChangeMarks::Added, "New since 16 MAY 2024"},
        {RetitledTitle, ChangeMarks::Retitled, "Retitled since 16 MAY 2024: was \u201cGEN 1.2 Entry of aircraft\u201d"},
        {MovedTitle, ChangeMarks::Moved, "Moved since 16 MAY 2024"},
        {"GEN 0 Preface and records", ChangeMarks::Below, "A document below changed since 16 MAY 2024"},
        {"GEN 1 National regulations and requirements", ChangeMarks::Below,
         "2 documents below changed since 16 MAY 2024"},
        {"GEN Part 1 \u2013 General", ChangeMarks::Below, "4 documents below changed since 16 MAY 2024"},
        {"GEN 0.1 Preface", ChangeMarks::None, ""},
        {"GEN 1.3 Entry, transit and departure of passengers and crew", ChangeMarks::None, ""},
    };
    CatalogueTreeView *tree = part<CatalogueTreeView>(w.window.get(), "TreeListBrowse");
    for (const Expected &row : table) {
        const QModelIndex index = w.rowOf(row.title);
        QVERIFY2(index.isValid(), qPrintable(row.title));
        QCOMPARE(index.data(CatalogueTreeModel::ChangeRole).toInt(), row.marks);
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), row.note);
        // The tree's tooltip tells it, whether or not the title fits.
        const QString tip = tree->toolTipFor(index);
        // The tip is compared with the escaped note because it is HTML. A row without a note may
        // still have a tip, so there the check is that it lacks the word "since", which all the
        // notes contain.
        QVERIFY2(row.note.isEmpty() ? !tip.contains(QStringLiteral("since")) : tip.contains(row.note.toHtmlEscaped()),
                 qPrintable(tip));
    }
    // Sorting by the other column keeps every mark on its row.
    w.browse()->sort(1, Qt::DescendingOrder);
    // The row is looked up again by its id, because sorting moved it. The ancestor checked next
    // shows that the summed marks survive the sort as well.
    QCOMPARE(w.rowOf(ChangedTitle).data(CatalogueTreeModel::ChangeRole).toInt(), int(ChangeMarks::Changed));
    QCOMPARE(w.rowOf("GEN Part 1 \u2013 General").data(CatalogueTreeModel::ChangeRole).toInt(), int(ChangeMarks::Below));
}

void ChangesTest::listShowsEveryChangeAndItsDocument()
{
    ChangesWindow w;
    w.open();
    // Before any changes are known the command is disabled; setChanges() enables it and puts the
    // date into its text.
    QVERIFY(!w.command()->isEnabled());
    w.changes()->setChanges(w.fiveChanges());
    QCOMPARE(w.command()->text(), QStringLiteral("&Changes since 16 MAY 2024"));
    QVERIFY(w.command()->isEnabled());

    w.command()->trigger();
    QVERIFY(part<QWidget>(w.window.get(), "pSearch")->isVisible());
    QVERIFY(w.list()->isVisible());
    QVERIFY(!part<QWidget>(w.window.get(), "TreeListSearch")->isVisible());
    QCOMPARE(w.listEntries(), (QStringList{
                                  "Changes since 16 MAY 2024",
                                  ChangedTitle + " | Changed: pages 2, 3",
                                  AddedTitle + " | New",
                                  RetitledTitle + " | Retitled: was \u201cGEN 1.2 Entry of aircraft\u201d",
                                  MovedTitle + " | Moved",
                                  WithdrawnTitle + " | Withdrawn: cannot be shown",
                              }));

    // A withdrawn document cannot be shown: its entry says so, and choosing it does nothing.
    QObject *shower = documentShower(w.window.get());
    // documentShower() is held as a plain QObject here, so the signals are named with the string
    // form, which is resolved at run time.
    QSignalSpy shown(shower, SIGNAL(shown(QString)));
    QSignalSpy failed(shower, SIGNAL(failed(QString, QString)));
    w.chooseEntry(4);
    QVERIFY(w.views.last->loaded.isEmpty());
    QCOMPARE(failed.size(), 0);
    QVERIFY(w.dialogs.shown.empty());

    // A changed one shows at its first changed page, its row focused in the browse tree.
    w.chooseEntry(0);
    // Loading ends in a later turn of the event loop, so the test waits for the signal before it
    // reads what the view recorded.
    QTRY_COMPARE(shown.size(), 1);
    const QString path = shown.first().first().toString();
    QVERIFY2(path.endsWith(QStringLiteral("/aip/pdf/GEN_0_4.pdf")), qPrintable(path));
    QCOMPARE(w.views.last->loaded, QStringList{path});
    // The document's changed pages are 2 and 3, so it opens at 2, the first of them.
    QCOMPARE(w.views.last->shownPage, 2);
    // focusedId() is empty when no row has the focus; value_or(0) turns that into an id that
    // differs from the document's own.
    QCOMPARE(part<CatalogueTreeView>(w.window.get(), "TreeListBrowse")->focusedId().value_or(0), w.idOf(ChangedTitle));
    QVERIFY(w.list()->isVisible());
    // The view marks its changed pages.
    QCOMPARE(w.views.last->changedPages.keys(), QStringList{path});
    QCOMPARE(w.views.last->changedPages.value(path).pages, (QList<int>{2, 3}));
    // The view gets the same sentence as the row's tooltip in the browse tree, not the list's
    // shorter "Changed: pages 2, 3".
    QCOMPARE(w.views.last->changedPages.value(path).note, QStringLiteral("Changed since 16 MAY 2024: pages 2, 3"));

    // A new document shows from its start.
    w.chooseEntry(1);
    // The spy keeps counting over the whole test, so the second document makes 2.
    QTRY_COMPARE(shown.size(), 2);
    QVERIFY(shown.last().first().toString().endsWith(QStringLiteral("/GEN_1_1.pdf")));
    QCOMPARE(w.views.last->shownPage, 1);
    QVERIFY(w.dialogs.shown.empty());

    // A search gives the result area back to its results.
    part<QLineEdit>(w.window.get(), "edSearch")->setText(QStringLiteral("GEN"));
    QTest::keyClick(part<QLineEdit>(w.window.get(), "edSearch"), Qt::Key_Return);
    QVERIFY(!w.list()->isVisible());
    QVERIFY(part<QWidget>(w.window.get(), "TreeListSearch")->isVisible());
}

void ChangesTest::emptyValueLeavesTheWindowAsItWas_data()
{
    // The second row checks that an empty value also clears what an earlier one left behind.
    QTest::addColumn<bool>("changesBefore");
    QTest::newRow("none before") << false;
    QTest::newRow("in place of five, with their list shown") << true;
}

void ChangesTest::emptyValueLeavesTheWindowAsItWas()
{
    QFETCH(bool, changesBefore);
    ChangesWindow w;
    w.open();
    const QStringList before = w.state();
    if (changesBefore) {
        w.changes()->setChanges(w.fiveChanges());
        w.command()->trigger();
        // Makes sure the five changes altered something that state() records; otherwise the
        // comparison at the end would prove nothing.
        QVERIFY(w.state() != before);
        // The user left for the Browse tab, as the window was.
        clickPart(w.window.get(), "btnBrowsePane");
    }
    // The set and both dates are the same as in fiveChanges(), and only the list of changes is
    // empty. That alone must bring back the disabled command, its earlier text and the unmarked
    // rows.
    w.changes()->setChanges(ReleaseChanges{QStringLiteral("AIP"), QStringLiteral("19 FEB 2026"), Since, {}});
    QCOMPARE(w.state(), before);
}

void ChangesTest::anotherSetShowsNoMarks()
{
    ChangesWindow w;
    w.open();
    w.changes()->setChanges(w.fiveChanges());
    const QStringList marked = w.state();

    // Gone as soon as another set is chosen, while it is still being read.
    action(w.window.get(), "actDocSelAIC")->trigger();
    // Checked right after the trigger, before the event loop has run, so the old marks must be
    // dropped at the choice itself and not when the new catalogue arrives.
    QVERIFY(w.window->property("SetOpening").toBool());
    QVERIFY(!w.command()->isEnabled());
    QVERIFY(w.views.last->changedPages.isEmpty());
    QVERIFY(waitForSet(w.window.get()));
    const CatalogueTree &tree = w.browse()->tree();
    // An empty tree would let the loop below pass without checking any row.
    QVERIFY(tree.size() > 0);
    for (int node = 0; node < tree.size(); ++node)
        QCOMPARE(w.browse()->indexForNode(node).data(CatalogueTreeModel::ChangeRole).toInt(), int(ChangeMarks::None));
    QVERIFY(!w.command()->isEnabled());
    QVERIFY(w.views.last->changedPages.isEmpty());

    // The same release of the set, opened again, has them again.
    w.choose("actDocSelAIP");
    // setChanges() was not called again, so the changes must have been kept while the other set
    // was open.
    QCOMPARE(w.state(), marked);
}

void ChangesTest::pinnedDocumentsCarryTheirMarks()
{
    ChangesWindow w;
    w.open();
    auto *pins = part<PinnedDocuments>(w.window.get(), "PinnedDocuments");
    const auto fileOf = [&](const QString &title) {
        return w.rowOf(title).data(CatalogueTreeModel::PdfFileNameRole).toString();
    };
    struct Expected {
        QString title;
        qint32 id; // 0: pinned by its file alone
        QString file;
        int marks;
        QColor color; // invalid: no mark
        QString note;
    };
    // The added document is pinned without an id and with its file name in another letter case, so
    // it has to be matched by name, ignoring case. Retitled and moved documents share one colour
    // and differ in mark and note.
    const QList<Expected> table = {
        {ChangedTitle, w.idOf(ChangedTitle), QStringLiteral("GEN_0_4.pdf"), ChangeMarks::Changed,
         Colors::ChangedMarkColor, "Changed since 16 MAY 2024: pages 2, 3"},
        {AddedTitle, 0, QStringLiteral("gen_1_1.PDF"), ChangeMarks::Added, Colors::AddedMarkColor,
         "New since 16 MAY 2024"},
        {RetitledTitle, w.idOf(RetitledTitle), fileOf(RetitledTitle), ChangeMarks::Retitled, Colors::MovedMarkColor,
         "Retitled since 16 MAY 2024: was \u201cGEN 1.2 Entry of aircraft\u201d"},
        {MovedTitle, w.idOf(MovedTitle), fileOf(MovedTitle), ChangeMarks::Moved, Colors::MovedMarkColor,
         "Moved since 16 MAY 2024"},
        {"GEN 0.1 Preface", w.idOf("GEN 0.1 Preface"), fileOf("GEN 0.1 Preface"), ChangeMarks::None, {}, ""},
        // Withdrawn is said in the entry's text, as before.
        {WithdrawnTitle, 9001, QStringLiteral("GEN_1_8.pdf"), ChangeMarks::None, {}, ""},
    };
    // Pinning comes before the changes are known, so the marks must reach pins that already exist.
    for (const Expected &row : table)
        QVERIFY(pins->pin(Pin{textProperty(w.window.get(), "CurrentSet"), row.id, row.file, row.title, 1}));
    // Nothing is marked before a comparison tells what changed.
    for (QAction *row : pins->rows())
        QVERIFY(row->icon().isNull());

    // Sent from the watch itself, the way a finished comparison arrives, so the pins are tested
    // through the window's own connections and not by a direct call.
    emit w.window->findChild<ReleaseChangeWatch *>()->changesFound(w.fiveChanges());
    const QList<QAction *> rows = pins->rows();
    QCOMPARE(rows.size(), table.size());
    // Pins keep the order in which they were made, so row i belongs to table entry i.
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Expected &expected = table[i];
        QAction *row = rows[i];
        QCOMPARE(row->property("changeMarks").toInt(), expected.marks);
        if (expected.color.isValid())
            QCOMPARE(row->icon().pixmap(16, 16).toImage().pixelColor(8, 8), expected.color);
        else
            QVERIFY2(row->icon().isNull(), qPrintable(expected.title));
        // The first line of the tooltip is left out; section() from 1 gives what follows the first
        // line break, or nothing when there is no note.
        QCOMPARE(row->toolTip().section(u'\n', 1), expected.note);
    }
    QVERIFY(rows.last()->text().endsWith(PinnedDocuments::WithdrawnMark));

    // Another disc (here the same one read afresh) has its own releases: the marks go.
    w.dialogs.discFolders.push_back(DemoDisc + u'/');
    w.actions().actOpenDisc->trigger();
    // The rows are asked for again, because the actions fetched earlier need not be the ones in
    // use after a disc was opened.
    for (QAction *row : pins->rows())
        QCOMPARE(row->property("changeMarks").toInt(), int(ChangeMarks::None));
}

// Builds the QApplication that widgets need. The moc output is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(ChangesTest)
#include "tst_changes.moc"
