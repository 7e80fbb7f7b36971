#include "commands/ActionManager.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueTable.h"
#include "navigation/core/CatalogueQuery.h"
#include "navigation/CatalogueTreeView.h"
#include "resources/Colors.h"
#include "resources/Resources.h"
#include "app/ErrorReport.h"
#include "controls/Panel.h"
#include "commands/SelectorToolBar.h"
#include "app/Startup.h"
#include "app/TfrmAIP.h"
#include "catalogue/DiscPaths.h"
#include "controls/CaptionShape.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindowEnvironment.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "support/WindowParts.h"
#include "viewer/DeferredDocumentView.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPluginLoader>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct Fixture : WindowOnDisc {
    // The reader program; a test may put a slower one in front of it.
    QString reader = readerProgram();

    void open()
    {
        build(environment(reader)).resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    FakeDocumentView *view() const { return views.last; }
    const TfrmAIP *w() const { return window.get(); }
    // Chooses a set by its selector and waits until it is read, as a user waits for the tree.
    void choose(const char *selector)
    {
        action(w(), selector)->trigger();
        QVERIFY(waitForSet(w()));
    }
    // Searches the catalogue as a user does: the Search tab, the text, the button.
    void search(const QString &text)
    {
        clickPart(w(), "btnSearchPane");
        part<QLineEdit>(w(), "edSearch")->setText(text);
        part<QToolButton>(w(), "btnSearch")->click();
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
    void initTestCase() { initResources(); }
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
    void resolvesLinksBetweenDocumentsOnTheDisc();
    void tellsADiscFolderNameThatCannotBeRead();
    void tabsSwitchPanes();
    void searchFindsAndHandsOver();
    void searchWithoutResultOrKeywordTable();
    void choosingAnotherSetCancelsTheOpening();
    void searchWaitsForTheWholeCatalogue();
    void focusedResultsStayInSight();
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
    const TfrmAIP *w = window.get();
    QVERIFY(dialogs.shown.empty());
    QVERIFY(window->isVisible());
    // The window is painted before the module and its libraries are loaded;
    // the view then comes in, in the place kept for it.
    QVERIFY(!QPluginLoader(options.modulePath).isLoaded());
    auto *standIn = dynamic_cast<DeferredDocumentView *>(part<QWidget>(w, "AcroPDF1"));
    QVERIFY(standIn);
    QTRY_VERIFY_WITH_TIMEOUT(standIn->view() != nullptr, 10000);
    QVERIFY(QPluginLoader(options.modulePath).isLoaded());
    QCOMPARE(standIn->view()->widget()->parentWidget(), standIn);
    QCOMPARE(standIn->focusProxy(), standIn->view()->widget());
    QVERIFY(!part<Panel>(w, "pStartImageLeft")->isHidden());
    QVERIFY(!part<Panel>(w, "pStartImageRight")->isHidden());
    // The pictures, decoded beside the building of the window, are in place.
    const std::pair<const char *, QSize> pictures[] = {{"Image5", {432, 94}}, {"Image4", {291, 18}},
                                                       {"Image1", {134, 90}}, {"Image2", {296, 59}},
                                                       {"iStartImageRight", {480, 580}}};
    for (const auto &[name, size] : pictures)
        QCOMPARE(part<QLabel>(w, name)->pixmap().size(), size);
    QCOMPARE(w->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    QVERIFY(tree(w, "TreeListBrowse")->isHidden());
    QVERIFY(part<Panel>(w, "pSearch")->isHidden());
    // The tree and the search pane, built after the first paint, lie in
    // their places under the start picture, and the commands answer.
    QCOMPARE(tree(w, "TreeListBrowse")->pos(), QPoint(5, 13));
    QCOMPARE(part<Panel>(w, "pSearch")->pos(), QPoint(5, 32));
    const QObjectList lower = part<Panel>(w, "pAllBottomItems")->children();
    const auto place = [&](const char *name) { return lower.indexOf(part<QWidget>(w, name)); };
    QVERIFY(place("btnSearchPane") < place("TreeListBrowse"));
    QVERIFY(place("TreeListBrowse") < place("pSearch"));
    QVERIFY(place("pSearch") < place("pStartImageLeft"));
    dialogs.answers = {false};
    action(w, "actExit")->trigger();
    QCOMPARE(dialogs.shown.size(), size_t(1));
    QVERIFY(window->isVisible());
    dialogs.clear();
    QVERIFY(!action(w, "actBrowsePane")->isEnabled());
    QVERIFY(!action(w, "actSearchPane")->isEnabled());
    QVERIFY(action(w, "actBrowsePane")->isChecked());
    for (QAction *a : actionManager(w)->selectorActions())
        QVERIFY(!a->isVisible() && !a->isEnabled());
    QCOMPARE(part<TCaptionShape>(w, "btnSearchPane")->pen()->color(), Colors::AccentColor);
}

void TestMainWindow::captionCarriesTheReleaseDate()
{
    Fixture f;
    f.disc.file("AUTORUN.INF", "[Release]\r\nDate=26 NOV 2026\r\n[Options]\r\nAllowRightImageEnlarge=$10\r\n");
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Skyrell Electronic AIP - 26 NOV 2026"));
    QVERIFY(flagProperty(f.w(), "AllowRightImageEnlarge"));
    // The view keeps places per disc release and follows links only inside the disc.
    QCOMPARE(f.view()->discRelease, QStringLiteral("26 NOV 2026"));
    QCOMPARE(f.view()->discFolder, textProperty(f.w(), "ProgramFolder"));

    Fixture none;
    none.open();
    QCOMPARE(none.window->windowTitle(), QStringLiteral("Skyrell Electronic AIP - "));
    QVERIFY(!flagProperty(none.w(), "AllowRightImageEnlarge"));

    // A release file leading off the disc is no release file of the disc.
    TestDiscBuilder elsewhere;
    elsewhere.file("autorun.inf", "[Release]\nDate=root:x:0:0\n[Options]\nAllowRightImageEnlarge=1\n");
    Fixture away;
    QVERIFY(QFile::link(elsewhere.root() + "autorun.inf", away.disc.root() + "autorun.inf"));
    away.open();
    QCOMPARE(away.window->windowTitle(), QStringLiteral("Skyrell Electronic AIP - "));
    QVERIFY(!flagProperty(away.w(), "AllowRightImageEnlarge"));
}

void TestMainWindow::offersExactlyTheSetsPresent()
{
    Fixture f;
    f.disc.file("amdt/data.mdb");
    f.disc.file("AIC/Data.MDB"); // discs are authored where letter case does not matter
    QDir().mkpath(f.disc.root() + "sup/data.mdb");
    // A catalogue leading off the disc is not the disc's.
    TestDiscBuilder elsewhere;
    elsewhere.file("aip/data.mdb");
    QVERIFY(QDir().mkpath(f.disc.root() + "aip"));
    QVERIFY(QFile::link(elsewhere.root() + "aip/data.mdb", f.disc.root() + "aip/data.mdb"));
    f.open();
    QStringList offered;
    for (QAction *a : actionManager(f.w())->selectorActions()) {
        QCOMPARE(a->isVisible(), a->isEnabled());
        if (a->isEnabled())
            offered << a->objectName();
    }
    QCOMPARE(offered, (QStringList{"actDocSelAIC", "actDocSelAMDT"}));
    QStringList buttons;
    const SelectorToolBar *toolBar = part<SelectorToolBar>(f.w(), "ActionToolBar1");
    for (int i = 0; i < toolBar->entryCount(); ++i) {
        if (!toolBar->button(i)->isHidden())
            buttons << toolBar->button(i)->text();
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
        action(f.w(), "actExit")->trigger();
    else
        f.window->close();
    QCOMPARE(f.dialogs.kinds(), QStringList{"confirm"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("You are leaving VIV Ezerozu. Are you sure?"));
    QCOMPARE(f.window->isVisible(), !yes);
    QCOMPARE(action(f.w(), "actExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
}

void TestMainWindow::failedFirstChoiceStillShowsTheTree()
{
    Fixture f;
    f.disc.file("sup/data.mdb", "this is not a database\n");
    f.open();
    f.choose("actDocSelSUP");
    const TfrmAIP *w = f.w();
    CatalogueTreeView *browse = tree(w, "TreeListBrowse");
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});
    QCOMPARE(f.dialogs.lastText(), NoData);
    QCOMPARE(textProperty(w, "CurrentSet"), QStringLiteral("sup"));
    QVERIFY(part<Panel>(w, "pStartImageLeft")->isHidden());
    QVERIFY(!browse->isHidden());
    QCOMPARE(browse->catalogueModel()->rowCount(), 0);
    QVERIFY(action(w, "actSearchPane")->isEnabled());
    QVERIFY(action(w, "actDocSelSUP")->isChecked());
    QCOMPARE(part<SelectorToolBar>(w, "ActionToolBar1")->entryColor(2), Colors::AccentColor);
    // Enter and double-click on an empty tree do nothing.
    browse->setFocus();
    QTest::keyClick(browse, Qt::Key_Return);
    QTest::mouseClick(browse->viewport(), Qt::LeftButton, {}, browse->viewport()->rect().center());
    QTest::mouseDClick(browse->viewport(), Qt::LeftButton, {}, browse->viewport()->rect().center());
    QVERIFY(f.view()->loaded.isEmpty());
}

void TestMainWindow::choosingASetShowsItsTreeCollapsed()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    QVERIFY(f.disc.catalogue("amdt", {docRow(7, std::nullopt, "AMDT 1/2026")}));
    f.open();
    f.choose("actDocSelAIP");
    const TfrmAIP *w = f.w();
    CatalogueTreeView *browse = tree(w, "TreeListBrowse");
    const CatalogueTreeModel *browseModel = browse->catalogueModel();
    QVERIFY(f.dialogs.shown.empty());
    QCOMPARE(browseModel->rowCount(), 2);
    QVERIFY(browse->focusId(3));
    QVERIFY(browse->isExpanded(browseModel->indexForId(2)));
    QCOMPARE(part<CatalogueTable>(w, "ADOTable1")->currentRow()->id, 3);

    // Choosing the same set again reopens it and collapses every level.
    f.choose("actDocSelAIP");
    QVERIFY(!browse->isExpanded(browseModel->indexForId(1)));
    QVERIFY(!browse->isExpanded(browseModel->indexForId(2)));

    f.choose("actDocSelAMDT");
    QCOMPARE(textProperty(w, "CurrentSet"), QStringLiteral("amdt"));
    QCOMPARE(browseModel->rowCount(), 1);
    QVERIFY(action(w, "actDocSelAMDT")->isChecked());
    QVERIFY(!action(w, "actDocSelAIP")->isChecked());
    QCOMPARE(part<SelectorToolBar>(w, "ActionToolBar1")->entryColor(0), QColor());
    QCOMPARE(part<SelectorToolBar>(w, "ActionToolBar1")->entryColor(1), Colors::AccentColor);
}

void TestMainWindow::leavesOpenDocumentsAndGroupsToggle()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.disc.file("aip/pdf/gen_1_1.PDF"); // found whatever its letter case
    f.open();
    f.choose("actDocSelAIP");
    CatalogueTreeView *browse = tree(f.w(), "TreeListBrowse");

    f.doubleClick(browse, 3);
    QCOMPARE(f.view()->loaded, QStringList{f.disc.root() + "aip/pdf/gen_1_1.PDF"});
    // Once the view reports the document loaded.
    QTRY_VERIFY(part<Panel>(f.w(), "pStartImageRight")->isHidden());

    // A group only toggles.
    const QModelIndex group = browse->catalogueModel()->indexForId(2);
    const bool expanded = browse->isExpanded(group);
    f.doubleClick(browse, 2);
    QCOMPARE(browse->isExpanded(group), !expanded);
    QCOMPARE(f.view()->loaded.size(), 1);

    // Enter on a leaf opens it again; Enter on a group does nothing.
    QVERIFY(browse->focusId(3));
    browse->setFocus();
    QTest::keyClick(browse, Qt::Key_Return);
    QCOMPARE(f.view()->loaded.size(), 2);
    QVERIFY(browse->focusId(1));
    QTest::keyClick(browse, Qt::Key_Return);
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
    f.choose("actDocSelAIP");
    const TfrmAIP *w = f.w();
    CatalogueTreeView *target = tree(w, "TreeListBrowse");
    if (inSearch) {
        part<QCheckBox>(w, "cbWholeWord")->setChecked(false);
        f.search("GEN");
        target = tree(w, "TreeListSearch");
    }
    QVERIFY(target->focusId(id));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    for (const QChar c : keys) {
        const QEvent::Type type = c.toLower() == u'p' ? QEvent::KeyPress : QEvent::KeyRelease;
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), c.isUpper());
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    QCOMPARE(f.dialogs.kinds().count("error"), errors);
    QCOMPARE(f.view()->loaded.size(), loads);
    if (inSearch) {
        QVERIFY(part<Panel>(w, "pSearch")->isHidden());
        QCOMPARE(tree(w, "TreeListBrowse")->focusedId(), std::optional<qint32>(id));
        QCOMPARE(QApplication::focusWidget(), tree(w, "TreeListBrowse"));
    }
}

void TestMainWindow::reportsMissingAndDamagedDocuments()
{
    Fixture f;
    // 6: a leaf whose document name is empty.
    const QList<CatalogueRow> rows = smallCatalogue() << docRow(6, std::nullopt, "ENR Nameless", "ENR", QStringLiteral(""));
    QVERIFY(f.disc.catalogue("aip", rows));
    f.disc.file("aip/pdf/AD.pdf");
    f.open();
    f.choose("actDocSelAIP");
    CatalogueTreeView *browse = tree(f.w(), "TreeListBrowse");
    QSignalSpy shown(documentShower(f.w()), SIGNAL(shown(QString)));
    QSignalSpy failed(documentShower(f.w()), SIGNAL(failed(QString,QString)));

    f.doubleClick(browse, 4);
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The file is not in this CD ROM. Please contact nerith website."));
    QVERIFY(!part<Panel>(f.w(), "pStartImageRight")->isHidden());
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.last(), (QVariantList{QStringLiteral("charts\\NONE.pdf"), f.dialogs.lastText()}));

    // An empty name is the pdf folder itself: no file.
    f.dialogs.clear();
    f.doubleClick(browse, 6);
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});

    f.dialogs.clear();
    f.view()->failNext = true;
    f.doubleClick(browse, 5);
    // Once the view reports the failure.
    QTRY_COMPARE(f.dialogs.kinds(), QStringList{"report"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The document is damaged."));
    QVERIFY(!part<Panel>(f.w(), "pStartImageRight")->isHidden());
    QVERIFY(f.window->isVisible());
    const QString ad = f.disc.root() + "aip/pdf/AD.pdf";
    QCOMPARE(failed.size(), 3);
    QCOMPARE(failed.last(), (QVariantList{ad, QStringLiteral("The document is damaged")}));
    QVERIFY(shown.isEmpty());

    // The same choice once the view can read it.
    f.doubleClick(browse, 5);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.last().at(0).toString(), ad);
    QCOMPARE(f.view()->loaded, QStringList{ad});
    QCOMPARE(failed.size(), 3);
}

