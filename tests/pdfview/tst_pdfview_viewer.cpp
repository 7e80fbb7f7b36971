/*
 * Drives a PdfViewer as a reader would, through its toolbar actions, keys, find bar and page box,
 * and checks what the canvas, search, outline and printer do. Each test gets a new viewer, while
 * the documents written to the temporary directory stay for the whole run and are shared by name.
 * Loading, rendering, searching and reading the outline finish later in the event loop, so a test
 * usually loads with loadAndWait, acts, and then polls until the state it expects arrives. Tests
 * built on the shared corpus skip themselves when their file is absent.
 */
#include "viewer/pdfview/FindBar.h"
#include "viewer/pdfview/OutlineHint.h"
#include "viewer/pdfview/OutlineModel.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "LoadReports.h"
#include "PdfFixtures.h"
#include "support/WindowParts.h"
#include "viewer/pdfview/PdfViewer.h"
#include "viewer/pdfview/TextMatch.h"
#include "viewer/pdfview/TextSearch.h"
#include "viewer/pdfview/TileRenderer.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QElapsedTimer>
#include <QTimer>
#include <QDir>

#include <malloc.h>
#include <sys/stat.h>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

using namespace skyrell;
using testsupport::part;

namespace {

// Root of the corpus, fixed at build time. The password tests and two of the outline tests read
// files below it, and they skip rather than fail when the file is not there.
const QString SharedDir = QStringLiteral(SKYRELL_SHARED_DIR);

// One line of text per page, counted from 1: a count of 2 gives "Page 1" and "Page 2". The canvas
// counts pages from 0, so the text "Page 3" stands on canvas page 2.
QList<QStringList> numberedPages(int count)
{
    QList<QStringList> pages;
    for (int page = 1; page <= count; ++page)
        pages.append({QStringLiteral("Page %1").arg(page)});
    return pages;
}

} // namespace

// Qt Test runs the slots in the order they are declared here, and a slot ending in _data supplies
// the rows for the test of the same name. The order matters where one test uses a document that an
// earlier one wrote.
class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsTheFirstPage();
    void failedLoadKeepsThePreviousDocument_data();
    void failedLoadKeepsThePreviousDocument();
    void replacingADocumentWhileBusy();
    void slowFileKeepsTheWindowResponsive();
    void newerLoadTakesOver();
    void loadReportsLaterAndAppliesWhatWaits();
    void pipeIsNotADocument();
    void longReadingSessionDoesNotGrow();
    void pageNavigation();
    void changedPagesAreMarkedAndReachedByKey();
    void pageDownReadsEveryLine_data();
    void pageDownReadsEveryLine();
    void pageBoxJumps();
    void zoomStepsAndLimits();
    void ctrlWheelZoomKeepsThePointUnderTheCursor();
    void fitWidthAndFitPage();
    void pagesOfDifferentSizesGetTheirOwn();
    void mostVisiblePageRendersFirst();
    void fitPageShowsOnePageFromItsTop_data();
    void fitPageShowsOnePageFromItsTop();
    void rotation();
    void nightModeInvertsThePage();
    void partialRepaintsMatchAFullPaint_data();
    void partialRepaintsMatchAFullPaint();
    void findReportsEveryHit();
    void textMatchesAsTheReaderMeansIt_data();
    void textMatchesAsTheReaderMeansIt();
    void textHitOpensOnItsPage();
    void findStartsFromTheCurrentPage();
    void findBarDrivesTheSearch();
    void findBarWorksAfterReopening_data();
    void findBarWorksAfterReopening();
    void encryptedDocumentAsksForThePassword();
    void encryptedDocumentGivenUpFails();
    void printsTheChosenRange();
    void cancelledPrintPrintsNothing();
    void largePageRendersInBoundedTiles();
    void outlineIsReadAndJumps();
    void outlineModelNestsEntries();
    void loopingOutlineDoesNotHang();
    void outlineHint_data();
    void outlineHint();
    void firstPageIsDrawnOnce_data();
    void firstPageIsDrawnOnce();

private:
    // The name alone identifies a document: the pages and the size count only for the first call
    // with that name.
    QString pdf(const QString &name, const QList<QStringList> &pages, const QPageSize &size = QPageSize(QPageSize::A4));
    void waitUntilShown(int page);

    // Shared by the whole run and removed with the test object, so a file left by one test is
    // still there for the next.
    QTemporaryDir m_dir;
    // Owned by the test object and replaced around each test: init() makes it, cleanup() deletes
    // it.
    PdfViewer *m_viewer = nullptr;
};

void ViewerTest::initTestCase()
{
    // Without a directory to write to, no fixture could be made, so the run stops here. The
    // helper's path is set once for the class, before any viewer exists that could want to read an
    // outline.
    QVERIFY(m_dir.isValid());
    OutlineModel::setHelperPath(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdfoutline"));
}

void ViewerTest::init()
{
    // A new viewer per test keeps zoom mode, night mode, find text and changed-page marks from
    // leaking into the next one. Several tests rely on the size: at fit width in a pane 700 wide
    // an A4 page is taller than the view.
    m_viewer = new PdfViewer;
    m_viewer->resize(700, 800);
    m_viewer->show();
    // Tiles are asked for when the canvas is painted, so a window that is not yet exposed would
    // leave tests waiting for a page that nothing has requested.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
}

void ViewerTest::cleanup()
{
    // Qt Test calls this after a failed test too, so a failure leaves no viewer behind to disturb
    // the next test.
    delete m_viewer;
    m_viewer = nullptr;
}

QString ViewerTest::pdf(const QString &name, const QList<QStringList> &pages, const QPageSize &size)
{
    // Writes the file on the first call and hands back the existing one afterwards. Two tests that
    // want different pages must use different names; "three.pdf", for example, has to mean the
    // same three numbered pages everywhere.
    const QString path = m_dir.filePath(name);
    if (!QFile::exists(path))
        writeTestPdf(path, pages, size);
    return path;
}

void ViewerTest::waitUntilShown(int page)
{
    // Pages are counted from 0 here. On a timeout the macro records the failure and returns from
    // this helper, not from the test that called it, so the caller goes on to its next line.
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->canvas()->pageShown(page), 10000);
}

void ViewerTest::loadShowsTheFirstPage()
{
    QString error;
    QVERIFY(loadAndWait(m_viewer, pdf("three.pdf", numberedPages(3)), &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(m_viewer->canvas()->pageCount(), 3);
    QCOMPARE(m_viewer->canvas()->currentPage(), 0);
    QCOMPARE(m_viewer->findChild<QLabel *>("pageCount")->text(), QStringLiteral("of 3"));
    waitUntilShown(0);
    QVERIFY(!m_viewer->canvas()->pageFailed(0));

    // The page is drawn with its text (dark pixels), not left blank.
    const QImage shot = m_viewer->canvas()->viewport()->grab().toImage();
    // pageRect() is in the coordinates of the whole layout, the grabbed picture in those of the
    // viewport. The shift is the page origin's viewport position minus its layout position: with
    // the origin at y 10 in the layout and the view scrolled by 100, it shows at -90 and the shift
    // is -100.
    const QRect page = m_viewer->canvas()->layout().pageRect(0).translated(m_viewer->canvas()->pageToViewport(0, {}) -
                                                                           m_viewer->canvas()->layout().pageRect(0).topLeft());
    // Looks at every second pixel in both directions, which is a quarter of them and plenty to hit
    // text. The bounds are cut to the picture because the page may reach below the view.
    int dark = 0;
    for (int y = page.top(); y < std::min(page.bottom(), shot.height()); y += 2)
        for (int x = page.left(); x < std::min(page.right(), shot.width()); x += 2)
            dark += qGray(shot.pixel(x, y)) < 128;
    QVERIFY(dark > 0);
}

void ViewerTest::failedLoadKeepsThePreviousDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // "" = do not create the file
    QTest::newRow("missing file") << "missing.pdf" << QByteArray();
    QTest::newRow("not a PDF") << "letter.pdf" << QByteArray("Dear reader,\nthis is plain text.\n");
    QTest::newRow("empty file") << "empty.pdf" << QByteArray("\0", 0);
    QTest::newRow("header only") << "header.pdf" << QByteArray("%PDF-1.4\n%%EOF\n");
    // This one parses as a PDF with a catalogue and a page tree, but the tree is empty. A document
    // with no page to show must count as a failed load as well.
    QTest::newRow("no pages") << "nopages.pdf"
                              << QByteArray("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                            "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n"
                                            "trailer<</Root 1 0 R>>\n%%EOF\n");
}

void ViewerTest::failedLoadKeepsThePreviousDocument()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString good = pdf("two.pdf", numberedPages(2));
    QVERIFY(loadAndWait(m_viewer, good));
    // Leaves the first page on purpose: a failed load that reset the view would land on page 0,
    // and the comparison with page 1 below would catch it.
    m_viewer->canvas()->goToPage(1);

    const QString bad = m_dir.filePath(name);
    QFile::remove(bad);
    // The name decides whether a file is written, not the content: "empty.pdf" has no content
    // either, yet it must exist with zero bytes to be a different case from the missing file.
    if (name != QLatin1String("missing.pdf")) {
        // The file object ends with this block, which flushes and closes the file before the
        // viewer reads it.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.isNull() ? QByteArray() : content);
    }
    QString error;
    QVERIFY(!loadAndWait(m_viewer, bad, &error));
    QVERIFY2(error.contains(name), qPrintable(error));
    QCOMPARE(m_viewer->documentPath(), good);
    QCOMPARE(m_viewer->canvas()->pageCount(), 2);
    QCOMPARE(m_viewer->canvas()->currentPage(), 1);
    waitUntilShown(1);

    // A folder is not a document either.
    QVERIFY(!loadAndWait(m_viewer, m_dir.path(), &error));
    QCOMPARE(m_viewer->documentPath(), good);
}

