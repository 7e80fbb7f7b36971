#include "commands/ActionManager.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueTable.h"
#include "navigation/core/CatalogueQuery.h"
#include "navigation/CatalogueTreeView.h"
#include "resources/Colors.h"
#include "app/ErrorReport.h"
#include "controls/Panel.h"
#include "commands/SelectorToolBar.h"
#include "app/Startup.h"
#include "app/TfrmAIP.h"
#include "controls/CaptionShape.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindowEnvironment.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace skyrell;
using namespace testsupport;

namespace {

const QString NoData =
    QStringLiteral("No Data is supplied, Damaged CDROM or incomplete copy. Please Contact nerith website.");

// Parent 1 <- 2 <- 3 (leaf with a document), 1 <- 4 (leaf without a file), 5 at the top.
QList<CatalogueRow> smallCatalogue()
{
    return {docRow(1, std::nullopt, "GEN Part 1", "GEN"),
            docRow(2, 1, "GEN 1 Rules", "Rules"),
            docRow(3, 2, "GEN 1.1 Authority", "Authority", QStringLiteral("GEN_1_1.pdf")),
            docRow(4, 1, "GEN 2 Missing document", "Missing", QStringLiteral("charts\\NONE.pdf")),
            docRow(5, std::nullopt, "AD Part 3 ESXX aerodrome", "AD", QStringLiteral("AD.pdf"))};
}

struct Fixture {
    TestDiscBuilder disc;
    ScriptedDialogs dialogs;
    FakeDocumentViewFactory views;
    std::unique_ptr<TfrmAIP> window;

    // The reader program; a test may put a slower one in front of it.
    QString reader = readerProgram();

