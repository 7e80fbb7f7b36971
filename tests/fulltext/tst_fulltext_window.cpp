#include "commands/ActionManager.h"
#include "catalogue/CatalogueTable.h"
#include "navigation/CatalogueTreeView.h"
#include "app/ErrorReport.h"
#include "controls/Panel.h"
#include "FullTextFixtures.h"
#include "navigation/FullTextPane.h"
#include "navigation/ReleaseChangeWatch.h"
#include "app/TfrmAIP.h"
#include "viewer/DocumentViewLoader.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/fulltext/FullTextResultModel.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindowEnvironment.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "support/WindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace skyrell;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// A set of documents with text, one damaged, one missing, under a group row.
QList<CatalogueRow> textCatalogue(int copies = 0, int absent = 0)
{
    QList<CatalogueRow> rows{docRow(1, std::nullopt, u"AD Part 3"_s, u"AD"_s),
                             docRow(2, 1, u"AD 2 QSSH Skyrhavn"_s, u"QSSH"_s, u"qssh.pdf"_s),
                             docRow(3, 1, u"AD 2 QSKV Kallvik"_s, u"QSKV"_s, u"qskv.pdf"_s),
                             docRow(4, 1, u"Damaged"_s, u"Damaged"_s, u"damaged.pdf"_s),
                             docRow(5, 1, u"Missing"_s, u"Missing"_s, u"missing.pdf"_s)};
    for (int i = 0; i < copies; ++i)
        rows.append(docRow(100 + i, 1, u"Copy %1"_s.arg(i), u"C"_s, u"copy%1.pdf"_s.arg(i)));
    for (int i = 0; i < absent; ++i)
        rows.append(docRow(1000 + i, 1, u"Absent %1"_s.arg(i), u"A"_s, u"absent%1.pdf"_s.arg(i)));
    return rows;
}

struct Fixture : WindowOnDisc {

    explicit Fixture(int copies = 0, int absent = 0)
    {
        QVERIFY(disc.catalogue(u"aip"_s, textCatalogue(copies, absent)));
        const QString pdf = disc.root() + u"aip/pdf/"_s;
        QVERIFY(writeTextPdf(pdf + u"qssh.pdf"_s, {u"Skyrhavn aerodrome, runway 19."_s,
                                                   u"ILS RWY 19 localizer 110.30 MHz."_s}));
        QVERIFY(writeTextPdf(pdf + u"qskv.pdf"_s, {u"Kallvik Tower 119.150 MHz. Rescue and fire fighting."_s}));
        QVERIFY(writeBytes(pdf + u"damaged.pdf"_s, "%PDF-1.4\nnot really\n"));
        for (int i = 0; i < copies; ++i)
            QVERIFY(QFile::copy(pdf + u"qssh.pdf"_s, pdf + u"copy%1.pdf"_s.arg(i)));
    }