void ViewerTest::replacingADocumentWhileBusy()
{
    // Sixty pages with "alpha" twice on each make 120 hits, enough work for a search to be still
    // under way when the document is taken from under it.
    QList<QStringList> pages;
    for (int page = 0; page < 60; ++page)
        pages.append({QStringLiteral("alpha beta gamma"), QStringLiteral("delta alpha")});
    const QString first = pdf("long.pdf", pages);
    const QString second = pdf("short.pdf", {{QStringLiteral("alpha once")}});
    // Three rounds make the replacement run both ways, long to short and short to long, with the
    // find bar left open from the round before.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(loadAndWait(m_viewer, first));
        m_viewer->canvas()->setZoom(3.0);
        part<FindBar>(m_viewer, "findBar")->show();
        part<FindBar>(m_viewer, "findBar")->lineEdit()->setText(QStringLiteral("alpha"));
        m_viewer->search()->start(QStringLiteral("alpha"));
        // Gives the event loop a few milliseconds to start searching and rendering at the large
        // zoom. The next load then swaps the document while that work may still hold on to the old
        // one.
        QTest::qWait(5);
        QVERIFY(loadAndWait(m_viewer, second));
    }
    // The last round ended on the short document. A page count of 60 here would mean that late
    // results of the long one had been applied to the view.
    QCOMPARE(m_viewer->canvas()->pageCount(), 1);
    // The open find bar searches the new document.
    QTRY_VERIFY(!m_viewer->search()->isRunning());
    waitUntilShown(0);
}

namespace {

// A file that starts like a PDF and then holds nothing usable: the engine
// reads all of it before it gives up. Sparse, so it costs no disk.
QString writeJunkPdf(const QString &path, qint64 size)
{
    QFile file(path);
    // Nothing but the nine-byte header is written; resize() stretches the file to its length. An
    // empty path tells the caller that one of the steps failed.
    if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.4\n") < 0 || !file.resize(size))
        return {};
    return path;
}

} // namespace

void ViewerTest::slowFileKeepsTheWindowResponsive()
{
    // A good document is shown first, since the test has to prove that it can still be used while
    // the other file is read.
    const QString good = pdf("five.pdf", numberedPages(5));
    const QString junk = writeJunkPdf(m_dir.filePath("junk.pdf"), 80ll * 1024 * 1024);
    QVERIFY(!junk.isEmpty());
    QVERIFY(loadAndWait(m_viewer, good));
    waitUntilShown(0);
    PdfCanvas *canvas = m_viewer->canvas();
    // At zoom 1 a point is 4/3 of a pixel, so an A4 page of 842 points is about 1123 pixels high.
    // That is more than the window shows, which gives Page Down somewhere to go.
    canvas->setZoom(1.0);
    auto *note = m_viewer->findChild<QLabel *>("loading");
    QVERIFY(note);
    QVERIFY(!note->isVisible());

    // Ticks of a fast timer measure how long the event loop stands still; meanwhile the user scrolls.
    QElapsedTimer clock;
    // Time of the previous tick. Ticks at 5, 10 and 130 ms give gaps of 5, 5 and 120, and the
    // largest is kept.
    qint64 last = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    bool noteSeen = false;
    QTimer ticker;
    ticker.setInterval(5);
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
        // Gathered while the load runs, because the note is hidden again by the time loadAndWait
        // returns. The text is compared too, so that a label showing something else does not
        // count.
        noteSeen |= note->isVisible() && note->text() == QStringLiteral("Loading\u2026");
        // The tenth tick falls early in the load, so the key press has to be handled while the
        // file is being read rather than after it.
        if (++ticks == 10)
            QTest::keyClick(canvas, Qt::Key_PageDown);
    });
    clock.start();
    ticker.start();
    QString error;
    const bool loaded = loadAndWait(m_viewer, junk, &error);
    const qint64 took = clock.elapsed();
    ticker.stop();

    QVERIFY(!loaded);
    QCOMPARE(error, QStringLiteral("\"junk.pdf\" is not a PDF document, or it is damaged."));
    // More than ten ticks proves that the key press above took place, and it also keeps the
    // division from running on zero. The average allows for a slow machine: 2000 ms with 100 ticks
    // is 20 ms a tick, within the bound of 50.
    QVERIFY2(ticks > 10 && took / ticks < 50, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(took)));
    // The average could hide one long stall among many short ticks, so the longest single gap has
    // a bound of its own.
    QVERIFY2(longestGap < 250, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longestGap)));
    QVERIFY(noteSeen);
    QVERIFY(!note->isVisible());
    QVERIFY(!m_viewer->isLoading());
    // The document shown before is still there and was scrolled while the other one was read.
    QCOMPARE(m_viewer->documentPath(), good);
    QVERIFY(canvas->verticalScrollBar()->value() > 0);
}

void ViewerTest::newerLoadTakesOver()
{
    const QString first = pdf("one.pdf", numberedPages(1));
    const QString second = pdf("three.pdf", numberedPages(3));
    // Large enough that the read is still going when the second load() comes right after it.
    const QString junk = writeJunkPdf(m_dir.filePath("big-junk.pdf"), 400ll * 1024 * 1024);
    QVERIFY(loadAndWait(m_viewer, first));

    // While the junk is read, the user opens another document.
    ReportedLoads log(m_viewer);
    QElapsedTimer clock;
    clock.start();
    m_viewer->load(junk);
    // load() marks the viewer as busy before it returns, so the window can tell at once that
    // something is under way.
    QVERIFY(m_viewer->isLoading());
    m_viewer->load(second);
    // The overtaken request reports nothing: no failure for a file the user left.
    QTRY_COMPARE(log.reports, QStringList{"loaded " + second});
    QCOMPARE(m_viewer->documentPath(), second);
    QCOMPARE(m_viewer->canvas()->pageCount(), 3);
    waitUntilShown(0);
    // The junk stopped being read at once rather than after the 18 s or more a full
    // read takes; the bound leaves a loaded machine room.
    QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->isLoading(), 8000);
    // The clock started before the junk was asked for, so this covers the whole time from the
    // first load() until the overtaken read has ended.
    QVERIFY2(clock.elapsed() < 9000, qPrintable(QString::number(clock.elapsed())));
    // Counted again now that the viewer is idle: a late report from the overtaken read would have
    // arrived by this point.
    QCOMPARE(log.reports.size(), 1);
    QVERIFY(!m_viewer->findChild<QLabel *>("loading")->isVisible());

    // A request overtaken in turn by a failing one: the failure is the newer one's.
    log.reports.clear();
    m_viewer->load(junk);
    m_viewer->load(m_dir.filePath("none.pdf"));
    QTRY_COMPARE(log.reports, QStringList{"failed " + m_dir.filePath("none.pdf")});
    QVERIFY(log.lastError.contains(QStringLiteral("none.pdf")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->isLoading(), 5000);
    QCOMPARE(log.reports.size(), 1);
    QCOMPARE(m_viewer->documentPath(), second);
    QVERIFY(!m_viewer->findChild<QLabel *>("loading")->isVisible());
}

// load() returns before anything is read and runs no events of the window's;
// a page and a text asked for meanwhile wait for the document, and go with a
// load that fails or is overtaken.
void ViewerTest::loadReportsLaterAndAppliesWhatWaits()
{
    const QString three = pdf("three.pdf", numberedPages(3));
    const QString five = pdf("five.pdf", numberedPages(5));
    const QString one = pdf("one.pdf", numberedPages(1));
    ReportedLoads log(m_viewer);
    bool ranInsideLoad = false;
    // A zero timer fires as soon as events are processed. If load() ran the event loop inside
    // itself, the flag would be set by the time it returns.
    QTimer::singleShot(0, this, [&] { ranInsideLoad = true; });
    m_viewer->load(three);
    QVERIFY(!ranInsideLoad);
    QVERIFY(log.reports.isEmpty());
    // Both are asked for before the document is there. Page 3 as the reader counts it is canvas
    // page 2, which is what the checks after the report look for.
    m_viewer->showPage(3);
    m_viewer->find(QStringLiteral("Page"));
    QTRY_COMPARE(log.reports, QStringList{"loaded " + three});
    QCOMPARE(m_viewer->canvas()->currentPage(), 2);
    // The window reads the page as the reader counts it, and places its own commands on the bar.
    QCOMPARE(m_viewer->currentPage(), 3);
    QAction windowCommand(QStringLiteral("Pin"));
    m_viewer->addToolBarAction(&windowCommand);
    QVERIFY(part<QToolBar>(m_viewer, "toolBar")->actions().contains(&windowCommand));
    QCOMPARE(part<FindBar>(m_viewer, "findBar")->text(), QStringLiteral("Page"));
    QVERIFY(part<FindBar>(m_viewer, "findBar")->isVisible());

    // A failed load drops what waited for it and leaves the page shown.
    m_viewer->find(QString());
    m_viewer->load(m_dir.filePath("none.pdf"));
    // Were this request kept after the failure, the old document would jump to its first page. The
    // view has to stay on canvas page 2.
    m_viewer->showPage(1);
    QTRY_COMPARE(log.reports.size(), 2);
    QVERIFY(log.reports.last().startsWith(QStringLiteral("failed ")));
    QCOMPARE(m_viewer->documentPath(), three);
    QCOMPARE(m_viewer->canvas()->currentPage(), 2);

    // An overtaken one drops it too: the page was asked of the document left.
    m_viewer->load(five);
    m_viewer->showPage(5);
    m_viewer->load(one);
    QTRY_COMPARE(log.reports.size(), 3);
    QCOMPARE(log.reports.last(), "loaded " + one);
    // The report for the newer document may come before the overtaken read has ended. Waiting for
    // idle and counting the reports again shows that nothing was added afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->isLoading(), 5000);
    QCOMPARE(log.reports.size(), 3);
    QCOMPARE(m_viewer->documentPath(), one);
    QCOMPARE(m_viewer->canvas()->currentPage(), 0);
}

void ViewerTest::pipeIsNotADocument()
{
    const QString good = pdf("one.pdf", numberedPages(1));
    QVERIFY(loadAndWait(m_viewer, good));
    const QString pipe = m_dir.filePath("pipe.pdf");
    // The path exists and can be read by its owner, so a test for existence or permissions would
    // let it through. What has to be noticed is that it is no regular file.
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    // Opening a pipe would never end: the report comes, well within loadAndWait's bound.
    QString error;
    QVERIFY(!loadAndWait(m_viewer, pipe, &error));
    // The reader is told the same as for a missing file; the kind of thing found at the path is
    // not mentioned.
    QCOMPARE(error, QStringLiteral("The file \"pipe.pdf\" could not be found."));
    QCOMPARE(m_viewer->documentPath(), good);
}