void TestMainWindow::opensStandaloneDocuments()
{
    Fixture f;
    f.disc.file("Help.pdf");
    f.open();
    QSignalSpy shown(documentShower(f.w()), SIGNAL(shown(QString)));
    QSignalSpy failed(documentShower(f.w()), SIGNAL(failed(QString,QString)));
    const auto *actions = actionManager(f.w());
    actions->actAbout->trigger();
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The about file is not in this CD ROM."));
    QCOMPARE(failed.last(), (QVariantList{QStringLiteral("about"), f.dialogs.lastText()}));
    actions->actInfoValidity->trigger();
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The Validity file is not in this CD ROM."));
    QVERIFY(!part<Panel>(f.w(), "pStartImageRight")->isHidden());
    actions->actHelp->trigger();
    QCOMPARE(f.view()->loaded, QStringList{f.disc.root() + "Help.pdf"});
    QTRY_VERIFY(part<Panel>(f.w(), "pStartImageRight")->isHidden());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.last().at(0).toString(), f.disc.root() + "Help.pdf");
    QCOMPARE(failed.size(), 2);
}

// The view follows a link to another document only where the window's resolver finds it on the disc.
void TestMainWindow::resolvesLinksBetweenDocumentsOnTheDisc()
{
    Fixture f;
    f.disc.file("aip/pdf/gen_1_1.pdf");
    f.disc.file("aic/pdf/aic_01.pdf");
    f.open();
    const auto &resolve = f.view()->linkResolver;
    QVERIFY(resolve);
    const QString from = f.disc.root() + "aip/pdf/gen_1_1.pdf";
    QCOMPARE(resolve(from, "..\\..\\aic\\pdf\\AIC_01.PDF"),
             QFileInfo(f.disc.root() + "aic/pdf/aic_01.pdf").canonicalFilePath());
    QCOMPARE(resolve(from, "../../../elsewhere.pdf"), QString());
    QCOMPARE(resolve(from, "missing.pdf"), QString());
}