    void open(const QString &extractor = binDir() + u"/skyrell-pagetext"_s)
    {
        TfrmAIP::Environment env = environment();
        env.cacheFolder = userFolder.path();
        env.dataFolder = dataFolder;
        build(env).resize(1028, 920);
        part<FullTextPane>(window.get(), "FullTextResults")->setExtractorProgram(extractor);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Chooses the AIP set and shows the text search.
    void openTextSearch()
    {
        action(window.get(), "actDocSelAIP")->trigger();
        QVERIFY(waitForSet(window.get()));
        clickPart(window.get(), "btnSearchPane");
        part<QCheckBox>(window.get(), "cbFullText")->setChecked(true);
    }
    FullTextPane &pane() const { return *part<FullTextPane>(window.get(), "FullTextResults"); }
    // The per-user data folder (release records); none unless a test names one.
    QString dataFolder;
    FakeDocumentView *view() const { return views.last; }
    QStringList indexFiles() const
    {
        return QDir(userFolder.path() + u"/fulltext"_s).entryList({u"*.sqlite"_s}, QDir::Files);
    }
    QStringList search(const QString &text)
    {
        QLineEdit *edit = part<QLineEdit>(window.get(), "edSearch");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        // Searches run aside; the results come a moment later.
        if (!QTest::qWaitFor([this] { return !pane().isSearching(); }, 10'000))
            return {u"(still searching)"_s};
        QStringList found;
        const auto *model = pane().model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            found.append(u"%1:%2"_s.arg(index.data(fulltext::FullTextResultModel::PdfFileNameRole).toString())
                             .arg(index.data(fulltext::FullTextResultModel::PageRole).toInt()));
        }
        return found;
    }
};

} // namespace

class TestFullTextWindow : public QObject {
    Q_OBJECT

private slots:
    void theCatalogueSearchStaysAsItIs();
    void findsPagesAndOpensAHit();
    void cancellingLeavesTheWindowUsable();
    void choosingAnotherSetStopsTheBuild();
    void indexReusedOnSecondOpenAndRebuiltForAChangedCatalogue();
    void damagedIndexFileIsRebuilt();
    void theRealViewShowsThePageAndFinds();
    void searchesRunAsideAndAreBounded();
    void unreadDocumentsAreNamedBriefly();
    void eachReleaseIsRecordedAndComparedWithTheOneBefore();
};

void TestFullTextWindow::theCatalogueSearchStaysAsItIs()
{
    Fixture f;
    f.open();
    TfrmAIP *w = f.window.get();
    action(w, "actDocSelAIP")->trigger();
    clickPart(w, "btnSearchPane");
    QCheckBox *fullText = part<QCheckBox>(w, "cbFullText");
    QCheckBox *wholeWords = part<QCheckBox>(w, "cbWholeWord");
    QLineEdit *edit = part<QLineEdit>(w, "edSearch");
    QVERIFY(!fullText->isChecked());
    QVERIFY(f.pane().isHidden());

    // The check box follows the whole-words box in the tab order.
    wholeWords->setFocus();
    QTest::keyClick(wholeWords, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fullText);
    QTest::keyClick(fullText, Qt::Key_Space);
    QVERIFY(fullText->isChecked());
    QVERIFY(tree(w, "TreeListSearch")->isHidden());
    QVERIFY(!f.pane().isHidden());
    QVERIFY(!wholeWords->isEnabled());
    // Down from the search box reaches the results.
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.pane().resultView());

    // Unchecked, the search is the catalogue's, with its message.
    fullText->setChecked(false);
    QVERIFY(!tree(w, "TreeListSearch")->isHidden() && f.pane().isHidden() && wholeWords->isEnabled());
    edit->setText(u"localizer"_s);
    part<QToolButton>(w, "btnSearch")->click();
    QCOMPARE(f.dialogs.kinds(), QStringList{u"plain"_s});
    QCOMPARE(f.dialogs.lastText(), u"You've entered an string which was not found in the aip. Limit your search, or "
                                   "dont use Whole Words option."_s);
    edit->setText(u"Kallvik"_s);
    part<QToolButton>(w, "btnSearch")->click();
    QCOMPARE(treeModel(w, "TreeListSearch")->rowCount(), 1);
}

