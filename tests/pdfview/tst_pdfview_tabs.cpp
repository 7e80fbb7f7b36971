// The document view's tabs: each with its own document, place and history;
// cycling, closing and reopening; links opened in a new tab; the views of
// tabs out of sight let go; the tabs of a disc coming back in the next run.

#include "LoadReports.h"
#include "PdfFixtures.h"
#include "catalogue/DocumentPaths.h"
#include "viewer/pdfview/DocumentLinks.h"
#include "viewer/pdfview/DocumentTabs.h"
#include "viewer/pdfview/PageNavigator.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "viewer/pdfview/PdfViewer.h"
#include "viewer/pdfview/PlaceStore.h"
#include "viewer/pdfview/TabStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell;
using Placement = DocumentView::Placement;
using TabCommand = DocumentView::TabCommand;

class TabsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabsOpenCycleCloseAndReopen();
    void eachTabKeepsItsPlaceAndHistory();
    void aFailedNewTabCloses();
    void linkOpensInANewTab_data();
    void linkOpensInANewTab();
    void tabsOutOfSightLetGoOfTheirPages();
    void theTabLeftLastKeepsUpWithTheViewsSize();
    void tabsComeBackInTheNextRun();
    void damagedTabFileIsIgnoredAndRewritten_data();
    void damagedTabFileIsIgnoredAndRewritten();

private:
    // A document of `pages` numbered pages on the test disc.
    QString pdf(const QString &name, int pages = 3);
    DocumentTabs *newTabs();
    // Loads and waits for the report.
    bool open(const QString &path, const DocumentOrigin &origin, Placement placement);
    QStringList shownFiles() const;
    QString tabFile() const { return m_dataHome.filePath(QStringLiteral("tabs.json")); }

    QTemporaryDir m_dataHome;
    QTemporaryDir m_dir;
    QString m_disc;
    DocumentTabs *m_tabs = nullptr;
};

namespace {

DocumentOrigin originOf(const QString &set, qint32 id, const QString &file, const QString &title)
{
    DocumentOrigin origin;
    origin.set = set;
    origin.id = id;
    origin.pdfFileName = file;
    origin.title = title;
    return origin;
}

QList<QStringList> numberedPages(int count)
{
    QList<QStringList> pages;
    for (int i = 1; i <= count; ++i)
        pages.append({QStringLiteral("Page %1").arg(i)});
    return pages;
}

} // namespace