// A folder name whose bytes are not UTF-8 reaches the window with
// replacement characters and names nothing: the disc would look empty
// without a word.
void TestMainWindow::tellsADiscFolderNameThatCannotBeRead()
{
    Fixture f;
    const QByteArray notUtf8 = QFile::encodeName(f.disc.root()) + "AIP-\xC5r\xE9";
    QCOMPARE(::mkdir(notUtf8.constData(), 0755), 0);
    const auto removeFolder = qScopeGuard([&] { ::rmdir(notUtf8.constData()); });
    QCOMPARE(::mkdir((notUtf8 + "/aip").constData(), 0755), 0);
    // Removed by their bytes: the temporary folder's removal goes by names.
    const auto removeSet = qScopeGuard([&] {
        ::unlink((notUtf8 + "/aip/data.mdb").constData());
        ::rmdir((notUtf8 + "/aip").constData());
    });
    const int catalogue = ::creat((notUtf8 + "/aip/data.mdb").constData(), 0644);
    QVERIFY(catalogue >= 0);
    ::close(catalogue);

    const QString folder = DiscPaths::asFolder(QFile::decodeName(notUtf8));
    f.build(testWindowEnvironment(f.dialogs, folder, f.reader)).show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QTRY_COMPARE(f.dialogs.kinds(), QStringList{"error"});
    QCOMPARE(f.dialogs.lastText(),
             "The name of the disc folder cannot be read, so no document on it can be found: " + folder
                 + "\nPlease copy the disc to a folder with another name.");
    // The window stays usable.
    actionManager(f.w())->actHelp->trigger();
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("The Help file is not in this CD ROM."));
    QVERIFY(f.window->isVisible());

    Fixture readable;
    readable.open();
    QCoreApplication::processEvents();
    QVERIFY(readable.dialogs.shown.empty());
}