void TestFullTextWindow::findsPagesAndOpensAHit()
{
    Fixture f;
    f.open();
    f.openTextSearch();
    TfrmAIP *w = f.window.get();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    // The set's four files: two read, one damaged, one missing.
    QCOMPARE(f.pane().statusText(), u"4 documents, 3 pages; 2 could not be read."_s);
    QVERIFY(w->findChild<QLabel *>(u"fullTextStatus"_s)->toolTip().contains(u"damaged.pdf: not a readable PDF document"_s));

    QCOMPARE(f.search(u"localizer"_s), QStringList{u"qssh.pdf:2"_s});
    QCOMPARE(f.pane().searchStatusText(), u"1 page found."_s);
    QCOMPARE(f.search(u"\"tower 119.150\""_s), QStringList{u"qskv.pdf:1"_s});
    QCOMPARE(f.search(u"volmet"_s), QStringList{});
    QCOMPARE(f.pane().searchStatusText(), u"No page holds \"volmet\"."_s);
    QVERIFY(f.dialogs.shown.empty()); // the catalogue search's message is not ours

    // Enter on a result opens its document and focuses its row in the browse tree.
    QSignalSpy shown(documentShower(w), SIGNAL(shown(QString)));
    QSignalSpy failed(documentShower(w), SIGNAL(failed(QString,QString)));
    QCOMPARE(f.search(u"ILS 19"_s), QStringList{u"qssh.pdf:2"_s});
    QTest::keyClick(part<QLineEdit>(w, "edSearch"), Qt::Key_Down);
    QTest::keyClick(f.pane().resultView(), Qt::Key_Return);
    QCOMPARE(f.view()->loaded, QStringList{QFileInfo(f.disc.root() + u"aip/pdf/qssh.pdf"_s).canonicalFilePath()});
    QCOMPARE(f.view()->shownPage, 2);
    QCOMPARE(f.view()->found, u"ILS"_s);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.last().at(0).toString(), f.view()->loaded.last());
    QCOMPARE(part<CatalogueTable>(w, "ADOTable1")->currentRow()->id, 2);
    QCOMPARE(tree(w, "TreeListBrowse")->focusedId(), std::optional<qint32>(2));
    QTRY_VERIFY(part<Panel>(w, "pStartImageRight")->isHidden());
    QVERIFY(f.dialogs.shown.empty());
    QCOMPARE(FullTextPane::firstTerm(u"\"ILS RWY\" 19"_s), u"ILS RWY"_s);

    // A hit whose file went away is reported as any missing document.
    QCOMPARE(f.search(u"Kallvik"_s), QStringList{u"qskv.pdf:1"_s});
    QVERIFY(QFile::remove(f.disc.root() + u"aip/pdf/qskv.pdf"_s));
    emit f.pane().resultView()->activated(f.pane().model()->index(0));
    QCOMPARE(f.dialogs.kinds(), QStringList{u"error"_s});
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.last().at(0).toString(), u"qskv.pdf"_s);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(part<CatalogueTable>(w, "ADOTable1")->currentRow()->id, 3);
}