void ViewerTest::longReadingSessionDoesNotGrow()
{
    // Alternating two documents makes each load a real replacement, with a different page count
    // from the one before.
    const QString first = pdf("three.pdf", numberedPages(3));
    const QString second = pdf("one.pdf", numberedPages(1));
    // A failed check inside the lambda ends the lambda only. Each load waits for its first page,
    // so rendering is part of what is measured and not just opening the file.
    const auto readFor = [&](int loads) {
        for (int i = 0; i < loads; ++i) {
            QVERIFY(loadAndWait(m_viewer, i % 2 ? second : first));
            waitUntilShown(0);
        }
        // Let go of whatever the last loads left for the event loop to free.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents() by itself leaves deferred deletions waiting, which is why they are sent
        // explicitly first. This call then handles whatever else is still queued.
        QCoreApplication::processEvents();
    };
    readFor(30); // caches and fonts settle
    // uordblks is the number of bytes handed out by malloc and not yet freed. It is read after the
    // warm-up, so caches filled once do not count as growth.
    const size_t heapBefore = mallinfo2().uordblks;
    // The directory has one entry per thread of this process. Whatever else the listing counts is
    // the same both times, so the two numbers can be compared.
    const qsizetype threadsBefore = QDir(QStringLiteral("/proc/self/task")).count();
    const int loads = 200;
    readFor(loads);
    // The PDF engine itself keeps about 200 bytes per load of these files; a
    // render thread left behind per document cost over 800.
    const qint64 grown = qint64(mallinfo2().uordblks) - qint64(heapBefore);
    // The difference is signed, so a heap that shrank gives a negative number and passes instead
    // of wrapping round to a huge one. For 200 loads the limit is 200 * 512 = 102400 bytes.
    QVERIFY2(grown < loads * 512, qPrintable(QStringLiteral("%1 bytes per load").arg(grown / loads)));
    QVERIFY(QDir(QStringLiteral("/proc/self/task")).count() <= threadsBefore);
}

void ViewerTest::pageNavigation()
{
    QVERIFY(loadAndWait(m_viewer, pdf("five.pdf", numberedPages(5))));
    PdfCanvas *canvas = m_viewer->canvas();
    // Attached after the load, so the spy counts only the changes made by the actions below.
    QSignalSpy pageChanges(canvas, &PdfCanvas::currentPageChanged);
    part<QAction>(m_viewer, "nextPage")->trigger();
    QCOMPARE(canvas->currentPage(), 1);
    part<QAction>(m_viewer, "lastPage")->trigger();
    QCOMPARE(canvas->currentPage(), 4);
    QVERIFY(!part<QAction>(m_viewer, "nextPage")->isEnabled());
    part<QAction>(m_viewer, "previousPage")->trigger();
    QCOMPARE(canvas->currentPage(), 3);
    part<QAction>(m_viewer, "firstPage")->trigger();
    QCOMPARE(canvas->currentPage(), 0);
    QVERIFY(!part<QAction>(m_viewer, "previousPage")->isEnabled());
    // The page went 0, 1, 4, 3, 0: four moves, with one signal for each and none repeated.
    QCOMPARE(pageChanges.size(), 4);

    // One key press and the canvas page it must lead to, starting from where the previous step
    // ended.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    canvas->setFocus();
    // Starts on page 0. Two of the steps push against an end: Ctrl+Page Down on page 4 stays on 4,
    // and Ctrl+Page Up on page 0 stays on 0.
    for (const Key &step : {Key{Qt::Key_PageDown, Qt::ControlModifier, 1}, Key{Qt::Key_PageDown, Qt::ControlModifier, 2},
                            Key{Qt::Key_PageUp, Qt::ControlModifier, 1}, Key{Qt::Key_End, {}, 4},
                            Key{Qt::Key_PageDown, Qt::ControlModifier, 4}, Key{Qt::Key_Home, {}, 0},
                            Key{Qt::Key_PageUp, Qt::ControlModifier, 0}}) {
        QTest::keyClick(canvas, step.key, step.modifiers);
        QCOMPARE(canvas->currentPage(), step.expected);
        // The page box counts from 1, so it has to show one more than the canvas and follow moves
        // made with the keyboard.
        QCOMPARE(m_viewer->findChild<QSpinBox *>()->value(), step.expected + 1);
    }

    // Scrolling by hand moves the current page along.
    canvas->verticalScrollBar()->setValue(canvas->layout().pageRect(2).top());
    QCOMPARE(canvas->currentPage(), 2);
}

void ViewerTest::changedPagesAreMarkedAndReachedByKey()
{
    const QString five = pdf("five.pdf", numberedPages(5));
    const QString three = pdf("three.pdf", numberedPages(3));
    const QString note = QStringLiteral("Changed since 16 MAY 2024: pages 2, 4");
    // Told before the document shows, as the window tells every changed document of a set.
    m_viewer->setChangedPages(five, {2, 4}, note);
    m_viewer->setChangedPages(three, {3}, QStringLiteral("Changed since 16 MAY 2024: page 3"));
    QVERIFY(loadAndWait(m_viewer, five));
    PdfCanvas *canvas = m_viewer->canvas();
    // The toolbar shows and hides its widgets as it lays itself out.
    QWidget *mark = part<QWidget>(m_viewer, "changedPageMark");
    QAction *next = part<QAction>(m_viewer, "nextChange");
    QVERIFY(next->isVisible() && next->isEnabled());
    QTRY_VERIFY(!mark->isVisibleTo(m_viewer));

    // The key goes from change to change, round again after the last, and the mark tells of each.
    canvas->setFocus();
    // From page 1 the next change is 2, then 4; after 4 none is left, so the key returns to 2.
    for (const int expected : {2, 4, 2}) {
        QTest::keyClick(canvas, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_viewer->currentPage(), expected);
        QTRY_VERIFY(mark->isVisibleTo(m_viewer));
        QCOMPARE(mark->toolTip(), note);
    }
    // Goes from page 2 to page 3, which is not among the changed ones, so the mark has to go.
    part<QAction>(m_viewer, "nextPage")->trigger();
    QTRY_VERIFY(!mark->isVisibleTo(m_viewer));
    // Back goes to where the reader jumped from.
    QTest::keyClick(canvas, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_viewer->currentPage(), 4);
    // The jump went from page 3 to page 4. It has to be in the history like any other jump, or
    // Back would miss page 3.
    m_viewer->goBack();
    QCOMPARE(m_viewer->currentPage(), 3);

    // Each document has its own; forgotten marks leave neither mark nor key.
    QVERIFY(loadAndWait(m_viewer, three));
    m_viewer->showPage(3);
    QTRY_VERIFY(mark->isVisibleTo(m_viewer));
    // An empty list forgets the marks of the document in view, and both the action and the mark
    // must go without a new load.
    m_viewer->setChangedPages(three, {}, {});
    QVERIFY(!next->isVisible());
    QTRY_VERIFY(!mark->isVisibleTo(m_viewer));
    QVERIFY(loadAndWait(m_viewer, five));
    QVERIFY(next->isVisible());
    // An empty path forgets the marks of the documents altogether: five.pdf, which still had its
    // own a moment ago, loses them without being named.
    m_viewer->setChangedPages(QString(), {}, {});
    QVERIFY(!next->isVisible() && !next->isEnabled());
}

void ViewerTest::pageDownReadsEveryLine_data()
{
    QTest::addColumn<Qt::Key>("forward");
    QTest::addColumn<Qt::Key>("back");
    QTest::addColumn<Qt::KeyboardModifiers>("backModifiers");
    // Both rows must scroll by the same rule. They differ in how the way back is asked for: by a
    // key of its own, or by the same key with Shift.
    QTest::newRow("Page Down / Page Up") << Qt::Key_PageDown << Qt::Key_PageUp << Qt::KeyboardModifiers();
    QTest::newRow("Space / Shift+Space") << Qt::Key_Space << Qt::Key_Space << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void ViewerTest::pageDownReadsEveryLine()
{
    QFETCH(Qt::Key, forward);
    QFETCH(Qt::Key, back);
    QFETCH(Qt::KeyboardModifiers, backModifiers);
    QVERIFY(loadAndWait(m_viewer, pdf("five.pdf", numberedPages(5))));
    PdfCanvas *canvas = m_viewer->canvas();
    part<QAction>(m_viewer, "fitWidth")->trigger();
    QScrollBar *bar = canvas->verticalScrollBar();
    const int view = canvas->viewport()->height();
    QVERIFY(canvas->layout().pageRect(0).height() > view); // a page is taller than the view at fit width
    canvas->setFocus();

    // Each step moves less than a screen, so the strip read last stays in sight, and nearly a screen.
    const auto step = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, int end) {
        const int before = bar->value();
        QTest::keyClick(canvas, key, modifiers);
        const int moved = std::abs(bar->value() - before);
        return bar->value() == end || (moved < view && moved >= view - PdfCanvas::ScreenOverlap);
    };
    int steps = 0;
    // The cap of 100 steps ends the loop if a key stops scrolling short of the bottom; the page
    // check below then reports it.
    while (bar->value() < bar->maximum() && steps < 100) {
        QVERIFY2(step(forward, {}, bar->maximum()), qPrintable(QString::number(bar->value())));
        ++steps;
    }
    // The lower part of page 1 was on screen: no step jumped from one page's top to the next.
    QVERIFY(steps > 5);
    QCOMPARE(canvas->currentPage(), 4);
    // As many steps back as it took forward must reach the very top, so the two directions have to
    // move by matching amounts.
    for (int stepBack = 0; stepBack < steps; ++stepBack)
        QVERIFY2(step(back, backModifiers, 0), qPrintable(QString::number(bar->value())));
    QCOMPARE(bar->value(), 0);
}