void TestMainWindow::tabsSwitchPanes()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.open();
    f.choose("actDocSelAIP");
    const TfrmAIP *w = f.w();
    TCaptionShape *browseTab = part<TCaptionShape>(w, "btnBrowsePane");
    TCaptionShape *searchTab = part<TCaptionShape>(w, "btnSearchPane");
    QTest::mouseClick(browseTab, Qt::LeftButton, {}, QPoint(35, 12));
    QCOMPARE(browseTab->brush()->color(), Colors::AccentColor);
    QTest::mouseClick(searchTab, Qt::LeftButton, {}, QPoint(35, 12));
    QVERIFY(tree(w, "TreeListBrowse")->isHidden());
    QVERIFY(!part<Panel>(w, "pSearch")->isHidden());
    QCOMPARE(searchTab->brush()->color(), Colors::AccentColor);
    QCOMPARE(browseTab->brush()->color(), Colors::PageColor);
    action(w, "actSearchPane")->trigger(); // already showing: nothing changes
    QCOMPARE(searchTab->brush()->color(), Colors::AccentColor);
    action(w, "actBrowsePane")->trigger();
    QVERIFY(action(w, "actBrowsePane")->isChecked());
    action(w, "actBrowsePane")->trigger(); // choosing it again keeps the mark
    QVERIFY(action(w, "actBrowsePane")->isChecked());
    QVERIFY(!action(w, "actSearchPane")->isChecked());
    QVERIFY(!tree(w, "TreeListBrowse")->isHidden());
    QCOMPARE(browseTab->brush()->color(), Colors::AccentColor);
    QCOMPARE(searchTab->pen()->color(), Colors::AccentColor);

    // Choosing a set keeps the pane that shows, with an empty result tree.
    f.search("GEN");
    QVERIFY(treeModel(w, "TreeListSearch")->rowCount() > 0);
    f.choose("actDocSelAIP");
    QVERIFY(!part<Panel>(w, "pSearch")->isHidden());
    QCOMPARE(treeModel(w, "TreeListSearch")->rowCount(), 0);
    QCOMPARE(part<QLineEdit>(w, "edSearch")->text(), QStringLiteral("GEN"));
}