void TabsTest::initTestCase()
{
    QVERIFY(m_dataHome.isValid() && m_dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    DocumentLinks::setHelperPath(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdflinks"));
    m_disc = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/disc");
    QVERIFY(QDir().mkpath(m_disc + QStringLiteral("/aip/pdf")));
}

void TabsTest::init()
{
    // Each test starts with no tabs or places kept.
    QFile::remove(tabFile());
    QFile::remove(PlaceStore::defaultFileName());
    m_tabs = newTabs();
}

void TabsTest::cleanup()
{
    delete m_tabs;
    m_tabs = nullptr;
}

DocumentTabs *TabsTest::newTabs()
{
    auto *tabs = new DocumentTabs;
    tabs->setTabFile(tabFile());
    tabs->setDisc(m_disc, QStringLiteral("R1"));
    tabs->resize(700, 800);
    tabs->show();
    return tabs;
}

QString TabsTest::pdf(const QString &name, int pages)
{
    const QString path = m_disc + QStringLiteral("/aip/pdf/") + name;
    if (!QFile::exists(path))
        writeTestPdf(path, numberedPages(pages));
    return path;
}

bool TabsTest::open(const QString &path, const DocumentOrigin &origin, Placement placement)
{
    ReportedLoads log(m_tabs);
    m_tabs->load(path, origin, placement);
    return QTest::qWaitFor([&] { return log.reports.contains(QStringLiteral("loaded ") + path); }, 30000);
}

QStringList TabsTest::shownFiles() const
{
    QStringList files;
    for (int i = 0; i < m_tabs->count(); ++i)
        files << QFileInfo(m_tabs->path(i)).fileName();
    return files;
}

void TabsTest::tabsOpenCycleCloseAndReopen()
{
    const DocumentOrigin gen = originOf("AIP", 3, "GEN_1_1.pdf", "GEN 1.1 Authority");
    QVERIFY(open(pdf("GEN_1_1.pdf"), gen, Placement::CurrentTab));
    // One document: no tab bar, the view as it always was.
    QCOMPARE(m_tabs->count(), 1);
    QVERIFY(m_tabs->tabBar()->isHidden());

    const DocumentOrigin ad = originOf("AIP", 5, "AD.pdf", "AD Part 3 ESXX aerodrome");
    {
        ReportedLoads log(m_tabs);
        m_tabs->load(pdf("AD.pdf"), ad, Placement::NewTab);
        // The new tab comes into view at once, and the window hears which document it holds.
        QCOMPARE(log.reports, QStringList{"in view " + pdf("AD.pdf")});
        QCOMPARE(log.inView, QList<DocumentOrigin>{ad});
        QTRY_COMPARE(log.reports.last(), "loaded " + pdf("AD.pdf"));
    }
    QCOMPARE(shownFiles(), (QStringList{"GEN_1_1.pdf", "AD.pdf"}));
    QCOMPARE(m_tabs->currentIndex(), 1);
    QVERIFY(m_tabs->tabBar()->isVisible());
    QCOMPARE(m_tabs->tabBar()->tabText(1), QStringLiteral("AD Part 3 ESXX aerodrome"));
    // A third, from a stand-alone document, in place of the one in view.
    QVERIFY(open(pdf("Help.pdf"), originOf("", -1, "Help.pdf", "Help"), Placement::CurrentTab));
    QCOMPARE(shownFiles(), (QStringList{"GEN_1_1.pdf", "Help.pdf"}));
    QVERIFY(open(pdf("AD.pdf"), ad, Placement::NewTab));
    QCOMPARE(shownFiles(), (QStringList{"GEN_1_1.pdf", "Help.pdf", "AD.pdf"}));

    // Cycling goes round, telling the window each time.
    ReportedLoads log(m_tabs);
    m_tabs->tabCommand(TabCommand::Next);
    m_tabs->tabCommand(TabCommand::Previous);
    m_tabs->tabCommand(TabCommand::Previous);
    QCOMPARE(log.reports, (QStringList{"in view " + pdf("GEN_1_1.pdf"), "in view " + pdf("AD.pdf"),
                                       "in view " + pdf("Help.pdf")}));
    QCOMPARE(log.inView.first(), gen);
    QCOMPARE(m_tabs->currentIndex(), 1);

    // Closing brings back the tab in view before; the last closed opens again where it was.
    m_tabs->currentViewer()->showPage(3);
    QTRY_COMPARE(m_tabs->currentPage(), 3);
    m_tabs->tabCommand(TabCommand::Close);
    QCOMPARE(shownFiles(), (QStringList{"GEN_1_1.pdf", "AD.pdf"}));
    QCOMPARE(m_tabs->currentIndex(), 1);
    m_tabs->tabCommand(TabCommand::Close);
    QCOMPARE(shownFiles(), QStringList{"GEN_1_1.pdf"});
    QVERIFY(m_tabs->tabBar()->isHidden());
    log.reports.clear();
    m_tabs->tabCommand(TabCommand::ReopenClosed);
    m_tabs->tabCommand(TabCommand::ReopenClosed);
    QCOMPARE(shownFiles(), (QStringList{"GEN_1_1.pdf", "Help.pdf", "AD.pdf"}));
    QCOMPARE(m_tabs->currentIndex(), 1);
    QCOMPARE(log.reports.last(), "in view " + pdf("Help.pdf"));
    QTRY_COMPARE(m_tabs->currentPage(), 3);
    // With its way back: to the first page, then to the document it showed before, as the window named it.
    m_tabs->currentViewer()->goBack();
    QTRY_COMPARE(m_tabs->currentPage(), 1);
    m_tabs->currentViewer()->goBack();
    QTRY_COMPARE(m_tabs->currentViewer()->documentPath(), pdf("AD.pdf"));
    QCOMPARE(m_tabs->origin(1), ad);
    // The window hears which of its documents is in view again.
    QTRY_COMPARE(log.reports.last(), "followed " + pdf("AD.pdf"));
    QCOMPARE(log.followed.last(), ad);

    // Closing the last tab leaves the view empty, and the window is told so.
    while (m_tabs->count() > 1)
        m_tabs->tabCommand(TabCommand::Close);
    m_tabs->tabCommand(TabCommand::Close);
    QCOMPARE(m_tabs->count(), 1);
    QCOMPARE(log.reports.last(), QStringLiteral("in view "));
    QCOMPARE(m_tabs->currentPage(), 0);
}

void TabsTest::eachTabKeepsItsPlaceAndHistory()
{
    QVERIFY(open(pdf("one.pdf", 4), {}, Placement::CurrentTab));
    m_tabs->showPage(4);
    QVERIFY(open(pdf("two.pdf", 4), {}, Placement::CurrentTab));
    QVERIFY(open(pdf("three.pdf", 4), {}, Placement::NewTab));
    m_tabs->showPage(2);
    QTRY_COMPARE(m_tabs->currentPage(), 2);
    PdfViewer *second = m_tabs->currentViewer();
    // The new tab's history is its own: back goes to its first page only.
    second->goBack();
    QTRY_COMPARE(m_tabs->currentPage(), 1);
    QVERIFY(!second->navigator()->backAvailable());
    QCOMPARE(QFileInfo(second->documentPath()).fileName(), QStringLiteral("three.pdf"));

    m_tabs->tabCommand(TabCommand::Previous);
    PdfViewer *first = m_tabs->currentViewer();
    QVERIFY(first != second);
    QCOMPARE(QFileInfo(first->documentPath()).fileName(), QStringLiteral("two.pdf"));
    first->goBack();
    QTRY_COMPARE(QFileInfo(first->documentPath()).fileName(), QStringLiteral("one.pdf"));
    QTRY_COMPARE(m_tabs->currentPage(), 4);
    // The other tab stayed where it was.
    QCOMPARE(QFileInfo(second->documentPath()).fileName(), QStringLiteral("three.pdf"));
    QCOMPARE(second->currentPage(), 1);
}

void TabsTest::aFailedNewTabCloses()
{
    QVERIFY(open(pdf("GEN_1_1.pdf"), {}, Placement::CurrentTab));
    ReportedLoads log(m_tabs);
    const QString missing = m_disc + QStringLiteral("/aip/pdf/none.pdf");
    m_tabs->load(missing, originOf("AIP", 9, "none.pdf", "None"), Placement::NewTab);
    QTRY_COMPARE(log.reports.last(), "failed " + missing);
    // The window hears of the tab that is back in view, and then of the failure.
    QCOMPARE(log.reports, (QStringList{"in view " + missing, "in view " + pdf("GEN_1_1.pdf"), "failed " + missing}));
    QCOMPARE(shownFiles(), QStringList{"GEN_1_1.pdf"});
}

void TabsTest::linkOpensInANewTab_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("tabs");

    QTest::newRow("click") << Qt::LeftButton << Qt::KeyboardModifiers() << QStringList{"other.pdf"};
    QTest::newRow("ctrl+click") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << QStringList{"start.pdf", "other.pdf"};
    QTest::newRow("middle-click") << Qt::MiddleButton << Qt::KeyboardModifiers()
                                  << QStringList{"start.pdf", "other.pdf"};
}

void TabsTest::linkOpensInANewTab()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, tabs);

    if (!QFileInfo(DocumentLinks::helperPath()).isExecutable())
        QSKIP("the link helper is not built (poppler-qt6 missing)");
    pdf("other.pdf");
    const QString start = writeLinkedPdf(m_disc + "/aip/pdf/start.pdf", {{"Related documents"}},
                                         {{0, QRectF(50, 50, 200, 40), "/A << /S /GoToR /F (other.pdf) /D [1 /Fit] >>"}});
    const QString disc = m_disc;
    m_tabs->setLinkResolver([disc](const QString &fromDocument, const QString &target) {
        return DocumentPaths::resolveLinkedDocument(disc, fromDocument, target);
    });
    QSignalSpy ready(m_tabs->currentViewer()->links(), &DocumentLinks::ready);
    QVERIFY(open(start, originOf("AIP", 1, "start.pdf", "Start"), Placement::CurrentTab));
    QVERIFY(ready.wait(10000));

    ReportedLoads log(m_tabs);
    PdfCanvas *canvas = m_tabs->currentViewer()->canvas();
    QTest::mouseClick(canvas->viewport(), button, modifiers, canvas->pageToViewport(0, QPointF(150, 70)));
    QTRY_COMPARE(log.reports.size(), tabs.size());
    QCOMPARE(shownFiles(), tabs);
    QCOMPARE(m_tabs->currentIndex(), tabs.size() - 1);
    // The window hears that the view went elsewhere of its own accord, with no catalogue origin.
    QCOMPARE(log.reports.last(), "followed " + pdf("other.pdf"));
    QCOMPARE(m_tabs->origin(m_tabs->currentIndex()).set, QString());
    QTRY_COMPARE(m_tabs->currentPage(), 2);
    if (tabs.size() > 1) {
        QCOMPARE(log.reports.first(), "in view " + pdf("other.pdf"));
        QCOMPARE(m_tabs->tabBar()->tabText(1), QStringLiteral("other"));
        // The link's tab still shows its document, and it is still the catalogue's.
        QCOMPARE(m_tabs->origin(0).title, QStringLiteral("Start"));
    }
}