    void open()
    {
        TfrmAIP::Environment env = testWindowEnvironment(dialogs, disc.root(), reader);
        window = std::make_unique<TfrmAIP>(views, env);
        ErrorReport::setReporter([this](const QString &m) { dialogs.errorReport(m); });
        window->resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    FakeDocumentView *view() const { return views.last; }
    // Chooses a set and waits until it is read, as a user waits for the tree.
    void choose(QAction *set)
    {
        set->trigger();
        window->FinishSetOpening();
    }
    // Double-clicks a row of the browse tree, as a user does.
    void doubleClick(CatalogueTreeView *tree, qint32 id)
    {
        QVERIFY(tree->focusId(id));
        const QRect r = tree->visualRect(tree->currentIndex());
        // The platform delivers press, release, then the double-click.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void startupFailureOffersTheInstaller_data();
    void startupFailureOffersTheInstaller();
    void startsWithTheViewModule();
    void captionCarriesTheReleaseDate();
    void offersExactlyTheSetsPresent();
    void closingAsksFirst_data();
    void closingAsksFirst();
    void failedFirstChoiceStillShowsTheTree();
    void choosingASetShowsItsTreeCollapsed();
    void leavesOpenDocumentsAndGroupsToggle();
    void enterActsOnceOnItsOwnPress_data();
    void enterActsOnceOnItsOwnPress();
    void reportsMissingAndDamagedDocuments();
    void opensStandaloneDocuments();
    void tabsSwitchPanes();
    void searchFindsAndHandsOver();
    void searchWithoutResultOrKeywordTable();
    void choosingAnotherSetCancelsTheOpening();
    void searchWaitsForTheWholeCatalogue();
    void focusedResultsStayInSight();
    void errorReportAddsFullStop_data();
    void errorReportAddsFullStop();
};

void TestMainWindow::startupFailureOffersTheInstaller_data()
{
    QTest::addColumn<bool>("answerOk");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestMainWindow::startupFailureOffersTheInstaller()
{
    QFETCH(bool, answerOk);
    ScriptedDialogs dialogs;
    dialogs.answers = {answerOk};
    QStringList opened;
    StartupOptions options;
    options.discFolder = QDir::tempPath() + QLatin1Char('/');
    options.modulePath = QStringLiteral("/nonexistent/skyrell-pdfview");
    options.desktopOpen = [&opened](const QString &target) { opened << target; };
    Startup startup(dialogs, options);
    QVERIFY(startup.createMainWindow() == nullptr);
    QCOMPARE(dialogs.kinds(), QStringList{"startup"});
    QCOMPARE(dialogs.lastText(),
             QStringLiteral("Adobe is not Installed on this system, Please install adobe acrobat which is supplied on "
                            "this CDROM or from Adobe website. Press [Ok] to Setup Adobe Acrobator Press [Cancel] to "
                            "Exit."));
    QCOMPARE(opened, answerOk ? QStringList{QDir::current().absoluteFilePath("acro708.exe")} : QStringList());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TfrmAIP *>(w));
}

void TestMainWindow::startsWithTheViewModule()
{
    ScriptedDialogs dialogs;
    StartupOptions options;
    options.discFolder = QDir::tempPath() + QStringLiteral("/no-disc-here/");
    options.modulePath = binDir() + QStringLiteral("/skyrell-pdfview");
    Startup startup(dialogs, options);
    std::unique_ptr<TfrmAIP> window = startup.createMainWindow();
    QVERIFY(window);
    QVERIFY(dialogs.shown.empty());
    QVERIFY(window->isVisible());
    QVERIFY(!window->pStartImageLeft->isHidden());
    QVERIFY(!window->pStartImageRight->isHidden());
    QVERIFY(window->TreeListBrowse->isHidden());
    QVERIFY(window->pSearch->isHidden());
    QVERIFY(!window->ActionManager->actBrowsePane->isEnabled());
    QVERIFY(!window->ActionManager->actSearchPane->isEnabled());
    QVERIFY(window->ActionManager->actBrowsePane->isChecked());
    for (QAction *a : window->ActionManager->selectorActions())
        QVERIFY(!a->isVisible() && !a->isEnabled());
    QCOMPARE(window->btnSearchPane->pen()->color(), Colors::AccentColor);
}

void TestMainWindow::captionCarriesTheReleaseDate()
{
    Fixture f;
    f.disc.file("AUTORUN.INF", "[Release]\r\nDate=26 NOV 2026\r\n[Options]\r\nAllowRightImageEnlarge=$10\r\n");
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Skyrell Electronic AIP - 26 NOV 2026"));
    QVERIFY(f.window->AllowRightImageEnlarge);
    // The view keeps places per disc release and follows links only inside the disc.
    QCOMPARE(f.view()->discRelease, QStringLiteral("26 NOV 2026"));
    QCOMPARE(f.view()->discFolder, f.window->ProgramFolder);

    Fixture none;
    none.open();
    QCOMPARE(none.window->windowTitle(), QStringLiteral("Skyrell Electronic AIP - "));
    QVERIFY(!none.window->AllowRightImageEnlarge);
}

void TestMainWindow::offersExactlyTheSetsPresent()
{
    Fixture f;
    f.disc.file("amdt/data.mdb");
    f.disc.file("AIC/Data.MDB"); // discs are authored where letter case does not matter
    QDir().mkpath(f.disc.root() + "sup/data.mdb");
    f.open();
    QStringList offered;
    for (QAction *a : f.window->ActionManager->selectorActions()) {
        QCOMPARE(a->isVisible(), a->isEnabled());
        if (a->isEnabled())
            offered << a->objectName();
    }
    QCOMPARE(offered, (QStringList{"actDocSelAIC", "actDocSelAMDT"}));
    QStringList buttons;
    for (int i = 0; i < f.window->ActionToolBar1->entryCount(); ++i) {
        if (!f.window->ActionToolBar1->button(i)->isHidden())
            buttons << f.window->ActionToolBar1->button(i)->text();
    }
    QCOMPARE(buttons, (QStringList{"A&MDT", "A&IC"}));
}

void TestMainWindow::closingAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("byExit");
    QTest::newRow("close box, No") << false << false;
    QTest::newRow("close box, Yes") << true << false;
    QTest::newRow("Exit, No") << false << true;
    QTest::newRow("Exit, Yes") << true << true;
}

void TestMainWindow::closingAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(bool, byExit);
    Fixture f;
    f.open();
    f.dialogs.answers = {yes};
    if (byExit)
        f.window->ActionManager->actExit->trigger();
    else
        f.window->close();
    QCOMPARE(f.dialogs.kinds(), QStringList{"confirm"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("You are leaving VIV Ezerozu. Are you sure?"));
    QCOMPARE(f.window->isVisible(), !yes);
    QCOMPARE(f.window->ActionManager->actExit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
}

void TestMainWindow::failedFirstChoiceStillShowsTheTree()
{
    Fixture f;
    f.disc.file("sup/data.mdb", "this is not a database\n");
    f.open();
    f.choose(f.window->ActionManager->actDocSelSUP);
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});
    QCOMPARE(f.dialogs.lastText(), NoData);
    QCOMPARE(f.window->CurrentSet, QStringLiteral("sup"));
    QVERIFY(f.window->pStartImageLeft->isHidden());
    QVERIFY(!f.window->TreeListBrowse->isHidden());
    QCOMPARE(f.window->browseModel->rowCount(), 0);
    QVERIFY(f.window->ActionManager->actSearchPane->isEnabled());
    QVERIFY(f.window->ActionManager->actDocSelSUP->isChecked());
    QCOMPARE(f.window->ActionToolBar1->entryColor(2), Colors::AccentColor);
    // Enter and double-click on an empty tree do nothing.
    f.window->TreeListBrowseDblClick();
    QVERIFY(f.view()->loaded.isEmpty());
}

void TestMainWindow::choosingASetShowsItsTreeCollapsed()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    QVERIFY(f.disc.catalogue("amdt", {docRow(7, std::nullopt, "AMDT 1/2026")}));
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);
    QVERIFY(f.dialogs.shown.empty());
    QCOMPARE(f.window->browseModel->rowCount(), 2);
    QVERIFY(f.window->TreeListBrowse->focusId(3));
    QVERIFY(f.window->TreeListBrowse->isExpanded(f.window->browseModel->indexForId(2)));
    QCOMPARE(f.window->ADOTable1->currentRow()->id, 3);

    // Choosing the same set again reopens it and collapses every level.
    f.choose(f.window->ActionManager->actDocSelAIP);
    QVERIFY(!f.window->TreeListBrowse->isExpanded(f.window->browseModel->indexForId(1)));
    QVERIFY(!f.window->TreeListBrowse->isExpanded(f.window->browseModel->indexForId(2)));

    f.choose(f.window->ActionManager->actDocSelAMDT);
    QCOMPARE(f.window->CurrentSet, QStringLiteral("amdt"));
    QCOMPARE(f.window->browseModel->rowCount(), 1);
    QVERIFY(f.window->ActionManager->actDocSelAMDT->isChecked());
    QVERIFY(!f.window->ActionManager->actDocSelAIP->isChecked());
    QCOMPARE(f.window->ActionToolBar1->entryColor(0), QColor());
    QCOMPARE(f.window->ActionToolBar1->entryColor(1), Colors::AccentColor);
}