void TestMainWindow::searchFindsAndHandsOver()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue(), {KeywordRow{QStringLiteral("ESXX"), 3}}));
    f.open();
    f.choose("actDocSelAIP");
    const TfrmAIP *w = f.w();
    QLineEdit *edSearch = part<QLineEdit>(w, "edSearch");
    CatalogueTreeView *results = tree(w, "TreeListSearch");
    CatalogueTreeView *browse = tree(w, "TreeListBrowse");
    clickPart(w, "btnSearchPane");

    // Enter in the search box runs the search once and inserts nothing.
    edSearch->setFocus();
    QTest::keyClicks(edSearch, "esxx");
    QTest::keyClick(edSearch, Qt::Key_Return);
    QCOMPARE(edSearch->text(), QStringLiteral("esxx"));
    QVERIFY(f.dialogs.shown.empty());
    // Whole words: 5 by its title ("… ESXX aerodrome"), 3 by its keyword.
    QCOMPARE(results->catalogueModel()->rowCount(), 2);
    QVERIFY(results->catalogueModel()->indexForId(3).isValid() && results->catalogueModel()->indexForId(5).isValid());

    // Down moves to the result tree; Enter there takes the row over.
    QTest::keyClick(edSearch, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), results);
    QVERIFY(results->focusId(3));
    QTest::keyClick(results, Qt::Key_Return);
    QVERIFY(!browse->isHidden());
    QVERIFY(part<Panel>(w, "pSearch")->isHidden());
    QCOMPARE(part<TCaptionShape>(w, "btnBrowsePane")->brush()->color(), Colors::AccentColor);
    QCOMPARE(browse->focusedId(), std::optional<qint32>(3));
    QVERIFY(browse->isExpanded(browse->catalogueModel()->indexForId(2)));
    QVERIFY(browse->isExpanded(browse->catalogueModel()->indexForId(1)));
    QCOMPARE(part<CatalogueTable>(w, "ADOTable1")->currentRow()->id, 3);
    QVERIFY(f.view()->loaded.isEmpty());

    // Substring mode finds inside words.
    part<QCheckBox>(w, "cbWholeWord")->setChecked(false);
    f.search("uthor");
    QCOMPARE(results->catalogueModel()->rowCount(), 1);
}