void TestFullTextWindow::cancellingLeavesTheWindowUsable()
{
    Fixture f(150);
    f.open();
    f.openTextSearch();
    TfrmAIP *w = f.window.get();
    QVERIFY(f.pane().isBuilding());
    auto *button = w->findChild<QToolButton *>(u"fullTextBuildButton"_s);
    QTRY_VERIFY(f.pane().statusText().startsWith(u"Reading the documents: "_s));
    QCOMPARE(button->text(), u"Cancel"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 5'000);
    QVERIFY2(f.pane().statusText().startsWith(u"Reading stopped after "_s), qPrintable(f.pane().statusText()));
    QCOMPARE(button->text(), u"Resume"_s);

    // The window goes on: searches cover what was read, the other modes and sets work.
    part<QLineEdit>(w, "edSearch")->setText(u"localizer"_s);
    part<QToolButton>(w, "btnSearch")->click();
    QTRY_VERIFY(!f.pane().isSearching());
    QVERIFY(f.pane().searchStatusText().endsWith(u"Not every document has been read yet."_s));
    part<QCheckBox>(w, "cbFullText")->setChecked(false);
    part<QLineEdit>(w, "edSearch")->setText(u"Kallvik"_s);
    part<QToolButton>(w, "btnSearch")->click();
    QCOMPARE(treeModel(w, "TreeListSearch")->rowCount(), 1);
    QTest::keyClick(tree(w, "TreeListSearch"), Qt::Key_Return);
    QCOMPARE(tree(w, "TreeListBrowse")->focusedId(), std::optional<qint32>(3));

    // Resuming reads the rest.
    clickPart(w, "btnSearchPane");
    part<QCheckBox>(w, "cbFullText")->setChecked(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(f.pane().isBuilding());
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 60'000);
    QCOMPARE(f.pane().statusText(), u"154 documents, 303 pages; 2 could not be read."_s);

    // Closing the window while a build runs neither hangs nor crashes.
    const QString pdf = f.disc.root() + u"aip/pdf/"_s;
    f.pane().openSet(f.disc.root(), u"aic"_s, part<CatalogueTable>(w, "ADOTable1")->rowView(),
                     [pdf](const QString &name) { return pdf + name; });
    QVERIFY(f.pane().isBuilding());
    QElapsedTimer timer;
    timer.start();
    f.window.reset();
    QVERIFY(timer.elapsed() < 5'000);
}

void TestFullTextWindow::choosingAnotherSetStopsTheBuild()
{
    Fixture f(150);
    QVERIFY(f.disc.catalogue(u"aic"_s, {docRow(1, std::nullopt, u"AIC 1/26"_s, u"AIC"_s, u"aic1.pdf"_s)}));
    QVERIFY(writeTextPdf(f.disc.root() + u"aic/pdf/aic1.pdf"_s, {u"Kallvik circular."_s}));
    f.open();
    f.openTextSearch();
    TfrmAIP *w = f.window.get();
    QTRY_VERIFY(f.pane().statusText().startsWith(u"Reading the documents: "_s));

    // The first set's build stops at once; the second set's starts when it has opened.
    action(w, "actDocSelAIC")->trigger();
    QVERIFY(!f.pane().isBuilding());
    QVERIFY(waitForSet(w));
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    QCOMPARE(f.pane().statusText(), u"1 documents, 1 pages."_s);
    QCOMPARE(f.search(u"Kallvik"_s), QStringList{u"aic1.pdf:1"_s});
    QCOMPARE(f.indexFiles().size(), 2);
}

void TestFullTextWindow::indexReusedOnSecondOpenAndRebuiltForAChangedCatalogue()
{
    Fixture f;
    f.open();
    f.openTextSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    QCOMPARE(f.indexFiles().size(), 1);
    f.window.reset();

    // Reused: the second window cannot read a single document, yet finds the text.
    f.open(u"/nonexistent/skyrell-pagetext"_s);
    f.openTextSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    QCOMPARE(f.pane().statusText(), u"4 documents, 3 pages; 2 could not be read."_s);
    QCOMPARE(f.search(u"localizer"_s), QStringList{u"qssh.pdf:2"_s});
    f.window.reset();

    // A changed catalogue: built anew (and with no program, nothing can be read).
    QList<CatalogueRow> rows = textCatalogue();
    rows[1].title = u"AD 2 QSSH Skyrhavn/Central"_s;
    QVERIFY(f.disc.catalogue(u"aip"_s, rows));
    f.open(u"/nonexistent/skyrell-pagetext"_s);
    f.openTextSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    QCOMPARE(f.pane().statusText(), u"4 documents, 0 pages; 4 could not be read."_s);
    QCOMPARE(f.search(u"localizer"_s), QStringList{});
    QCOMPARE(f.indexFiles().size(), 2);
}

void TestFullTextWindow::damagedIndexFileIsRebuilt()
{
    Fixture f;
    f.open();
    f.openTextSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    f.window.reset();
    const QString index = f.userFolder.path() + u"/fulltext/"_s + f.indexFiles().first();
    QVERIFY(writeBytes(index, QByteArray(8192, '\x5a')));

    f.open();
    f.openTextSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    QCOMPARE(f.pane().statusText(), u"4 documents, 3 pages; 2 could not be read."_s);
    QCOMPARE(f.search(u"localizer"_s), QStringList{u"qssh.pdf:2"_s});
}

// The real view module shows the hit's page and finds its words in its find bar.
void TestFullTextWindow::theRealViewShowsThePageAndFinds()
{
    DocumentViewLoader loader(binDir() + u"/skyrell-pdfview"_s);
    QString error;
    DocumentViewFactory *factory = loader.factory(&error);
    QVERIFY2(factory, qPrintable(error));
    QWidget parent;
    DocumentView *view = factory->createView(&parent);
    QVERIFY(view);
    parent.resize(800, 600);
    view->widget()->resize(800, 600);
    parent.show();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"three.pdf"_s);
    QVERIFY(writeTextPdf(pdf, {u"first page"_s, u"second page"_s, u"third page: localizer 110.30 MHz"_s}));
    // Asked for at once, as the window does: the page and the text wait for the document.
    view->load(pdf);
    view->showPage(3);
    view->find(u"localizer"_s);
    const auto boxes = view->widget()->findChildren<QSpinBox *>();
    QCOMPARE(boxes.size(), 1);
    QTRY_COMPARE(boxes.first()->value(), 3);
    QLineEdit *findText = nullptr;
    for (QLineEdit *edit : view->widget()->findChildren<QLineEdit *>()) {
        if (edit->text() == u"localizer"_s)
            findText = edit;
    }
    QVERIFY(findText);
    QVERIFY(findText->isVisible());
    const auto found = [view] {
        for (QLabel *label : view->widget()->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == u"1 of 1"_s)
                return true;
        }
        return false;
    };
    QTRY_VERIFY(found());
    // A page it does not have leaves the view where it is; without words the marks go.
    view->showPage(9);
    view->showPage(0);
    QCOMPARE(boxes.first()->value(), 3);
    view->find(QString());
    QTRY_VERIFY(!found());
    view->showPage(1);
    QTRY_COMPARE(boxes.first()->value(), 1);
}

// A search never holds up the window: it runs aside, a newer one replaces
// it, and a text past the bounds is refused with a word rather than searched.
void TestFullTextWindow::searchesRunAsideAndAreBounded()
{
    Fixture f;
    f.open();
    f.openTextSearch();
    TfrmAIP *w = f.window.get();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    QLineEdit *edit = part<QLineEdit>(w, "edSearch");

    edit->setText(u"localizer"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(f.pane().isSearching());
    QCOMPARE(f.pane().searchStatusText(), u"Searching\u2026"_s);
    QCOMPARE(f.pane().model()->rowCount(), 0);
    // Superseded before it could report: only the newer search's pages show.
    QCOMPARE(f.search(u"Kallvik"_s), QStringList{u"qskv.pdf:1"_s});
    QCOMPARE(f.pane().searchStatusText(), u"1 page found."_s);

    // Ligatures pasted from a PDF tool, and a word said a hundred times.
    QCOMPARE(f.search(u"\uFB01re"_s), QStringList{u"qskv.pdf:1"_s});
    QCOMPARE(f.search(u"\"\uFB01re \uFB01ghting\""_s), QStringList{u"qskv.pdf:1"_s});
    QCOMPARE(f.search(QStringList(100, u"runway"_s).join(u' ')), QStringList{u"qssh.pdf:1"_s});
    QCOMPARE(f.search(u"RUNWAY runway R\u00fcnway"_s), QStringList{u"qssh.pdf:1"_s});

    // Past the bounds: a word, no search, and the results before are gone.
    QStringList words;
    for (int i = 0; i < 65; ++i)
        words.append(u"w%1"_s.arg(i));
    QCOMPARE(f.search(words.join(u' ')), QStringList{});
    QCOMPARE(f.pane().searchStatusText(), u"The search text has too many words: at most 64 are searched."_s);
    QCOMPARE(f.search(QString(1001, u'a')), QStringList{});
    QCOMPARE(f.pane().searchStatusText(), u"The search text is too long: at most 1000 characters are searched."_s);
    QVERIFY(f.dialogs.shown.empty());
}

// A set with many unreadable documents names the first few in the tooltip.
void TestFullTextWindow::unreadDocumentsAreNamedBriefly()
{
    Fixture f(0, 25);
    f.open();
    f.openTextSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
    QCOMPARE(f.pane().statusText(), u"29 documents, 3 pages; 27 could not be read."_s);
    const QStringList lines = f.window->findChild<QLabel *>(u"fullTextStatus"_s)->toolTip().split(u'\n');
    QCOMPARE(lines.size(), 21);
    QCOMPARE(lines.last(), u"and 7 more"_s);
    QVERIFY(lines.contains(u"damaged.pdf: not a readable PDF document"_s));
}

// The text index's reading records the release; the next release of the set
// is compared with it. A first release, or a damaged record of the one
// before, gives no changes and no box.
void TestFullTextWindow::eachReleaseIsRecordedAndComparedWithTheOneBefore()
{
    Fixture f;
    const QString data = f.userFolder.path() + u"/data"_s;
    f.dataFolder = data;
    const auto openRelease = [&](const QByteArray &date, QList<release::ReleaseChanges> &found,
                                 const QString &drawingProgram = binDir() + u"/skyrell-pagetext"_s) {
        f.disc.file(u"autorun.inf"_s, "[Release]\r\nDate=" + date + "\r\n");
        f.open();
        auto *watch = f.window->findChild<ReleaseChangeWatch *>(u"releaseChangeWatch"_s);
        QVERIFY(watch);
        watch->setExtractorProgram(drawingProgram);
        QSignalSpy finished(watch, &ReleaseChangeWatch::finished);
        connect(watch, &ReleaseChangeWatch::changesFound, this,
                [&found](const release::ReleaseChanges &changes) { found.append(changes); });
        f.openTextSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!f.pane().isBuilding(), 30'000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30'000);
    };
    QList<release::ReleaseChanges> found;
    openRelease("16 MAY 2024", found);
    QVERIFY(found.isEmpty());
    QCOMPARE(QDir(data + u"/releases"_s).entryList(QDir::Files).size(), 1);
    f.window.reset();

    // The next release: a retitled, a withdrawn, an added document and one with its second page changed.
    QList<CatalogueRow> rows = textCatalogue();
    rows[2].title = u"AD 2 QSKV Kallvik/Nord"_s;
    rows.removeAt(4);
    rows.append(docRow(6, 1, u"AD 2 QSAB Aberg"_s, u"QSAB"_s, u"qskv.pdf"_s));
    QVERIFY(f.disc.catalogue(u"aip"_s, rows));
    // Its first page keeps its text and gains a drawing.
    QVERIFY(writeTextPdf(f.disc.root() + u"aip/pdf/qssh.pdf"_s,
                         {u"Skyrhavn aerodrome, runway 19."_s, u"ILS RWY 19 localizer 110.50 MHz."_s}, {0}));
    openRelease("13 JUN 2024", found);
    QCOMPARE(found.size(), 1);
    const release::ReleaseChanges &changes = found.first();
    QCOMPARE(changes.set, u"aip"_s);
    QCOMPARE(changes.sinceRelease, u"16 MAY 2024"_s);
    QStringList told;
    for (const release::DocumentChange &c : changes.changes)
        told.append(u"%1 %2 %3"_s.arg(int(c.kind)).arg(c.id).arg(QString::number(c.pages.value(0))));
    using K = release::ChangeKind;
    QCOMPARE(told, (QStringList{u"%1 2 1"_s.arg(int(K::Changed)), u"%1 3 0"_s.arg(int(K::Retitled)),
                                u"%1 6 0"_s.arg(int(K::Added)), u"%1 5 0"_s.arg(int(K::Removed))}));
    QCOMPARE(changes.changes.first().pages, (QList<int>{1, 2}));
    // The window shows what it was told: marks on the changed, retitled and added rows and none on the
    // others, the list's command naming the earlier release, and the changed page for the view.
    TfrmAIP *w = f.window.get();
    QTRY_VERIFY(action(w, "actShowChanges")->isEnabled());
    QVERIFY(action(w, "actShowChanges")->text().contains(u"16 MAY 2024"_s));
    CatalogueTreeModel *browse = treeModel(w, "TreeListBrowse");
    for (const qint32 id : {2, 3, 6})
        QVERIFY2(browse->data(browse->indexForId(id), CatalogueTreeModel::ChangeRole).toInt() != 0, qPrintable(QString::number(id)));
    QCOMPARE(browse->data(browse->indexForId(4), CatalogueTreeModel::ChangeRole).toInt(), 0);
    const QString changedFile = QFileInfo(f.disc.root() + u"aip/pdf/qssh.pdf"_s).canonicalFilePath();
    QCOMPARE(f.view()->changedPages.value(changedFile).pages, (QList<int>{1, 2}));
    f.window.reset();

    // Opened again, the release's record of the same text is kept: nothing is drawn again (a program
    // that cannot draw would lose the first page's change).
    found.clear();
    openRelease("13 JUN 2024", found, u"/nonexistent/skyrell-pagetext"_s);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().changes.first().pages, (QList<int>{1, 2}));
    f.window.reset();

    // The record of the release before is damaged: no changes, nothing asked.
    found.clear();
    for (const QFileInfo &record : QDir(data + u"/releases"_s).entryInfoList(QDir::Files)) {
        QFile file(record.filePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() - 3);
        file.write("xyz");
    }
    openRelease("13 JUN 2024", found);
    QVERIFY(found.isEmpty());
    QCOMPARE(f.dialogs.kinds(), QStringList());
}

QTEST_MAIN(TestFullTextWindow)
#include "tst_fulltext_window.moc"