void TestMainWindow::leavesOpenDocumentsAndGroupsToggle()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.disc.file("aip/pdf/gen_1_1.PDF"); // found whatever its letter case
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);
    CatalogueTreeView *tree = f.window->TreeListBrowse;

    f.doubleClick(tree, 3);
    QCOMPARE(f.view()->loaded, QStringList{f.disc.root() + "aip/pdf/gen_1_1.PDF"});
    QVERIFY(f.window->pStartImageRight->isHidden());

    // A group only toggles.
    const QModelIndex group = f.window->browseModel->indexForId(2);
    const bool expanded = tree->isExpanded(group);
    f.doubleClick(tree, 2);
    QCOMPARE(tree->isExpanded(group), !expanded);
    QCOMPARE(f.view()->loaded.size(), 1);

    // Enter on a leaf opens it again; Enter on a group does nothing.
    QVERIFY(tree->focusId(3));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(f.view()->loaded.size(), 2);
    QVERIFY(tree->focusId(1));
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(f.view()->loaded.size(), 2);
    QVERIFY(f.dialogs.shown.empty());
}

void TestMainWindow::enterActsOnceOnItsOwnPress_data()
{
    // Enter events as the platform sends them to the focused control: p press,
    // r release, P and R their auto-repeats while the key is held.
    QTest::addColumn<bool>("inSearch");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("loads");
    QTest::newRow("missing document") << false << 4 << "pr" << 1 << 0;
    // The box opened by the release is closed by the next press; its release comes back to the tree.
    QTest::newRow("release after the box closed") << false << 4 << "prr" << 1 << 0;
    QTest::newRow("held on a leaf") << false << 3 << "pRPRPRPr" << 0 << 1;
    QTest::newRow("held on a missing document") << false << 4 << "pRPRPr" << 1 << 0;
    // The result is taken over once; the browse tree opens nothing.
    QTest::newRow("held on a search result") << true << 3 << "pRPRPr" << 0 << 0;
}