void TestMainWindow::searchWithoutResultOrKeywordTable()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    f.open();
    f.choose("actDocSelAIP");
    const TfrmAIP *w = f.w();
    f.search("uthor");
    QCOMPARE(f.dialogs.kinds(), QStringList{"plain"});
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("You've entered an string which was not found in the aip. Limit "
                                                  "your search, or dont use Whole Words option."));

    // Taking over with no result switches pane and keeps the browse tree's node.
    CatalogueTreeView *browse = tree(w, "TreeListBrowse");
    QVERIFY(browse->focusId(5));
    QTest::keyClick(tree(w, "TreeListSearch"), Qt::Key_Return);
    QVERIFY(!browse->isHidden());
    QCOMPARE(browse->focusedId(), std::optional<qint32>(5));

    REQUIRE_SHARED();
    Fixture noKeywords;
    QDir().mkpath(noKeywords.disc.root() + "aip");
    QVERIFY(QFile::copy(fixture("no-keyword-table/data.mdb"), noKeywords.disc.root() + "aip/data.mdb"));
    noKeywords.open();
    noKeywords.choose("actDocSelAIP");
    QVERIFY(noKeywords.dialogs.shown.empty());
    clickPart(noKeywords.w(), "btnSearchPane");
    part<QLineEdit>(noKeywords.w(), "edSearch")->setText("a");
    QTest::mouseClick(part<QToolButton>(noKeywords.w(), "btnSearch"), Qt::LeftButton);
    QCOMPARE(noKeywords.dialogs.kinds(), QStringList{"report"});
    QCOMPARE(treeModel(noKeywords.w(), "TreeListSearch")->rowCount(), 0);
}