void TabsTest::tabsOutOfSightLetGoOfTheirPages()
{
    // The same document in two tabs, each at a place and zoom of its own, the first with a way back.
    QVERIFY(open(pdf("one.pdf", 4), {}, Placement::CurrentTab));
    m_tabs->currentViewer()->canvas()->setZoom(1.5);
    m_tabs->showPage(3);
    QTRY_COMPARE(m_tabs->currentPage(), 3);
    QVERIFY(open(pdf("one.pdf", 4), {}, Placement::NewTab));
    m_tabs->showPage(2);
    QTRY_COMPARE(m_tabs->currentPage(), 2);
    QVERIFY(open(pdf("three.pdf"), {}, Placement::NewTab));
    for (int i = 0; i < 3; ++i) {
        m_tabs->setCurrentIndex(i);
        PdfCanvas *canvas = m_tabs->currentViewer()->canvas();
        QTRY_VERIFY(canvas->pageShown(canvas->currentPage()));
        QTRY_VERIFY(!canvas->isRendering());
    }
    // In view and the one left last keep their pages; the one before let go
    // of its view altogether, keeping its document's name.
    QVERIFY(m_tabs->viewer(2)->canvas()->cache().count() > 0);
    QVERIFY(m_tabs->viewer(1)->canvas()->cache().count() > 0);
    QVERIFY(m_tabs->viewer(1)->document());
    QVERIFY(!m_tabs->viewer(0));
    QCOMPARE(m_tabs->path(0), pdf("one.pdf"));
    // The other tab of the document leaves it elsewhere meanwhile.
    m_tabs->setCurrentIndex(1);
    QVERIFY(open(pdf("two.pdf"), {}, Placement::CurrentTab));
    // Back in view, the first is at its own place and zoom, with its history.
    m_tabs->setCurrentIndex(0);
    QVERIFY(!m_tabs->viewer(2));
    PdfViewer *first = m_tabs->viewer(0);
    QTRY_VERIFY(first->document());
    QTRY_VERIFY(first->canvas()->pageShown(2));
    QCOMPARE(m_tabs->currentPage(), 3);
    QCOMPARE(first->canvas()->zoom(), 1.5);
    first->goBack();
    QTRY_COMPARE(m_tabs->currentPage(), 1);
}