void TestMainWindow::enterActsOnceOnItsOwnPress()
{
    QFETCH(bool, inSearch);
    QFETCH(int, id);
    QFETCH(QString, keys);
    QFETCH(int, errors);
    QFETCH(int, loads);
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.disc.file("aip/pdf/GEN_1_1.pdf");
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);
    TfrmAIP &w = *f.window;
    CatalogueTreeView *tree = w.TreeListBrowse;
    if (inSearch) {
        w.btnSearchPaneClick();
        w.cbWholeWord->setChecked(false);
        w.edSearch->setText("GEN");
        w.btnSearchClick();
        tree = w.TreeListSearch;
    }
    QVERIFY(tree->focusId(id));
    tree->setFocus();
    QCOMPARE(QApplication::focusWidget(), tree);
    for (const QChar c : keys) {
        const QEvent::Type type = c.toLower() == u'p' ? QEvent::KeyPress : QEvent::KeyRelease;
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), c.isUpper());
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    QCOMPARE(f.dialogs.kinds().count("error"), errors);
    QCOMPARE(f.view()->loaded.size(), loads);
    if (inSearch) {
        QVERIFY(w.pSearch->isHidden());
        QCOMPARE(w.TreeListBrowse->focusedId(), std::optional<qint32>(id));
        QCOMPARE(QApplication::focusWidget(), w.TreeListBrowse);
    }
}