// A reader that, over the AIP set only, writes its process ID to `slow.pid`
// and waits for a file `go` (a minute at most, so a failed test leaves no
// process behind) before it reads.
static QString slowReaderFor(const QTemporaryDir &dir, const QString &slowFile)
{
    const QString path = dir.filePath(QStringLiteral("slow-reader"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\nif [ \"$1\" = \"" + slowFile.toUtf8() + "\" ]; then\n  echo $$ >\""
                 + dir.filePath("slow.pid").toUtf8() + "\"\n  i=0\n  while [ ! -e \"" + dir.filePath("go").toUtf8()
                 + "\" ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\nfi\nexec \"" + readerProgram().toUtf8() + "\" \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The process whose ID a file holds is still running.
static bool processRunning(const QString &pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const pid_t pid = pid_t(file.readAll().trimmed().toInt());
    return pid > 0 && ::kill(pid, 0) == 0;
}

void TestMainWindow::choosingAnotherSetCancelsTheOpening()
{
    Fixture f;
    QVERIFY(f.disc.catalogue("aip", smallCatalogue()));
    QVERIFY(f.disc.catalogue("amdt", {docRow(7, std::nullopt, "AMDT 1/2026")}));
    QTemporaryDir dir;
    f.reader = slowReaderFor(dir, f.disc.root() + "aip/data.mdb");
    f.open();
    const TfrmAIP *w = f.w();
    const QLabel *status = part<QLabel>(w, "lblOpenStatus");
    const CatalogueTreeModel *browseModel = treeModel(w, "TreeListBrowse");

    // The window answers while the set is read (the reader waits until told
    // to go on), and says so.
    action(w, "actDocSelAIP")->trigger();
    QVERIFY(flagProperty(w, "SetOpening"));
    QTRY_VERIFY(processRunning(dir.filePath("slow.pid")));
    QVERIFY(status->isVisible());
    QVERIFY(status->text().startsWith(QStringLiteral("Reading catalogue\u2026 ")));
    QVERIFY(!tree(w, "TreeListBrowse")->isHidden());
    QCOMPARE(browseModel->rowCount(), 0);
    // It speaks for the browse tree, and is not drawn over the search pane.
    clickPart(w, "btnSearchPane");
    QVERIFY(!status->isVisible());
    clickPart(w, "btnBrowsePane");
    QVERIFY(status->isVisible());

    // Another choice takes over; the first one's reader is stopped, and
    // neither its rows nor a message ever turn up.
    action(w, "actDocSelAMDT")->trigger();
    QTRY_VERIFY(!flagProperty(w, "SetOpening"));
    QCOMPARE(textProperty(w, "CurrentSet"), QStringLiteral("amdt"));
    QCOMPARE(browseModel->rowCount(), 1);
    QVERIFY(status->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!processRunning(dir.filePath("slow.pid")), 10'000);
    // Stopped before it read a row: whatever it was let do now, nothing of it comes.
    QFile go(dir.filePath("go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    QCOMPARE(textProperty(w, "CurrentSet"), QStringLiteral("amdt"));
    QCOMPARE(browseModel->rowCount(), 1);
    QCOMPARE(part<CatalogueTable>(w, "ADOTable1")->currentRow()->id, 7);
    QVERIFY(f.dialogs.shown.empty());

    // Choosing a set whose file is gone while another opens fails as usual.
    action(w, "actDocSelAIP")->trigger();
    QVERIFY(QFile::remove(f.disc.root() + "amdt/data.mdb"));
    action(w, "actDocSelAMDT")->trigger();
    QCOMPARE(f.dialogs.kinds(), QStringList{"error"});
    QCOMPARE(f.dialogs.lastText(), NoData);
    QVERIFY(!flagProperty(w, "SetOpening"));
    QVERIFY(!part<CatalogueConnection>(w, "ADOConnection")->connected());
    QCOMPARE(browseModel->rowCount(), 0);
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
    const TfrmAIP *w = f.w();
    const CatalogueQuery *query = part<CatalogueQuery>(w, "ADOQuery1");
    action(w, "actDocSelAIP")->trigger();
    f.search("esxx");
    QCOMPARE(query->recordCount(), 20'000);
    QVERIFY(f.dialogs.shown.empty());

    action(w, "actDocSelAIP")->trigger();
    QVERIFY(waitForSet(w));
    f.search("even");
    QCOMPARE(query->recordCount(), 10'000);
    QCOMPARE(treeModel(w, "TreeListBrowse")->rowCount(), 20'000);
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
    f.choose("actDocSelAIP");
    const TfrmAIP *w = f.w();
    const Panel *lowerArea = part<Panel>(w, "pAllBottomItems");
    CatalogueTreeView *results = tree(w, "TreeListSearch");
    // A row is in sight when it lies wholly inside the lower area, which cuts off both trees.
    const auto inSight = [lowerArea](CatalogueTreeView *tree) {
        const QRect cell = tree->visualRect(tree->currentIndex());
        const QRect inArea(tree->viewport()->mapTo(lowerArea, cell.topLeft()), cell.size());
        return tree->currentIndex().isValid() && lowerArea->rect().contains(inArea);
    };
    f.search("apron");
    QCOMPARE(results->focusedId(), std::optional<qint32>(1));
    QVERIFY(inSight(results));

    results->setFocus();
    QTest::keyClick(results, Qt::Key_Home);
    QTest::keyClick(results, Qt::Key_End);
    QVERIFY(inSight(results));
    QTest::keyClick(results, Qt::Key_Return);
    QCOMPARE(tree(w, "TreeListBrowse")->focusedId(), std::optional<qint32>(1));
    QVERIFY(inSight(tree(w, "TreeListBrowse")));
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