void ViewerTest::pageBoxJumps()
{
    QVERIFY(loadAndWait(m_viewer, pdf("five.pdf", numberedPages(5))));
    QSpinBox *box = m_viewer->findChild<QSpinBox *>();
    // The box is limited to the document's page count, which is what lets it refuse a number too
    // large.
    QCOMPARE(box->maximum(), 5);
    box->setFocus();
    // With the old number selected, the typed digit replaces it; otherwise "4" would be added to
    // what is there. The box counts from 1, so 4 leads to canvas page 3.
    box->selectAll();
    QTest::keyClicks(box, "4");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_viewer->canvas()->currentPage(), 3);
    box->selectAll();
    QTest::keyClicks(box, "9"); // beyond the last page: refused by the box
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(m_viewer->canvas()->currentPage() <= 4);
}

void ViewerTest::zoomStepsAndLimits()
{
    QVERIFY(loadAndWait(m_viewer, pdf("one.pdf", numberedPages(1))));
    PdfCanvas *canvas = m_viewer->canvas();
    canvas->setZoom(1.0);
    QCOMPARE(canvas->zoomMode(), PdfCanvas::ZoomMode::Custom);
    // Steps run through round values: 1.0 goes up to 1.1, and two steps down pass 1.0 again to
    // reach 0.9. A step that multiplied by a factor would drift away from them.
    part<QAction>(m_viewer, "zoomIn")->trigger();
    QCOMPARE(canvas->zoom(), 1.1);
    part<QAction>(m_viewer, "zoomOut")->trigger();
    part<QAction>(m_viewer, "zoomOut")->trigger();
    QCOMPARE(canvas->zoom(), 0.9);
    QVERIFY(!part<QAction>(m_viewer, "fitWidth")->isChecked());

    // A zoom out of range is brought to the nearest limit instead of being refused, and the action
    // that would go further is disabled there. Zero is handled the same way, so it becomes the
    // smallest zoom.
    canvas->setZoom(100);
    QCOMPARE(canvas->zoom(), PdfCanvas::MaxZoom);
    QVERIFY(!part<QAction>(m_viewer, "zoomIn")->isEnabled());
    canvas->setZoom(0);
    QCOMPARE(canvas->zoom(), PdfCanvas::MinZoom);
    QVERIFY(!part<QAction>(m_viewer, "zoomOut")->isEnabled());

    // Keyboard: Ctrl+plus / Ctrl+minus while the view has the focus.
    canvas->setZoom(1.0);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(canvas->zoom(), 1.1);
    QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(canvas->zoom(), 1.0);
}

void ViewerTest::ctrlWheelZoomKeepsThePointUnderTheCursor()
{
    QVERIFY(loadAndWait(m_viewer, pdf("three.pdf", numberedPages(3))));
    PdfCanvas *canvas = m_viewer->canvas();
    canvas->setZoom(1.5);
    // Scrolled away from the top, so that the point under the cursor stays put only if the scroll
    // position is corrected along with the zoom.
    canvas->verticalScrollBar()->setValue(400);
    const QPoint cursor(200, 300);
    // pageAtY() takes a height in the whole layout, so the scroll position is added to the
    // cursor's: 300 + 400 = 700. The same page is used before and after, which makes the two
    // points comparable.
    const int page = canvas->layout().pageAtY(cursor.y() + canvas->verticalScrollBar()->value());
    const QPointF before = canvas->viewportToPage(page, cursor);

    // An angle of 120 is one notch of an ordinary wheel, turned away from the user, which with
    // Ctrl means zooming in.
    QWheelEvent wheel(cursor, canvas->viewport()->mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas->viewport(), &wheel);
    QVERIFY(canvas->zoom() > 1.5);
    const QPointF after = canvas->viewportToPage(page, cursor);
    // Scroll bars hold whole pixels, so the point cannot be restored exactly; a deviation below
    // 1.5 in page coordinates is allowed.
    QVERIFY2(QLineF(before, after).length() < 1.5, qPrintable(QStringLiteral("%1,%2 -> %3,%4")
                                                              .arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));

    // Without Ctrl the wheel scrolls.
    const int scroll = canvas->verticalScrollBar()->value();
    const qreal zoom = canvas->zoom();
    // Turned the other way and without Ctrl, the same notch must leave the zoom alone and move the
    // view down.
    QWheelEvent plain(cursor, canvas->viewport()->mapToGlobal(cursor), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas->viewport(), &plain);
    QCOMPARE(canvas->zoom(), zoom);
    QVERIFY(canvas->verticalScrollBar()->value() > scroll);
}

void ViewerTest::fitWidthAndFitPage()
{
    QVERIFY(loadAndWait(m_viewer, pdf("three.pdf", numberedPages(3))));
    PdfCanvas *canvas = m_viewer->canvas();
    part<QAction>(m_viewer, "fitWidth")->trigger();
    QCOMPARE(canvas->zoomMode(), PdfCanvas::ZoomMode::FitWidth);
    const int width = canvas->viewport()->width();
    // The page fills the viewport less one margin on either side, give or take the rounding to
    // whole pixels. The check that follows makes sure that no sideways scrolling is left over.
    QVERIFY(qAbs(canvas->layout().pageRect(0).width() - (width - 2 * PageLayout::Margin)) <= 2);
    QCOMPARE(canvas->horizontalScrollBar()->maximum(), 0);

    part<QAction>(m_viewer, "fitPage")->trigger();
    QVERIFY(part<QAction>(m_viewer, "fitPage")->isChecked());
    QVERIFY(!part<QAction>(m_viewer, "fitWidth")->isChecked());
    QVERIFY(canvas->layout().pageRect(0).height() <= canvas->viewport()->height() - 2 * PageLayout::Margin + 1);

    // A fit follows the size of the pane.
    const qreal fitted = canvas->zoom();
    // Only the height shrinks, from 800 to 500, and it is the height that limits a whole A4 page
    // here. The zoom has to fall while the mode stays the same, since a fit that turned into a
    // fixed zoom would ignore later changes.
    m_viewer->resize(700, 500);
    QTRY_VERIFY(canvas->zoom() < fitted);
    QCOMPARE(canvas->zoomMode(), PdfCanvas::ZoomMode::FitPage);
}

void ViewerTest::pagesOfDifferentSizesGetTheirOwn()
{
    // An A4 page, an A3 landscape chart, then A5; the view learns the later sizes after showing the first page.
    const QString path = m_dir.filePath("mixed.pdf");
    {
        const QList<QSizeF> sizes{{595, 842}, {1191, 842}, {420, 595}};
        QPdfWriter writer(path);
        // At 72 dots per inch the writer's unit is one point, so the text position and the page
        // sizes share one scale.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(sizes.at(0), QPageSize::Point));
        // Declared after the writer, so it is destroyed first when the block ends. That finishes
        // the file before the viewer opens it.
        QPainter painter(&writer);
        for (qsizetype page = 0; page < sizes.size(); ++page) {
            if (page > 0) {
                // The size has to be set before newPage(), as it applies to the page begun next
                // and not to the one being drawn.
                writer.setPageSize(QPageSize(sizes.at(page), QPageSize::Point));
                writer.newPage();
            }
            painter.drawText(50, 60, QStringLiteral("Page %1").arg(page + 1));
        }
    }
    QVERIFY(loadAndWait(m_viewer, path));
    PdfCanvas *canvas = m_viewer->canvas();
    canvas->setZoom(0.75); // a point is a pixel
    // Polled because the sizes of later pages arrive after the first page shows. At zoom 0.75 a
    // point is 0.75 * 96 / 72 = 1 pixel, so the sizes can be compared with the list above as they
    // are.
    QTRY_COMPARE(canvas->layout().pageRect(1).size(), QSize(1191, 842));
    QCOMPARE(canvas->layout().pageRect(0).size(), QSize(595, 842));
    QCOMPARE(canvas->layout().pageRect(2).size(), QSize(420, 595));
    QVERIFY(canvas->layout().pageRect(1).top() > canvas->layout().pageRect(0).bottom());
    QVERIFY(canvas->layout().pageRect(2).top() > canvas->layout().pageRect(1).bottom());
    QCOMPARE(canvas->currentPage(), 0);
    waitUntilShown(0);

    // Fit width follows the widest page once it is known.
    part<QAction>(m_viewer, "fitWidth")->trigger();
    // The A3 page at 1191 points is the widest, so it must fill the pane. Fitting the first page
    // at 595 points would make this one twice as wide as the view.
    QVERIFY(qAbs(canvas->layout().pageRect(1).width() - (canvas->viewport()->width() - 2 * PageLayout::Margin)) <= 2);
}

void ViewerTest::mostVisiblePageRendersFirst()
{
    QVERIFY(loadAndWait(m_viewer, pdf("five.pdf", numberedPages(5))));
    PdfCanvas *canvas = m_viewer->canvas();
    QSignalSpy rendered(canvas, &PdfCanvas::tileRendered);
    // Before anything is painted: a strip of the first page at the top, the second filling the rest.
    canvas->setZoom(1.0);
    // Puts the top of the second page 60 pixels below the top of the view, so less than 60 pixels
    // of the first page remain in sight.
    canvas->verticalScrollBar()->setValue(canvas->layout().pageRect(1).top() - 60);
    QCOMPARE(canvas->currentPage(), 1);
    QTRY_VERIFY(!rendered.isEmpty());
    // The signal's first argument is the page. Rendering from top to bottom would report page 0
    // first, although hardly any of it can be seen.
    QCOMPARE(rendered.first().at(0).toInt(), 1);
}

void ViewerTest::fitPageShowsOnePageFromItsTop_data()
{
    QTest::addColumn<QSize>("viewerSize");
    QTest::addColumn<QPageSize>("pageSize");
    QTest::newRow("A4 in a wide pane (height fits)") << QSize(900, 600) << QPageSize(QPageSize::A4);
    QTest::newRow("A4 in a narrow pane (width fits)") << QSize(420, 900) << QPageSize(QPageSize::A4);
    QTest::newRow("landscape pages") << QSize(700, 800) << QPageSize(QSizeF(842, 595), QPageSize::Point, QStringLiteral("landscape"));
}