void TestMainWindow::reportsMissingAndDamagedDocuments()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.disc.file("aip/pdf/AD.pdf");
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);

    f.doubleClick(f.window->TreeListBrowse, 4);
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The file is not in this CD ROM. Please contact nerith website."));
    QVERIFY(!f.window->pStartImageRight->isHidden());

    // An empty name is the pdf folder itself: no file.
    f.dialogs.clear();
    f.window->ShowCatalogueDocument(QString());
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});

    f.dialogs.clear();
    f.view()->failNext = true;
    f.doubleClick(f.window->TreeListBrowse, 5);
    QCOMPARE(f.dialogs.kinds(), QStringList{"report"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The document is damaged."));
    QVERIFY(!f.window->pStartImageRight->isHidden());
    QVERIFY(f.window->isVisible());
}

void TestMainWindow::opensStandaloneDocuments()
{
    Fixture f;
    f.disc.file("Help.pdf");
    f.open();
    const auto *actions = f.window->ActionManager;
    actions->actAbout->trigger();
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The about file is not in this CD ROM."));
    actions->actInfoValidity->trigger();
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The Validity file is not in this CD ROM."));
    QVERIFY(!f.window->pStartImageRight->isHidden());
    actions->actHelp->trigger();
    QCOMPARE(f.view()->loaded, QStringList{f.disc.root() + "Help.pdf"});
    QVERIFY(f.window->pStartImageRight->isHidden());
}

void TestMainWindow::tabsSwitchPanes()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);
    TfrmAIP &w = *f.window;
    QTest::mouseClick(w.btnBrowsePane, Qt::LeftButton, {}, QPoint(35, 12));
    QCOMPARE(w.btnBrowsePane->brush()->color(), Colors::AccentColor);
    QTest::mouseClick(w.btnSearchPane, Qt::LeftButton, {}, QPoint(35, 12));
    QVERIFY(w.TreeListBrowse->isHidden());
    QVERIFY(!w.pSearch->isHidden());
    QCOMPARE(w.btnSearchPane->brush()->color(), Colors::AccentColor);
    QCOMPARE(w.btnBrowsePane->brush()->color(), Colors::PageColor);
    w.ActionManager->actSearchPane->trigger(); // already showing: nothing changes
    QCOMPARE(w.btnSearchPane->brush()->color(), Colors::AccentColor);
    w.ActionManager->actBrowsePane->trigger();
    QVERIFY(w.ActionManager->actBrowsePane->isChecked());
    w.ActionManager->actBrowsePane->trigger(); // choosing it again keeps the mark
    QVERIFY(w.ActionManager->actBrowsePane->isChecked());
    QVERIFY(!w.ActionManager->actSearchPane->isChecked());
    QVERIFY(!w.TreeListBrowse->isHidden());
    QCOMPARE(w.btnBrowsePane->brush()->color(), Colors::AccentColor);
    QCOMPARE(w.btnSearchPane->pen()->color(), Colors::AccentColor);

    // Choosing a set keeps the pane that shows, with an empty result tree.
    w.btnSearchPaneClick();
    w.edSearch->setText("GEN");
    w.btnSearchClick();
    QVERIFY(w.searchModel->rowCount() > 0);
    f.choose(w.ActionManager->actDocSelAIP);
    QVERIFY(!w.pSearch->isHidden());
    QCOMPARE(w.searchModel->rowCount(), 0);
    QCOMPARE(w.edSearch->text(), QStringLiteral("GEN"));
}

void TestMainWindow::searchFindsAndHandsOver()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue(), {KeywordRow{QStringLiteral("ESXX"), 3}}));
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);
    TfrmAIP &w = *f.window;
    w.btnSearchPaneClick();

    // Enter in the search box runs the search once and inserts nothing.
    w.edSearch->setFocus();
    QTest::keyClicks(w.edSearch, "esxx");
    QTest::keyClick(w.edSearch, Qt::Key_Return);
    QCOMPARE(w.edSearch->text(), QStringLiteral("esxx"));
    QVERIFY(f.dialogs.shown.empty());
    // Whole words: 5 by its title ("… ESXX aerodrome"), 3 by its keyword.
    QCOMPARE(w.searchModel->rowCount(), 2);
    QVERIFY(w.searchModel->indexForId(3).isValid() && w.searchModel->indexForId(5).isValid());

    // Down moves to the result tree; Enter there takes the row over.
    QTest::keyClick(w.edSearch, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.TreeListSearch);
    QVERIFY(w.TreeListSearch->focusId(3));
    QTest::keyClick(w.TreeListSearch, Qt::Key_Return);
    QVERIFY(!w.TreeListBrowse->isHidden());
    QVERIFY(w.pSearch->isHidden());
    QCOMPARE(w.btnBrowsePane->brush()->color(), Colors::AccentColor);
    QCOMPARE(w.TreeListBrowse->focusedId(), std::optional<qint32>(3));
    QVERIFY(w.TreeListBrowse->isExpanded(w.browseModel->indexForId(2)));
    QVERIFY(w.TreeListBrowse->isExpanded(w.browseModel->indexForId(1)));
    QCOMPARE(w.ADOTable1->currentRow()->id, 3);
    QVERIFY(f.view()->loaded.isEmpty());

    // Substring mode finds inside words.
    w.btnSearchPaneClick();
    w.cbWholeWord->setChecked(false);
    w.edSearch->setText("uthor");
    w.btnSearchClick();
    QCOMPARE(w.searchModel->rowCount(), 1);
}