void TabsTest::theTabLeftLastKeepsUpWithTheViewsSize()
{
    QVERIFY(open(pdf("one.pdf"), {}, Placement::CurrentTab));
    QVERIFY(open(pdf("two.pdf"), {}, Placement::NewTab));
    PdfCanvas *hidden = m_tabs->viewer(0)->canvas();
    PdfCanvas *shown = m_tabs->viewer(1)->canvas();
    QTRY_VERIFY(shown->pageShown(0));
    const qreal zoom = shown->zoom();
    // Wider: the page in view is fitted to the new width, and so is the one out of sight, drawn anew meanwhile.
    m_tabs->resize(m_tabs->width() + 200, m_tabs->height());
    QTRY_VERIFY(shown->zoom() > zoom);
    QTRY_COMPARE(hidden->zoom(), shown->zoom());
    QTRY_VERIFY(hidden->pageShown(0));
    // Back in view, it paints at once, with nothing to lay out or render.
    m_tabs->setCurrentIndex(0);
    QCOMPARE(hidden->zoom(), shown->zoom());
    QVERIFY(hidden->pageShown(0));
}

void TabsTest::tabsComeBackInTheNextRun()
{
    const DocumentOrigin gen = originOf("AIP", 3, "GEN_1_1.pdf", "GEN 1.1 Authority");
    QVERIFY(open(pdf("GEN_1_1.pdf"), gen, Placement::CurrentTab));
    QVERIFY(open(pdf("charts.pdf", 4), originOf("AIP", 5, "charts.pdf", "Charts"), Placement::NewTab));
    m_tabs->showPage(4);
    QTRY_COMPARE(m_tabs->currentPage(), 4);
    // A document off the disc does not come back.
    const QString outside = m_dir.filePath("outside.pdf");
    writeTestPdf(outside, numberedPages(1));
    QVERIFY(open(outside, {}, Placement::NewTab));
    m_tabs->setCurrentIndex(1);
    delete m_tabs;

    m_tabs = new DocumentTabs;
    m_tabs->setTabFile(tabFile());
    ReportedLoads log(m_tabs);
    m_tabs->setDisc(m_disc, QStringLiteral("R1"));
    m_tabs->resize(700, 800);
    m_tabs->show();
    QCOMPARE(shownFiles(), (QStringList{"GEN_1_1.pdf", "charts.pdf"}));
    QCOMPARE(m_tabs->origin(0), gen);
    QCOMPARE(m_tabs->tabBar()->tabText(0), gen.title);
    QCOMPARE(m_tabs->currentIndex(), 1);
    QCOMPARE(log.reports, QStringList{"in view " + pdf("charts.pdf")});
    // The one in view is read, at the place it was left; the other only when it comes into view.
    QTRY_COMPARE(m_tabs->currentPage(), 4);
    QVERIFY(!m_tabs->viewer(0));
    m_tabs->setCurrentIndex(0);
    QTRY_VERIFY(m_tabs->viewer(0)->document());
    // Another release of the disc has tabs of its own.
    m_tabs->setDisc(m_disc, QStringLiteral("R2"));
    QCOMPARE(shownFiles(), QStringList{""});
}