void ViewerTest::fitPageShowsOnePageFromItsTop()
{
    QFETCH(QSize, viewerSize);
    QFETCH(QPageSize, pageSize);
    m_viewer->resize(viewerSize);
    // The size's key is part of the name because pdf() reuses files by name; landscape pages must
    // not be served the A4 file.
    QVERIFY(loadAndWait(m_viewer, pdf(QStringLiteral("four-%1.pdf").arg(pageSize.key()), numberedPages(4), pageSize)));
    PdfCanvas *canvas = m_viewer->canvas();
    part<QAction>(m_viewer, "fitPage")->trigger();
    const int top = PageLayout::Margin;
    // The checks are the same for each way of reaching a page. A failure ends the lambda only, and
    // the test goes on to the next page.
    const auto checkShownWhole = [&](int page) {
        // The page's top edge is at the margin and its bottom within the view; nothing of the page before shows.
        QCOMPARE(canvas->currentPage(), page);
        QCOMPARE(canvas->pageToViewport(page, QPointF(0, 0)).y(), top);
        QVERIFY(canvas->layout().pageRect(page).height() <= canvas->viewport()->height() - 2 * top);
        if (page > 0)
            QVERIFY(canvas->layout().pageRect(page - 1).bottom() < canvas->verticalScrollBar()->value());
    };
    checkShownWhole(0);
    for (int page = 1; page < 4; ++page) {
        part<QAction>(m_viewer, "nextPage")->trigger();
        checkShownWhole(page);
    }
    part<QAction>(m_viewer, "firstPage")->trigger();
    checkShownWhole(0);
    // In the narrow pane a fitted page is shorter than the view, and nothing follows the last one.
    // It can stand at the top margin only if the scroll range reaches past the end of the content.
    part<QAction>(m_viewer, "lastPage")->trigger();
    checkShownWhole(3);
    QSpinBox *box = m_viewer->findChild<QSpinBox *>();
    box->setValue(3);
    checkShownWhole(2);

    // Other zooms keep the scroll range to the pages themselves.
    canvas->setZoom(canvas->zoom());
    QCOMPARE(canvas->verticalScrollBar()->maximum(),
             std::max(0, canvas->layout().contentSize().height() - canvas->viewport()->height()));
}

void ViewerTest::rotation()
{
    QVERIFY(loadAndWait(m_viewer, pdf("three.pdf", numberedPages(3))));
    PdfCanvas *canvas = m_viewer->canvas();
    canvas->setZoom(1.0);
    const QSize upright = canvas->layout().pageRect(0).size();
    part<QAction>(m_viewer, "rotate")->trigger();
    QCOMPARE(canvas->quarterTurns(), 1);
    // A quarter turn swaps width and height, and the layout has to follow so that the neighbouring
    // pages are placed correctly.
    QCOMPARE(canvas->layout().pageRect(0).size(), upright.transposed());
    // Three more turns make four in all, which has to count as none and give back the exact first
    // size, with no rounding left behind.
    for (int turn = 0; turn < 3; ++turn)
        part<QAction>(m_viewer, "rotate")->trigger();
    QCOMPARE(canvas->quarterTurns(), 0);
    QCOMPARE(canvas->layout().pageRect(0).size(), upright);

    // A new document starts upright.
    part<QAction>(m_viewer, "rotate")->trigger();
    QVERIFY(loadAndWait(m_viewer, pdf("one.pdf", numberedPages(1))));
    QCOMPARE(canvas->quarterTurns(), 0);
}

void ViewerTest::nightModeInvertsThePage()
{
    QVERIFY(loadAndWait(m_viewer, pdf("one.pdf", numberedPages(1))));
    PdfCanvas *canvas = m_viewer->canvas();
    waitUntilShown(0);
    // An empty spot of paper, well inside the page.
    const QPoint paper = canvas->pageToViewport(0, QPointF(300, 600));
    QCOMPARE(QColor(canvas->viewport()->grab().toImage().pixel(paper)), QColor(Qt::white));
    // Nothing is waited for between the switch and the next picture, so a page already rendered
    // has to appear in night colours on the very next paint.
    part<QAction>(m_viewer, "nightMode")->trigger();
    QCOMPARE(QColor(canvas->viewport()->grab().toImage().pixel(paper)), QColor(Qt::black));
    QVERIFY(loadAndWait(m_viewer, pdf("three.pdf", numberedPages(3))));
    QVERIFY(canvas->nightMode()); // a preference, not a property of one document

    // Pages rendered by day out of sight come back in night colours, and a
    // page rendered at night out of sight comes back by day.
    QVERIFY(loadAndWait(m_viewer, pdf("six.pdf", numberedPages(6))));
    part<QAction>(m_viewer, "nightMode")->trigger();
    QVERIFY(!canvas->nightMode());
    // Ends on page 2, so pages 0 and 5 have been rendered by day and are out of sight when the
    // mode changes. The wait for rendering to finish keeps day tiles from still being on their way
    // at the switch.
    for (int page : {0, 5, 2}) {
        canvas->goToPage(page);
        QTRY_VERIFY_WITH_TIMEOUT(canvas->pageShown(page) && !canvas->isRendering(), 10000);
    }
    part<QAction>(m_viewer, "nightMode")->trigger();
    // Visits the two hidden pages before the one that was in view. Tiles kept from the day and
    // shown unchanged would be white here.
    for (int page : {5, 0, 2}) {
        canvas->goToPage(page);
        QTRY_VERIFY_WITH_TIMEOUT(canvas->pageShown(page), 10000);
        QCOMPARE(QColor(canvas->viewport()->grab().toImage().pixel(canvas->pageToViewport(page, QPointF(300, 600)))),
                 QColor(Qt::black));
    }
    part<QAction>(m_viewer, "nightMode")->trigger();
    canvas->goToPage(5);
    QTRY_VERIFY_WITH_TIMEOUT(canvas->pageShown(5), 10000);
    QCOMPARE(QColor(canvas->viewport()->grab().toImage().pixel(canvas->pageToViewport(5, QPointF(300, 600)))),
             QColor(Qt::white));
}

void ViewerTest::partialRepaintsMatchAFullPaint_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<int>("turns");
    QTest::addColumn<qreal>("zoom"); // 0: fit width
    QTest::newRow("fit width") << false << 0 << 0.0;
    // At zoom 4 an A4 page is 595 * 4 * 4 / 3, about 3170 pixels wide. The view then shows part of
    // a page and can also scroll sideways.
    QTest::newRow("zoomed in, tiled") << false << 0 << 4.0;
    QTest::newRow("night") << true << 0 << 0.0;
    QTest::newRow("rotated") << false << 1 << 0.0;
    // At zoom 0.5 the page is about 397 pixels wide in a pane of 700, so there is background on
    // both sides that has to be repainted correctly as well.
    QTest::newRow("narrow pages, centred") << false << 0 << 0.5;
}