void TestMainWindow::searchWithoutResultOrKeywordTable()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);
    TfrmAIP &w = *f.window;
    w.btnSearchPaneClick();
    w.edSearch->setText("uthor");
    w.btnSearchClick();
    QCOMPARE(f.dialogs.kinds(), QStringList{"plain"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("You've entered an string which was not found in the aip. Limit "
                                                  "your search, or dont use Whole Words option."));

    // Taking over with no result switches pane and keeps the browse tree's node.
    QVERIFY(w.TreeListBrowse->focusId(5));
    w.TreeListSearchDblClick();
    QVERIFY(!w.TreeListBrowse->isHidden());
    QCOMPARE(w.TreeListBrowse->focusedId(), std::optional<qint32>(5));

    REQUIRE_SHARED();
    Fixture noKeywords;
    QDir().mkpath(noKeywords.disc.root() + "aip");
    QVERIFY(QFile::copy(fixture("no-keyword-table/data.mdb"), noKeywords.disc.root() + "aip/data.mdb"));
    noKeywords.open();
    noKeywords.choose(noKeywords.window->ActionManager->actDocSelAIP);
    QVERIFY(noKeywords.dialogs.shown.empty());
    noKeywords.window->btnSearchPaneClick();
    noKeywords.window->edSearch->setText("a");
    QTest::mouseClick(noKeywords.window->btnSearch, Qt::LeftButton);
    QCOMPARE(noKeywords.dialogs.kinds(), QStringList{"report"});
    QCOMPARE(noKeywords.window->searchModel->rowCount(), 0);
}