void TabsTest::damagedTabFileIsIgnoredAndRewritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not json") << QByteArray("{\"format\": \"skyrell-viewer-tabs\", \"version\": 1, \"discs\": {");
    QTest::newRow("another format") << QByteArray("{\"format\": \"skyrell-viewer-places\", \"version\": 1}");
    QTest::newRow("wrong types")
        << QByteArray("{\"format\": \"skyrell-viewer-tabs\", \"version\": 1, \"discs\": {\"release:R1\": "
                      "{\"tabs\": [7, {\"file\": \"/etc/passwd\"}, {\"file\": \"../../x.pdf\"}, {\"file\": []}], "
                      "\"current\": \"x\"}}}");
    QTest::newRow("too large") << QByteArray(5 * 1024 * 1024, ' ');
}

void TabsTest::damagedTabFileIsIgnoredAndRewritten()
{
    QFETCH(QByteArray, content);
    delete m_tabs;
    QFile file(tabFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    m_tabs = newTabs();
    QCOMPARE(shownFiles(), QStringList{""});
    QVERIFY(open(pdf("GEN_1_1.pdf"), originOf("AIP", 3, "GEN_1_1.pdf", "GEN"), Placement::CurrentTab));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QCOMPARE(kept.value("format").toString(), QStringLiteral("skyrell-viewer-tabs"));
    TabStore store;
    store.setDisc(m_disc, QStringLiteral("R1"), tabFile());
    QCOMPARE(store.tabs().tabs.size(), 1);
    QCOMPARE(store.tabs().tabs.first().path, pdf("GEN_1_1.pdf"));
}

QTEST_MAIN(TabsTest)
#include "tst_pdfview_tabs.moc"