void ViewerTest::partialRepaintsMatchAFullPaint()
{
    QFETCH(bool, night);
    QFETCH(int, turns);
    QFETCH(qreal, zoom);
    QVERIFY(loadAndWait(m_viewer, pdf("five.pdf", numberedPages(5))));
    PdfCanvas *canvas = m_viewer->canvas();
    if (zoom > 0)
        canvas->setZoom(zoom);
    for (int turn = 0; turn < turns; ++turn)
        canvas->rotateClockwise();
    if (night)
        part<QAction>(m_viewer, "nightMode")->trigger();
    // Puts search marks on the pages, since "Page" is found on each of them. The marks are painted
    // over the tiles and must survive partial repaints too.
    part<FindBar>(m_viewer, "findBar")->activate();
    QTest::keyClicks(part<FindBar>(m_viewer, "findBar")->lineEdit(), "Page");
    QTest::keyClick(part<FindBar>(m_viewer, "findBar")->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(!m_viewer->search()->isRunning());
    QWidget *viewport = canvas->viewport();
    // Waits for the tiles, then gives the event loop a little longer so that the last paints reach
    // the window before it is compared.
    const auto settle = [&] {
        QTRY_VERIFY_WITH_TIMEOUT(!canvas->isRendering() && canvas->pageShown(canvas->currentPage()), 10000);
        QTest::qWait(20);
        QCoreApplication::processEvents();
    };
    settle();

    // What the window shows after scroll steps (moved pixels plus the strips
    // painted) and tiles arriving piecemeal equals the view painted afresh.
    const QPoint corner = viewport->mapTo(m_viewer->window(), QPoint());
    // Two notches down, three back up against the top edge, then a slanted step and one more down.
    // This covers both directions, a scroll cut short at the limit and a sideways move.
    for (const QPoint wheel : {QPoint(0, -120), QPoint(0, -120), QPoint(0, 360), QPoint(-120, -240), QPoint(0, -120)}) {
        QWheelEvent event(viewport->rect().center(), viewport->mapToGlobal(viewport->rect().center()), QPoint(), wheel,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        // Lets each step be painted by itself. Without this the scrolls would merge into one
        // repaint, and the moving of old pixels would hardly be tested.
        QCoreApplication::processEvents();
    }
    settle();
    // Reads back what is on the screen, put together from several repaints, whereas grab() below
    // has the widget paint itself from nothing. Both are turned into the same format so that
    // pixels can be compared as numbers.
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(m_viewer->window()->winId(), corner.x(), corner.y(), viewport->width(),
                                          viewport->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y);
    // No tolerance: the same tiles and marks are drawn both times, so even one differing pixel
    // means that a strip was missed or drawn in the wrong place.
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

void ViewerTest::findReportsEveryHit()
{
    QVERIFY(loadAndWait(m_viewer, pdf("runways.pdf", {{QStringLiteral("Runway 04L and runway 22R")},
                                               {QStringLiteral("Taxiway A")},
                                               {QStringLiteral("Closed RUNWAY"), QStringLiteral("apron")}}),
                           nullptr));
    TextSearch *search = m_viewer->search();
    // The word appears as "Runway", "runway" and "RUNWAY", so three hits show that letter case is
    // ignored. Hits come in page order: two on page 0 and one on page 2.
    search->start(QStringLiteral("runway"));
    QTRY_VERIFY(!search->isRunning());
    QCOMPARE(search->hits().size(), 3);
    QCOMPARE(search->hits().at(0).page, 0);
    QCOMPARE(search->hits().at(1).page, 0);
    QCOMPARE(search->hits().at(2).page, 2);
    // The hit's box lies on the text line (drawn 60 pt from the top).
    const QRectF box = search->hits().at(2).rects.value(0);
    QVERIFY2(box.top() > 40 && box.bottom() < 70 && box.left() >= 49, qPrintable(QString::number(box.top())));

    search->start(QStringLiteral("nowhere"));
    QTRY_VERIFY(!search->isRunning());
    QVERIFY(search->hits().isEmpty());
    // Text that is blank once the white space is gone starts no search at all, so there is nothing
    // to wait for here.
    search->start(QStringLiteral("   "));
    QVERIFY(!search->isRunning());
}

void ViewerTest::textMatchesAsTheReaderMeansIt_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QStringList>("hits"); // the page text each hit covers

    const QString hyphen(QChar(0xfffe)); // the engine's mark of a word broken over a line
    QTest::newRow("words over a line end")
        << "without prior\r\npermission." << "prior permission" << true << QStringList{"prior\r\npermission"};
    QTest::newRow("a run of white space and punctuation")
        << "PRIOR  ,\tPermission; prior permission" << "prior permission" << true
        << QStringList{"PRIOR  ,\tPermission", "prior permission"};
    // The broken word must be found whether the reader types the hyphen or leaves it out, because
    // the page does not tell if the hyphen belongs to the word. The hit covers the mark itself as
    // well.
    QTest::newRow("a hyphen at a line end, as written")
        << "Apply de" + hyphen + "icing fluid" << "de-icing" << true << QStringList{"de" + hyphen + "icing"};
    QTest::newRow("a hyphen at a line end, joined")
        << "Apply de" + hyphen + "icing fluid" << "DEICING fluid" << true << QStringList{"de" + hyphen + "icing fluid"};
    // Under the whole-word rule the break counts as a word boundary, so the second half may also
    // be found by itself.
    QTest::newRow("one half of a broken word")
        << "Apply de" + hyphen + "icing" << "icing" << true << QStringList{"icing"};
    QTest::newRow("accents and letter case")
        << "GÖTEBORG transit, Cafe\u0301 open" << "goteborg" << true << QStringList{"GÖTEBORG"};
    // The page holds the letter and its accent as two characters, the search text as one. The hit
    // has to take in the accent too, or the marked range would end inside a letter.
    QTest::newRow("an accent written apart") << "Cafe\u0301 open" << "CAFÉ" << true << QStringList{"Cafe\u0301"};
    // The first phrase runs on into an "s" and is passed over; only the second ends at a word
    // boundary.
    QTest::newRow("whole words only") << "prior permissions, prior permission" << "prior permission" << true
                                      << QStringList{"prior permission"};
    QTest::newRow("the find bar finds parts of words") << "prior permissions" << "or perm" << false
                                                       << QStringList{"or perm"};
    // Between words punctuation is treated like a space, but a search made of nothing else must
    // not be reduced to nothing.
    QTest::newRow("a sign alone is looked for as it is") << "RWY 04L/22R" << "/" << false << QStringList{"/"};
    QTest::newRow("nothing to find") << "RWY 04L/22R" << " " << false << QStringList{};
}

void ViewerTest::textMatchesAsTheReaderMeansIt()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(bool, wholeWords);
    QFETCH(QStringList, hits);
    // The ranges are cut out of the page text as it was given, so they must count its characters
    // and not those of a simplified copy. "Cafe" with a separate accent has five characters, while
    // the search text for it has four.
    QStringList found;
    for (const TextMatch::Range &range :
         TextMatch::find(page, text, wholeWords ? TextMatch::Mode::WholeWords : TextMatch::Mode::Anywhere))
        found << page.mid(range.start, range.length);
    QCOMPARE(found, hits);
}

void ViewerTest::textHitOpensOnItsPage()
{
    // The phrase is broken over a line on page 2 and whole on page 4; a hyphen
    // breaks the other word over a line on page 3.
    QList<QStringList> pages = numberedPages(4);
    // Index 1 is page 2 for the reader. The phrase is split between two lines of text, so it is
    // found only if a line end counts as a space.
    pages[1] << "Landing without prior" << "permission is not allowed.";
    pages[2] << "Apply de-" << "icing fluid before departure.";
    pages[3] << "Prior permission required.";
    const QString path = writeLinkedPdf(m_dir.filePath("hits.pdf"), pages, {});
    QVERIFY(loadAndWait(m_viewer, path));
    // The find bar's first label is the one that shows the count; a label placed before it would
    // break this lookup.
    const auto status = [this] { return part<FindBar>(m_viewer, "findBar")->findChildren<QLabel *>().first()->text(); };

    m_viewer->showPage(2);
    m_viewer->find("prior permission");
    QTRY_VERIFY(!m_viewer->search()->isRunning());
    QCOMPARE(m_viewer->search()->hits().size(), 2);
    QCOMPARE(m_viewer->canvas()->currentPage(), 1);
    QCOMPARE(m_viewer->search()->hits().at(m_viewer->canvas()->currentHit()).page, 1);
    // Marked on both lines.
    QCOMPARE(m_viewer->search()->hits().at(0).rects.size(), 2);
    QVERIFY2(status().startsWith("1 of 2"), qPrintable(status()));
    // F3 steps on to the other page that holds the words.
    QTest::keyClick(m_viewer->canvas(), Qt::Key_F3);
    QCOMPARE(m_viewer->canvas()->currentPage(), 3);

    for (const QString &words : {QStringLiteral("de-icing"), QStringLiteral("deicing")}) {
        // Goes to the page that holds the word before searching, and the hit must then be current
        // there: the reader stays on the page the hit was opened for.
        m_viewer->showPage(3);
        m_viewer->find(words);
        QTRY_VERIFY(!m_viewer->search()->isRunning());
        QCOMPARE(m_viewer->search()->hits().size(), 1);
        QCOMPARE(m_viewer->canvas()->currentPage(), 2);
        QVERIFY2(status().startsWith("1 of 1"), qPrintable(words + ": " + status()));
    }
}

void ViewerTest::findStartsFromTheCurrentPage()
{
    QList<QStringList> pages = numberedPages(8);
    // The three hits lie on canvas pages 1, 5 and 6. Starting from page 4, the one on page 1 is
    // behind the reader.
    pages[1].append(QStringLiteral("holding point"));
    pages[5].append(QStringLiteral("holding point"));
    pages[6].append(QStringLiteral("holding point"));
    QVERIFY(loadAndWait(m_viewer, pdf("holding.pdf", pages)));
    m_viewer->canvas()->goToPage(4);
    part<FindBar>(m_viewer, "findBar")->activate();
    QTest::keyClicks(part<FindBar>(m_viewer, "findBar")->lineEdit(), "holding");
    QTest::keyClick(part<FindBar>(m_viewer, "findBar")->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(!m_viewer->search()->isRunning());
    QCOMPARE(m_viewer->search()->hits().size(), 3);
    // The first hit at or after page 5 is current, though a hit before it was found too.
    QCOMPARE(m_viewer->canvas()->currentHit(), 1);
    QCOMPARE(m_viewer->canvas()->currentPage(), 5);
    QVERIFY(part<FindBar>(m_viewer, "findBar")->findChildren<QLabel *>().first()->text().startsWith(QStringLiteral("2 of 3")));

    // The search has finished and the text is unchanged, so Enter now steps to the next hit
    // instead of searching again.
    QTest::keyClick(part<FindBar>(m_viewer, "findBar")->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_viewer->canvas()->currentHit(), 2);
    QCOMPARE(m_viewer->canvas()->currentPage(), 6);
    QTest::keyClick(part<FindBar>(m_viewer, "findBar")->lineEdit(), Qt::Key_F3);
    QCOMPARE(m_viewer->canvas()->currentHit(), 0); // wraps round
    QCOMPARE(m_viewer->canvas()->currentPage(), 1);
    // Going backwards wraps as well: from hit 0 to the last one, hit 2. Shift+F3 then leads on to
    // hit 1.
    QTest::keyClick(part<FindBar>(m_viewer, "findBar")->lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(m_viewer->canvas()->currentHit(), 2);
    QTest::keyClick(part<FindBar>(m_viewer, "findBar")->lineEdit(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(m_viewer->canvas()->currentHit(), 1);

    // Closing the bar also drops the hits, so no marks are left on the pages.
    QTest::keyClick(part<FindBar>(m_viewer, "findBar")->lineEdit(), Qt::Key_Escape);
    QVERIFY(!part<FindBar>(m_viewer, "findBar")->isVisible());
    QVERIFY(m_viewer->search()->hits().isEmpty());
}

void ViewerTest::findBarDrivesTheSearch()
{
    // The page list is empty because the file already exists: findReportsEveryHit runs earlier and
    // writes it, and pdf() returns it as it is. This test therefore has to stay after that one.
    QVERIFY(loadAndWait(m_viewer, pdf("runways.pdf", {})));
    m_viewer->canvas()->setFocus();
    QTest::keyClick(m_viewer->canvas(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(part<FindBar>(m_viewer, "findBar")->isVisible());
    QVERIFY(part<FindBar>(m_viewer, "findBar")->lineEdit()->hasFocus());
    // Typing alone starts the search after a pause.
    QTest::keyClicks(part<FindBar>(m_viewer, "findBar")->lineEdit(), "taxiway");
    QTRY_COMPARE(m_viewer->search()->text(), QStringLiteral("taxiway"));
    QTRY_COMPARE(m_viewer->search()->hits().size(), 1);
    // Added to what is there, the text becomes "taxiwayzzz", which the document does not hold. The
    // bar must say so by itself, without Enter.
    QTest::keyClicks(part<FindBar>(m_viewer, "findBar")->lineEdit(), "zzz");
    QTRY_VERIFY(part<FindBar>(m_viewer, "findBar")->findChildren<QLabel *>().first()->text() == QStringLiteral("No results"));
}

void ViewerTest::findBarWorksAfterReopening_data()
{
    QTest::addColumn<bool>("closeWithButton");
    QTest::addColumn<bool>("reopenWithF3");
    QTest::newRow("Esc, Ctrl+F") << false << false;
    QTest::newRow("close button, Ctrl+F") << true << false;
    QTest::newRow("Esc, F3") << false << true;
}

void ViewerTest::findBarWorksAfterReopening()
{
    QFETCH(bool, closeWithButton);
    QFETCH(bool, reopenWithF3);
    QList<QStringList> pages = numberedPages(4);
    // Two lines on each of four pages make the eight hits expected below.
    for (QStringList &page : pages)
        page << QStringLiteral("runway") << QStringLiteral("runway");
    QVERIFY(loadAndWait(m_viewer, pdf("four-runways.pdf", pages)));
    FindBar *bar = part<FindBar>(m_viewer, "findBar");
    QLineEdit *edit = bar->lineEdit();
    QLabel *status = bar->findChildren<QLabel *>().first();
    m_viewer->canvas()->setFocus();
    QTest::keyClick(m_viewer->canvas(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(edit, "runway");
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!m_viewer->search()->isRunning());
    QCOMPARE(m_viewer->search()->hits().size(), 8);

    if (closeWithButton) {
        // The close button is the last tool button in the bar; one added after it would be clicked
        // in its place.
        QToolButton *close = bar->findChildren<QToolButton *>().last();
        QTest::mouseClick(close, Qt::LeftButton);
    } else {
        QTest::keyClick(edit, Qt::Key_Escape);
    }
    QVERIFY(!bar->isVisible());
    QVERIFY(m_viewer->search()->hits().isEmpty());
    // The focus must go back to the page, or the next keys, including the one that reopens the
    // bar, would go to a hidden field.
    QVERIFY(m_viewer->canvas()->hasFocus());

    QTest::keyClick(m_viewer->canvas(), reopenWithF3 ? Qt::Key_F3 : Qt::Key_F, reopenWithF3 ? Qt::NoModifier : Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("runway"));
    // The old text is kept but selected, so the reader can repeat the search or type over it.
    QCOMPARE(edit->selectedText(), QStringLiteral("runway"));
    // The shown text is searched again at once, without editing it.
    QTRY_VERIFY(!m_viewer->search()->isRunning());
    QCOMPARE(m_viewer->search()->hits().size(), 8);
    QVERIFY2(status->text().startsWith(QStringLiteral("1 of 8")), qPrintable(status->text()));
    QCOMPARE(m_viewer->canvas()->currentHit(), 0);
    // Enter and F3 step through the hits again.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_viewer->canvas()->currentHit(), 1);
    QTest::keyClick(edit, Qt::Key_F3);
    QCOMPARE(m_viewer->canvas()->currentHit(), 2);
    QVERIFY(status->text().startsWith(QStringLiteral("3 of 8")));

    // Ctrl+F on the open bar only selects the text; the search and the current hit stay.
    QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!m_viewer->search()->isRunning());
    QCOMPARE(m_viewer->canvas()->currentHit(), 2);
}

void ViewerTest::encryptedDocumentAsksForThePassword()
{
    const QString path = SharedDir + "/corpus/pdf/broken/pdfjs__issue6010_2.pdf";
    if (!QFile::exists(path))
        QSKIP("shared corpus not present");
    QVERIFY(loadAndWait(m_viewer, pdf("one.pdf", numberedPages(1))));

    QList<bool> retries;
    // Called once per attempt. It answers wrongly twice and correctly the third time, so the
    // viewer has to ask again after a refusal instead of giving up.
    m_viewer->setPasswordProvider([&](const QString &fileName, bool retry) -> std::optional<QString> {
        // Wrapped in a lambda of its own because the macro returns without a value when it fails,
        // which would not compile in a function that returns an optional.
        [&] { QCOMPARE(fileName, QStringLiteral("pdfjs__issue6010_2.pdf")); }();
        retries.append(retry);
        return retries.size() < 3 ? QStringLiteral("wrong") : QStringLiteral("æøå");
    });
    ReportedLoads log(m_viewer);
    m_viewer->load(path);
    // Asked from an event of its own once the file is found encrypted, never inside load().
    QVERIFY(retries.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(log.reports, QStringList{"loaded " + path}, 30000);
    // The flag is false for the first question and true after each wrong answer, which lets the
    // window say that the password was not accepted.
    QCOMPARE(retries, (QList<bool>{false, true, true}));
    QCOMPARE(m_viewer->documentPath(), path);
    waitUntilShown(0);
}

void ViewerTest::encryptedDocumentGivenUpFails()
{
    const QString path = SharedDir + "/corpus/pdf/broken/pdfjs__issue6010_2.pdf";
    if (!QFile::exists(path))
        QSKIP("shared corpus not present");
    const QString previous = pdf("one.pdf", numberedPages(1));
    QVERIFY(loadAndWait(m_viewer, previous));
    QString error;
    // No one to ask.
    QVERIFY(!loadAndWait(m_viewer, path, &error));
    QVERIFY(error.contains(QStringLiteral("password")));

    int asked = 0;
    m_viewer->setPasswordProvider([&](const QString &, bool) -> std::optional<QString> {
        ++asked;
        // A wrong answer first, then none at all. The empty optional means that the user gave up
        // and must end the questions, hence exactly two.
        return asked == 1 ? std::optional<QString>(QStringLiteral("wrong")) : std::nullopt;
    });
    error.clear();
    QVERIFY(!loadAndWait(m_viewer, path, &error));
    QCOMPARE(asked, 2);
    QVERIFY(error.contains(QStringLiteral("password")));
    QCOMPARE(m_viewer->documentPath(), previous);
}

void ViewerTest::printsTheChosenRange()
{
    QVERIFY(loadAndWait(m_viewer, pdf("five.pdf", numberedPages(5))));
    const QString output = m_dir.filePath("printed.pdf");
    int offeredPages = 0;
    // Stands in for the print dialog: it sets the printer up as a user would and returns true to
    // go ahead. The output goes to a PDF file, so no real printer is needed and the result can be
    // read back.
    m_viewer->setPrintDialogRunner([&](QPrinter &printer, int pageCount, int) {
        offeredPages = pageCount;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setPrintRange(QPrinter::PageRange);
        // The range counts from 1 and includes both ends, so 2 to 4 is three pages.
        printer.setFromTo(2, 4);
        return true;
    });
    QVERIFY(part<QAction>(m_viewer, "print")->isEnabled());
    QVERIFY(m_viewer->print());
    QCOMPARE(offeredPages, 5);
    QPdfDocument printed;
    QCOMPARE(printed.load(output), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), 3);
    // Pages are printed as pictures: the printed page carries ink, not text.
    const QImage page = printed.render(0, QSize(200, 280));
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qAlpha(page.pixel(x, y)) > 0 && qGray(page.pixel(x, y)) < 200;
    QVERIFY(inked > 0);
}

void ViewerTest::cancelledPrintPrintsNothing()
{
    QVERIFY(loadAndWait(m_viewer, pdf("five.pdf", numberedPages(5))));
    const QString output = m_dir.filePath("cancelled.pdf");
    // Sets up the output completely before it refuses, so a file could appear if the answer were
    // ignored.
    m_viewer->setPrintDialogRunner([&](QPrinter &printer, int, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return false;
    });
    QVERIFY(!m_viewer->print());
    QVERIFY(!QFile::exists(output));
}

void ViewerTest::largePageRendersInBoundedTiles()
{
    QVERIFY(loadAndWait(m_viewer, pdf("a0.pdf", {{QStringLiteral("Aerodrome chart"), QStringLiteral("RWY 04/22")}},
                               QPageSize(QPageSize::A0)),
                           nullptr));
    PdfCanvas *canvas = m_viewer->canvas();
    const qint64 limit = 48ll * 1024 * 1024;
    // The limit is set before the zoom is raised, so the large tiles are held to it from the first
    // one on.
    canvas->cache().setByteLimit(limit);
    canvas->setZoom(8.0);
    const QSize pageSize = canvas->layout().pageRect(0).size();
    // A0 is 2384 by 3370 points, at zoom 8 about 25400 by 35900 pixels; with four bytes each that
    // comes to some 3.7 GB. The product does not fit an int, so it is widened before multiplying.
    QVERIFY(qint64(pageSize.width()) * pageSize.height() * 4 > 2'000'000'000ll); // the whole page would take gigabytes

    // Visit a few spots of the page; the cache never grows past its limit and holds tiles only.
    for (const QPointF spot : {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(0.9, 0.2), QPointF(0.1, 0.95)}) {
        // The spot's tiles are asked for when it is painted: wait for that
        // paint, not only for a renderer that has not started yet.
        QSignalSpy painted(canvas, &PdfCanvas::painted);
        // The spots are fractions of the scroll range, not positions on the page: 0.5 is the
        // middle of the way, whatever the size of the view.
        canvas->horizontalScrollBar()->setValue(int(spot.x() * canvas->horizontalScrollBar()->maximum()));
        canvas->verticalScrollBar()->setValue(int(spot.y() * canvas->verticalScrollBar()->maximum()));
        QVERIFY(painted.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(!canvas->isRendering() && canvas->pageShown(0), 20000);
        QVERIFY(canvas->cache().bytes() <= limit);
    }
    int tiles = 0;
    canvas->cache().forEachOfPage(0, [&](const TileKey &, const QImage &image, const QRectF &) {
        ++tiles;
        QVERIFY(image.width() <= TileRenderer::TileSize && image.height() <= TileRenderer::TileSize);
    });
    // More than one tile shows that the page was really split and that the size check above ran on
    // something.
    QVERIFY(tiles > 1);
}

void ViewerTest::outlineIsReadAndJumps()
{
    const QString path = SharedDir + "/corpus/pdf/aip/EF_AD_2_EFHK_EN-2017-02-02.pdf";
    if (!QFile::exists(path))
        QSKIP("shared corpus not present");
    // A document without bookmarks offers no outline.
    QVERIFY(loadAndWait(m_viewer, pdf("one.pdf", numberedPages(1))));
    QSignalSpy ready(m_viewer->outline(), &OutlineModel::outlineReady);
    QVERIFY(ready.wait(10000));
    // The signal also comes when there is nothing to show, with false as its argument, so the
    // viewer learns that the question is settled.
    QCOMPARE(ready.last().at(0).toBool(), false);
    QVERIFY(!part<QAction>(m_viewer, "outline")->isEnabled());

    QVERIFY(loadAndWait(m_viewer, path));
    // The helper waits for the first page, so as not to slow it down.
    QVERIFY(!m_viewer->outline()->isReading());
    QVERIFY(ready.wait(10000));
    QVERIFY(m_viewer->canvas()->pageShown(0));
    QCOMPARE(ready.last().at(0).toBool(), true);
    QVERIFY(part<QTreeView>(m_viewer, "outlineView")->isVisible());
    auto *outlineView = part<QTreeView>(m_viewer, "outlineView");
    QAbstractItemModel *model = outlineView->model();
    QVERIFY(model->rowCount() > 10);
    // Pick an entry on a later page and follow it.
    QModelIndex later;
    // Takes the first top-level entry that leads to canvas page 3 or later, so that following it
    // is a visible move away from page 0.
    for (int row = 0; row < model->rowCount() && !later.isValid(); ++row) {
        if (model->index(row, 0).data(Qt::UserRole + 1).toInt() >= 3)
            later = model->index(row, 0);
    }
    QVERIFY(later.isValid());
    // Sends the signal the view gives when an entry is chosen with the mouse or the keyboard,
    // without depending on where the entry is drawn.
    emit outlineView->activated(later);
    QCOMPARE(m_viewer->canvas()->currentPage(), later.data(Qt::UserRole + 1).toInt());

    part<QAction>(m_viewer, "outline")->trigger();
    QVERIFY(!part<QTreeView>(m_viewer, "outlineView")->isVisible());
}

// The outline is a plain item model: levels nest, a level that skips one hangs
// under the entry before it, and an entry says where it leads.
void ViewerTest::outlineModelNestsEntries()
{
    OutlineModel model;
    // Watches the model while it is filled and emptied and reports broken parent, index or row
    // signals as failures of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The levels run 0, 1, 3, 0. The third entry skips level 2 and becomes a child of "GEN 0.1",
    // while the last one starts a new branch, which leaves two top-level rows.
    model.showEntries({{0, 0, {}, "GEN 0"},
                       {1, 1, QPointF(10, 20), "GEN 0.1"},
                       {3, 2, {}, "too deep"},
                       {0, 4, {}, "GEN 1"}});
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex first = model.index(0, 0);
    QCOMPARE(model.rowCount(first), 1);
    const QModelIndex child = model.index(0, 0, first);
    QCOMPARE(child.data().toString(), QStringLiteral("GEN 0.1"));
    QCOMPARE(model.index(0, 0, child).data().toString(), QStringLiteral("too deep"));
    const std::optional<OutlineModel::Location> place = OutlineModel::location(child);
    QVERIFY(place);
    QCOMPARE(place->page, 1);
    QCOMPARE(place->point, QPointF(10, 20));
    // An invalid index leads nowhere and must give an empty optional rather than the location of
    // page 0.
    QVERIFY(!OutlineModel::location(QModelIndex()));
    QVERIFY(!(model.flags(child) & Qt::ItemIsEditable));
    model.clearOutline();
    QVERIFY(!model.hasOutline());
}

void ViewerTest::loopingOutlineDoesNotHang()
{
    const QString path = SharedDir + "/corpus/pdf/broken/pdfium__bookmarks_circular.pdf";
    if (!QFile::exists(path))
        QSKIP("shared corpus not present");
    // Shortened before the load, so that giving up on the endless chain of bookmarks comes well
    // within the wait below.
    m_viewer->outline()->setTimeout(1500);
    QSignalSpy ready(m_viewer->outline(), &OutlineModel::outlineReady);
    QVERIFY(loadAndWait(m_viewer, path));
    // The signal has to come for a read that was broken off too, or the viewer would stay in doubt
    // about the outline.
    QVERIFY(ready.wait(10000));
    QVERIFY(!m_viewer->outline()->isReading());
    waitUntilShown(0); // the view carries on
}

void ViewerTest::outlineHint_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("likely");
    // A catalogue that names object 5 as the root of the outline. Most rows below vary what the
    // bytes hold about that object.
    const QByteArray catalogue = "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>\nendobj\n";
    QTest::newRow("no outline") << QByteArray("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n") << false;
    QTest::newRow("a root with entries")
        << catalogue + "5 0 obj\n<< /Type /Outlines /First 6 0 R /Last 6 0 R /Count 1 >>\nendobj\n" << true;
    QTest::newRow("a root without entries") << catalogue + "5 0 obj\n<< /Type /Outlines /Count 0 >>\nendobj\n" << false;
    // The text "5 0 obj" is also the tail of "15 0 obj". Matching it there would find the /First
    // entry of another object and wrongly announce an outline.
    QTest::newRow("object 15 is not object 5")
        << catalogue + "15 0 obj\n<< /First 6 0 R >>\nendobj\n5 0 obj<</Type/Outlines>>endobj\n" << false;
    QTest::newRow("reference over line breaks")
        << QByteArray("<</Type/Catalog/Outlines\r\n5\n0 R>>\n5 0 obj<</Type/Outlines/Count 0>>endobj") << false;
    // The root is named but cannot be found in plain bytes, so it may sit in a compressed stream.
    // In doubt the answer is that an outline is likely.
    QTest::newRow("a root in an object stream") << catalogue << true;
    QTest::newRow("a root replaced by a compressed one")
        << catalogue + "5 0 obj\n<< /Length 4 >>\nstream\nabcd\nendstream\nendobj\n" << true;
    // Here the catalogue is the part that cannot be seen. A root with a first entry is enough to
    // expect an outline.
    QTest::newRow("a catalogue in an object stream")
        << QByteArray("7 0 obj\n<< /Type /Outlines /First 8 0 R /Count 1 >>\nendobj\n") << true;
}

// Told from the bytes before the helper reads the outline: a wrong "likely"
// lays the first page out twice, a wrong "none" once more when it arrives.
void ViewerTest::outlineHint()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, likely);
    QCOMPARE(OutlineHint::likelyIn("%PDF-1.4\n" + bytes), likely);
}

void ViewerTest::firstPageIsDrawnOnce_data()
{
    QTest::addColumn<QString>("before"); // the document shown first, "" for none
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("outlineShown");
    QTest::newRow("with an outline") << "" << "outlined.pdf" << true;
    QTest::newRow("without one") << "" << "plain.pdf" << false;
    QTest::newRow("with one after another") << "outlined2.pdf" << "outlined.pdf" << true;
    // The pane is open for the first document and has to close before the page of the second is
    // fitted, or that page would be laid out too narrow at first.
    QTest::newRow("without one after one with") << "outlined.pdf" << "plain.pdf" << false;
    QTest::newRow("with an outline root but no entries") << "" << "emptyoutline.pdf" << false;
}

// The outline's pane takes its place before the first page is fitted, so its
// arrival later does not make the page narrower and drawn a second time.
void ViewerTest::firstPageIsDrawnOnce()
{
    QFETCH(QString, before);
    QFETCH(QString, document);
    QFETCH(bool, outlineShown);
    const QList<QStringList> pages = numberedPages(3);
    const QList<TestBookmark> bookmarks = {{"Start", 0}, {"Charts", 2}};
    // The name chooses the kind of document: "outline" anywhere in it adds the bookmarks, and a
    // name that starts with "empty" has them taken out again afterwards.
    const auto fixture = [&](const QString &name) {
        const QString path = m_dir.filePath(name);
        writeLinkedPdf(path, pages, {}, {}, name.contains("outline") ? bookmarks : QList<TestBookmark>());
        if (name.startsWith("empty")) {
            // The root's entries blanked out, the file's offsets kept.
            QFile file(path);
            file.open(QIODevice::ReadWrite);
            QByteArray bytes = file.readAll();
            const QByteArray entries = "/First 11 0 R /Last 12 0 R /Count 2";
            const qsizetype at = bytes.indexOf(entries);
            // If the writer laid the entries out differently, there is nothing to blank out. The
            // empty path then makes the load fail instead of testing the wrong document.
            if (at < 0)
                return QString();
            // The replacement is padded with spaces to the same 35 characters, because a PDF finds
            // its objects by byte offset and a shorter text would shift those that follow.
            bytes.replace(at, entries.size(), QByteArray("/Count 0").leftJustified(entries.size(), ' '));
            // Reading left the position at the end of the file, so without going back the bytes
            // would be appended to it.
            file.seek(0);
            file.write(bytes);
        }
        return path;
    };
    PdfCanvas *canvas = m_viewer->canvas();
    auto *renderer = canvas->findChild<TileRenderer *>();
    QVERIFY(renderer);
    QSignalSpy ready(m_viewer->outline(), &OutlineModel::outlineReady);
    // Everything of the layout and the paint that waits has happened, and the tiles it asked for are in.
    const auto settle = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        canvas->viewport()->repaint();
        QTRY_VERIFY_WITH_TIMEOUT(canvas->pageShown(0) && !canvas->isRendering(), 10000);
    };
    // The earlier document is taken through its outline and its last tiles before the counting
    // starts, so nothing of it is mistaken for the new one.
    if (!before.isEmpty()) {
        QVERIFY(loadAndWait(m_viewer, fixture(before)));
        QVERIFY(ready.wait(10000));
        settle();
    }

    // The different sizes at which page 0 was rendered. Several tiles of one size count once,
    // while a page fitted again to another width adds a second entry.
    QList<QSize> levels;
    connect(renderer, &TileRenderer::tileRendered, this, [&](const TileKey &key) {
        if (key.page == 0 && !levels.contains(key.level))
            levels.append(key.level);
    });
    // Forgets the signal of the earlier document, so the wait below ends only with the report for
    // the new one.
    ready.clear();
    QVERIFY(loadAndWait(m_viewer, fixture(document)));
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty(), 10000);
    QCOMPARE(ready.last().at(0).toBool(), outlineShown);
    settle();
    QCOMPARE(part<QTreeView>(m_viewer, "outlineView")->isVisible(), outlineShown);
    // One size means that the page was fitted once, with the pane already in its final state.
    QCOMPARE(levels.size(), 1);
    QCOMPARE(m_viewer->canvas()->zoomMode(), PdfCanvas::ZoomMode::FitWidth);
}

// Supplies main() with the application object that the widgets need. The generated file after it
// holds the meta-object code for the class above, which has to be included because the class is
// declared in a source file.
QTEST_MAIN(ViewerTest)
#include "tst_pdfview_viewer.moc"