// A reader that takes its time over the AIP set only.
static QString slowReaderFor(const QTemporaryDir &dir, const QString &slowFile)
{
    const QString path = dir.filePath(QStringLiteral("slow-reader"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n[ \"$1\" = \"" + slowFile.toUtf8() + "\" ] && /bin/sleep 3\nexec \""
                 + readerProgram().toUtf8() + "\" \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TestMainWindow::choosingAnotherSetCancelsTheOpening()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    QVERIFY(f.disc.catalogue("amdt", {docRow(7, std::nullopt, "AMDT 1/2026")}));
    QTemporaryDir dir;
    f.reader = slowReaderFor(dir, f.disc.root() + "aip/data.mdb");
    f.open();
    TfrmAIP &w = *f.window;

    // The window answers while the set is read, and says so.
    QElapsedTimer clock;
    clock.start();
    w.ActionManager->actDocSelAIP->trigger();
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(w.SetOpening());
    QVERIFY(w.lblOpenStatus->isVisible());
    QVERIFY(w.lblOpenStatus->text().startsWith(QStringLiteral("Reading catalogue\u2026 ")));
    QVERIFY(!w.TreeListBrowse->isHidden());
    QCOMPARE(w.browseModel->rowCount(), 0);

    // Another choice takes over; the first one's reader is stopped, and
    // neither its rows nor a message ever turn up.
    w.ActionManager->actDocSelAMDT->trigger();
    QTRY_VERIFY(!w.SetOpening());
    QVERIFY(clock.elapsed() < 2500);
    QCOMPARE(w.CurrentSet, QStringLiteral("amdt"));
    QCOMPARE(w.browseModel->rowCount(), 1);
    QVERIFY(w.lblOpenStatus->isHidden());
    QTest::qWait(3500);
    QCOMPARE(w.CurrentSet, QStringLiteral("amdt"));
    QCOMPARE(w.browseModel->rowCount(), 1);
    QCOMPARE(w.ADOTable1->currentRow()->id, 7);
    QVERIFY(f.dialogs.shown.empty());

    // Choosing a set whose file is gone while another opens fails as usual.
    w.ActionManager->actDocSelAIP->trigger();
    QVERIFY(QFile::remove(f.disc.root() + "amdt/data.mdb"));
    w.ActionManager->actDocSelAMDT->trigger();
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});
    QCOMPARE(f.dialogs.lastText(), NoData);
    QVERIFY(!w.SetOpening());
    QVERIFY(!w.ADOConnection->connected());
    QCOMPARE(w.browseModel->rowCount(), 0);
}

// A search clicked while the set is still read, or while its index is still
// built, finds what the whole catalogue holds.
void TestMainWindow::searchWaitsForTheWholeCatalogue()
{
    Fixture f;
    QList<CatalogueRow> rows;
    QList<KeywordRow> keywords;
    for (int id = 1; id <= 20'000; ++id) {
        rows.append(docRow(id, std::nullopt, QStringLiteral("Chart %1 ESXX").arg(id), QStringLiteral("C%1").arg(id)));
        if (id % 2 == 0)
            keywords.append(KeywordRow{QStringLiteral("even"), id});
    }
    QVERIFY(f.disc.catalogue("aip", rows, keywords));
    f.open();
    TfrmAIP &w = *f.window;
    w.ActionManager->actDocSelAIP->trigger();
    w.btnSearchPaneClick();
    w.edSearch->setText("esxx");
    w.btnSearchClick();
    QCOMPARE(w.ADOQuery1->recordCount(), 20'000);
    QVERIFY(f.dialogs.shown.empty());

    w.ActionManager->actDocSelAIP->trigger();
    w.FinishSetOpening();
    w.edSearch->setText("even");
    w.btnSearchClick();
    QCOMPARE(w.ADOQuery1->recordCount(), 10'000);
    QCOMPARE(w.browseModel->rowCount(), 20'000);
}

void TestMainWindow::focusedResultsStayInSight()
{
    // Many hits; the row the result opens on (the first by ID) sorts last.
    QList<CatalogueRow> rows{docRow(1, std::nullopt, "Zulu apron", "Z")};
    for (int i = 2; i <= 150; ++i)
        rows << docRow(i, std::nullopt, QStringLiteral("AD 2 apron %1").arg(i, 3, 10, QLatin1Char('0')), "A");
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", rows));
    f.open();
    f.choose(f.window->ActionManager->actDocSelAIP);
    TfrmAIP &w = *f.window;
    // A row is in sight when it lies wholly inside the lower area, which cuts off both trees.
    const auto inSight = [&w](CatalogueTreeView *tree) {
        const QRect cell = tree->visualRect(tree->currentIndex());
        const QRect inArea(tree->viewport()->mapTo(w.pAllBottomItems, cell.topLeft()), cell.size());
        return tree->currentIndex().isValid() && w.pAllBottomItems->rect().contains(inArea);
    };
    w.btnSearchPaneClick();
    w.edSearch->setText("apron");
    w.btnSearchClick();
    QCOMPARE(w.TreeListSearch->focusedId(), std::optional<qint32>(1));
    QVERIFY(inSight(w.TreeListSearch));

    w.TreeListSearch->setFocus();
    QTest::keyClick(w.TreeListSearch, Qt::Key_Home);
    QTest::keyClick(w.TreeListSearch, Qt::Key_End);
    QVERIFY(inSight(w.TreeListSearch));
    QTest::keyClick(w.TreeListSearch, Qt::Key_Return);
    QCOMPARE(w.TreeListBrowse->focusedId(), std::optional<qint32>(1));
    QVERIFY(inSight(w.TreeListBrowse));
}

void TestMainWindow::errorReportAddsFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Disk full" << "Disk full.";
    QTest::newRow("digit") << "Error 5" << "Error 5.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation") << "Stop!" << "Stop!";
    QTest::newRow("closing parenthesis") << "(see log)" << "(see log)";
    QTest::newRow("empty") << "" << "";
}

void TestMainWindow::errorReportAddsFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(DialogService::reportText(message), shown);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
