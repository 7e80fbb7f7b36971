// Reading aids of the PDF view: selecting and copying text, panning, going
// back and forward, the place kept per document, links.

#include "catalogue/DocumentPaths.h"
#include "viewer/pdfview/DocumentLinks.h"
#include "viewer/pdfview/LinkFollower.h"
#include "viewer/pdfview/NavigationHistory.h"
#include "viewer/pdfview/NightFilter.h"
#include "viewer/pdfview/PagePointer.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "LoadReports.h"
#include "support/WindowParts.h"
#include "PdfFixtures.h"
#include "viewer/pdfview/PdfViewer.h"
#include "viewer/pdfview/PlaceStore.h"
#include "viewer/pdfview/TextSelection.h"
#include "viewer/pdfview/TileRenderer.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QToolBar>
#include <QSpinBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfSelection>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace skyrell;
using testsupport::part;

// Drives a PdfViewer with synthetic mouse, key and action events and checks what a reader would
// notice: the selected text, the page, the scroll position, cursors, tooltips and colours. A fresh
// viewer is made before a test or data row and deleted after it, while the PDFs in the temporary
// folder and the file of remembered places last for the whole run. Tests of what survives a
// restart therefore delete the viewer themselves, so that its state is written, and go on with a
// new one on the same disc and release. Some tests call the selection, history, link parsing,
// colour and tile code directly.
class ReadingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before the first test, and init and cleanup around each test
    // function, and around each row of one that has a data table.
    void initTestCase();
    void init();
    void cleanup();

    // Private slots are run as tests in the order they are declared. A slot whose name ends in
    // _data is not a test itself: it fills the table of rows for the slot of the same name.
    void dragSelectsAcrossLines();
    void clickSelectsAUnit_data();
    void clickSelectsAUnit();
    void selectionRunsJoinLetters();
    void dragFollowsTheLinesAsShown_data();
    void dragFollowsTheLinesAsShown();
    void copyGivesTheBrokenWordAsShown();
    void panning_data();
    void panning();
    void backAndForwardAcrossDocuments();
    void historySkipsRepeatsAndKeepsItsBound();
    void reopeningReturnsToThePlace();
    void placesOutliveTheRun();
    void placeKeepsTheSidewaysScroll();
    void placeHoldsWhenTheViewNarrows();
    void damagedStateFileIsIgnored_data();
    void damagedStateFileIsIgnored();
    void internalLinkJumpsAndBackReturns();
    void linksOfEveryKind_data();
    void linksOfEveryKind();
    void linkLinesAreReadDefensively();
    void linksOfARealDocument();
    void nightColoursKeepTheirHue_data();
    void nightColoursKeepTheirHue();
    void nightModeOnAPage();
    void tilesLieOnPaper();

private:
    QString textPdf();
    // The file is written only if it is missing, so two tests that share a name must also agree on
    // the page count.
    QString pagesPdf(const QString &name, int pages);
    // A disc of one three-page document with no places remembered yet; returns the document.
    QString placeDisc(const QString &name, const QString &release);
    // The caller owns the viewer, which has no parent. It is shown but perhaps not yet exposed
    // when this returns.
    PdfViewer *newViewer();
    void loadWithLinks(const QString &path);
    void hover(QPoint pos);
    // The viewport point over the middle of the first character of `text` on page 0.
    QPoint characterPoint(const QString &text, int offset = 0, qreal dx = 0);

    // Shared by all tests of the run, so a file name reused with other content would meet what an
    // earlier test left. The folder is removed along with this object.
    QTemporaryDir m_dir;
    QTemporaryDir m_dataHome;
    // cleanup deletes whatever this points to. A test that deletes the viewer itself must set this
    // to null or to a new viewer at once, or the old one would be deleted twice.
    PdfViewer *m_viewer = nullptr;
};

namespace {

// The text counts from 1 and the canvas from 0: "Page 4" is what page index 3 shows.
QList<QStringList> numberedPages(int count)
{
    QList<QStringList> pages;
    for (int page = 1; page <= count; ++page)
        pages.append({QStringLiteral("Page %1").arg(page)});
    return pages;
}

// Presses and releases a button in the middle of the widget. sendEvent delivers at once, so both
// events have been handled when this returns. The release carries no held buttons, since the
// button that went up no longer counts as down.
void sendButton(QWidget *widget, Qt::MouseButton button)
{
    const QPointF pos(widget->width() / 2, widget->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

void ReadingTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Places kept across runs go to a folder of this test's own.
    QVERIFY(m_dataHome.isValid());
    // Set here because initTestCase runs before the first init, so the variable is in place before
    // any viewer exists.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    DocumentLinks::setHelperPath(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdflinks"));
}

// Loads a document and waits up to ten seconds for its links as well. A failed QVERIFY leaves only
// this helper, not the test that called it, so a caller has to look at QTest::currentTestFailed()
// to stop there too.
void ReadingTest::loadWithLinks(const QString &path)
{
    QSignalSpy ready(m_viewer->links(), &DocumentLinks::ready);
    QVERIFY(loadAndWait(m_viewer, path));
    QVERIFY(ready.wait(10000));
}

// Moves the pointer with no button held. The event is handled before this returns, so the cursor
// shape can be compared right away; the tests wait for the tooltip text instead.
void ReadingTest::hover(QPoint pos)
{
    QWidget *viewport = m_viewer->canvas()->viewport();
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

// The wait makes sure the window is really on screen before a test sends it mouse events or reads
// its pixels.
void ReadingTest::init()
{
    m_viewer = newViewer();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
}

PdfViewer *ReadingTest::newViewer()
{
    auto *viewer = new PdfViewer;
    // A fixed size keeps viewport coordinates and scroll ranges the same from run to run. Tests
    // rely on it: panning drags at (300, 300), and placeHoldsWhenTheViewNarrows takes 300 pixels
    // off the width.
    viewer->resize(700, 800);
    viewer->show();
    return viewer;
}

QString ReadingTest::pagesPdf(const QString &name, int pages)
{
    const QString path = m_dir.filePath(name);
    if (!QFile::exists(path))
        writeTestPdf(path, numberedPages(pages));
    // Canonical, because tests compare this string with the viewer's documentPath(); a temporary
    // folder reached through a symbolic link could otherwise differ in spelling only.
    return QFileInfo(path).canonicalFilePath();
}

void ReadingTest::cleanup()
{
    // Deleting null does nothing, so a test that failed between deleting its viewer and making the
    // next one ends here without harm if it had set the pointer to null.
    delete m_viewer;
    m_viewer = nullptr;
}

QString ReadingTest::textPdf()
{
    // The first page has three lines for drags and clicks. The second page is there so that
    // selecting all can be seen to stop at the page shown.
    const QString path = m_dir.filePath(QStringLiteral("text.pdf"));
    if (!QFile::exists(path))
        writeTestPdf(path, {{QStringLiteral("Alpha bravo charlie"), QStringLiteral("Delta echo foxtrot"),
                             QStringLiteral("TWR 118.705 MHz")},
                            {QStringLiteral("Second page")}});
    return path;
}

// Finds the first occurrence of the text on page 0, steps `offset` characters on, and maps the
// middle of that character's box to the viewport at the present zoom and scroll. `dx` is in page
// points, before the mapping: -2 or 2 moves the point into the left or right half of a letter.
// Points must be asked for again after a zoom or scroll.
QPoint ReadingTest::characterPoint(const QString &text, int offset, qreal dx)
{
    QPdfDocument *document = m_viewer->document();
    // The index is into the engine's own text, marker characters included, which is the same count
    // getSelectionAtIndex works with. Searching the text as shown to the reader could give a
    // different index.
    const int at = int(document->getAllText(0).text().indexOf(text));
    // Text that is not on the page gives the point (0, 0), so a misspelt word shows up later as a
    // wrong selection.
    if (at < 0)
        return {};
    const QRectF box = document->getSelectionAtIndex(0, at + offset, 1).boundingRectangle();
    return m_viewer->canvas()->pageToViewport(0, box.center() + QPointF(dx, 0));
}

// A letter belongs to the selection when the drag covers the half of it that faces the selected
// text, which is why the end points are set two points to the side of a letter's middle.
void ReadingTest::dragSelectsAcrossLines()
{
    QVERIFY(loadAndWait(m_viewer, textPdf()));
    m_viewer->canvas()->setZoom(1.5);
    m_viewer->canvas()->goToPage(0);
    QWidget *viewport = m_viewer->canvas()->viewport();
    // Set up after the load and the zoom, so it counts only the changes made by the drags.
    QSignalSpy changed(m_viewer->pointer(), &PagePointer::selectionChanged);

    // From the left half of a letter to the right half of another: both are in.
    QTest::mousePress(viewport, Qt::LeftButton, {}, characterPoint("bravo", 0, -2));
    // Overshoots to the next word and then comes back to the last letter of "echo". The selection
    // has to shrink with the pointer: "foxtrot" must not be left in it.
    QTest::mouseMove(viewport, characterPoint("foxtrot"));
    QTest::mouseMove(viewport, characterPoint("echo", 3, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, characterPoint("echo", 3, 2));
    QCOMPARE(m_viewer->selectedText(), QStringLiteral("bravo charlie\nDelta echo"));
    QVERIFY(changed.count() >= 2);
    // The page did not move: the left button selects, it does not pan.
    QCOMPARE(m_viewer->canvas()->verticalScrollBar()->value(), 0);

    // Backwards, the same.
    QTest::mousePress(viewport, Qt::LeftButton, {}, characterPoint("echo", 3, 2));
    QTest::mouseMove(viewport, characterPoint("bravo", 0, -2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, characterPoint("bravo", 0, -2));
    QCOMPARE(m_viewer->selectedText(), QStringLiteral("bravo charlie\nDelta echo"));

    // Emptied first so that the text found afterwards can only come from the Ctrl+C that follows.
    QGuiApplication::clipboard()->clear();
    QVERIFY(part<QAction>(m_viewer, "copy")->isEnabled());
    QTest::keyClick(m_viewer->canvas(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bravo charlie\nDelta echo"));
    if (QGuiApplication::clipboard()->supportsSelection())
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("bravo charlie\nDelta echo"));

    // A plain click elsewhere lets go of it, and a new document starts without one.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, characterPoint("Alpha"));
    QVERIFY(m_viewer->selectedText().isEmpty());
    QVERIFY(!part<QAction>(m_viewer, "copy")->isEnabled());
    // Makes a selection again so that the load below has one to drop. The same file is loaded a
    // second time, so the selection must go even when the path does not change.
    QTest::keyClick(m_viewer->canvas(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!m_viewer->selectedText().isEmpty());
    QVERIFY(loadAndWait(m_viewer, textPdf()));
    QVERIFY(m_viewer->selectedText().isEmpty());
}

// Zero clicks stands for Ctrl+A, in which case the `at` column is not used. The frequency row
// checks that the point inside 118.705 does not split it into two words.
void ReadingTest::clickSelectsAUnit_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("expected");

    QTest::newRow("double-click, word") << "bravo" << 2 << "bravo";
    QTest::newRow("double-click, frequency") << "118.705" << 2 << "118.705";
    QTest::newRow("triple-click, line") << "echo" << 3 << "Delta echo foxtrot";
    QTest::newRow("Ctrl+A, the page") << "" << 0 << "Alpha bravo charlie\nDelta echo foxtrot\nTWR 118.705 MHz";
}

void ReadingTest::clickSelectsAUnit()
{
    QFETCH(QString, at);
    QFETCH(int, clicks);
    QFETCH(QString, expected);
    QVERIFY(loadAndWait(m_viewer, textPdf()));
    QWidget *viewport = m_viewer->canvas()->viewport();
    if (clicks == 0) {
        QTest::keyClick(m_viewer->canvas(), Qt::Key_A, Qt::ControlModifier);
    } else {
        // Aims at the second character, so the unit has to grow to the left of the click as well
        // as to the right.
        const QPoint point = characterPoint(at, 1);
        // A plain click comes before the double-click, as from a real mouse. For three clicks, one
        // more at the same point has to widen the word to its whole line.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        if (clicks == 3)
            QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    }
    QCOMPARE(m_viewer->selectedText(), expected);
}

// In the first line the gaps are 1 and 4 wide, so three boxes become one from x = 10 to 33, which
// is 23 wide; the slightly lower second box fits inside its height. In the second line the gap
// runs from 16 to 200, too wide to be a space, so the boxes stay apart although they share a line.
void ReadingTest::selectionRunsJoinLetters()
{
    // Letters and the space between words make one run; another line makes another.
    const QList<QRectF> runs = TextSelection::mergeIntoRuns(
        {QRectF(10, 10, 6, 10), QRectF(17, 11, 6, 9), QRectF(27, 10, 6, 10), QRectF(10, 30, 6, 10), QRectF(200, 30, 6, 10)});
    QCOMPARE(runs, (QList<QRectF>{QRectF(10, 10, 23, 10), QRectF(10, 30, 6, 10), QRectF(200, 30, 6, 10)}));
}

// The drags end where there is no letter under the pointer, so the line and the side of it must be
// worked out from the position. The footer is part of the page's text but must not turn up in
// these selections.
void ReadingTest::dragFollowsTheLinesAsShown_data()
{
    QTest::addColumn<QString>("from"); // the word the drag starts on
    QTest::addColumn<QPointF>("to");   // in page points
    QTest::addColumn<QString>("expected");

    // Lines of 14 pt Helvetica from 60 pt down, 16 pt apart; the footer at the foot of the page.
    QTest::newRow("down into the blank space under the text")
        << "bravo" << QPointF(150, 400) << "bravo charlie delta echo\nFoxtrot golf\nHotel india juliett kilo lima\nMike";
    // A height of 103 falls on "Mike", the last line, and x = 500 is far to the right of its four
    // letters. The whole line is taken, just as if the drag had ended on its last letter.
    QTest::newRow("to the right margin of a short line")
        << "Alpha" << QPointF(500, 103) << "Alpha bravo charlie delta echo\nFoxtrot golf\nHotel india juliett kilo lima\nMike";
    // An upward drag from the left edge of "Hotel" to the start of the line above. It takes that
    // line and its line break, but no letter of "Hotel".
    QTest::newRow("to the left margin of a line") << "Hotel" << QPointF(10, 71) << "Foxtrot golf\n";
    // Above the first line the selection runs back to the start of the text. The space before
    // "charlie" is in it and the "c" is not, since the drag began in that letter's left half.
    QTest::newRow("up above the text") << "charlie" << QPointF(300, 20) << "Alpha bravo ";
}

void ReadingTest::dragFollowsTheLinesAsShown()
{
    QFETCH(QString, from);
    QFETCH(QPointF, to);
    QFETCH(QString, expected);
    const QString path = writeLinkedPdf(m_dir.filePath("footer.pdf"),
                                        {{"Alpha bravo charlie delta echo", "Foxtrot golf", "Hotel india juliett kilo lima", "Mike"}},
                                        {}, "SKYRELL AIP AMDT 1/26");
    QVERIFY(loadAndWait(m_viewer, path));
    // Checks the fixture itself: the footer stands first in the engine's text though it is drawn
    // at the foot of the page. A selection that simply ran between two text indices would follow
    // that order and not the one the reader sees.
    QVERIFY(m_viewer->document()->getAllText(0).text().startsWith("SKYRELL")); // the footer comes first
    QWidget *viewport = m_viewer->canvas()->viewport();
    const QPoint start = characterPoint(from, 0, -2);
    const QPoint end = m_viewer->canvas()->pageToViewport(0, to);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // A stop halfway makes the viewer handle a drag that is still going on, over other lines,
    // before it reaches the end.
    QTest::mouseMove(viewport, (start + end) / 2);
    QTest::mouseMove(viewport, end);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    QCOMPARE(m_viewer->selectedText(), expected);
}

// Checks that the engine's marker becomes a hyphen and a line break on all the ways out: the
// selected text, the clipboard, and the mouse selection where the platform has one.
void ReadingTest::copyGivesTheBrokenWordAsShown()
{
    const QString path = writeLinkedPdf(m_dir.filePath("hyphen.pdf"), {{"Apply de-", "icing fluid"}}, {});
    QVERIFY(loadAndWait(m_viewer, path));
    // The engine marks the hyphen; the reader sees a hyphen at the line's end.
    QVERIFY(m_viewer->document()->getAllText(0).text().contains(QChar(0xfffe)));
    const QString shown = QStringLiteral("Apply de-\nicing fluid");

    QTest::keyClick(m_viewer->canvas(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_viewer->selectedText(), shown);
    QTest::keyClick(m_viewer->canvas(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);

    QWidget *viewport = m_viewer->canvas()->viewport();
    // A partial selection across the marker. It ends in the left half of the "f", so the result
    // stops after the space behind "icing".
    QTest::mousePress(viewport, Qt::LeftButton, {}, characterPoint("de", 0, -2));
    QTest::mouseMove(viewport, characterPoint("fluid", 0, -2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, characterPoint("fluid", 0, -2));
    QCOMPARE(m_viewer->selectedText(), QStringLiteral("de-\nicing "));
    if (QGuiApplication::clipboard()->supportsSelection())
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("de-\nicing "));
}

// The columns say which button is dragged, whether the hand tool is switched on first, and whether
// the page should follow the pointer.
void ReadingTest::panning_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("handTool");
    QTest::addColumn<bool>("pans");

    QTest::newRow("middle button") << Qt::MiddleButton << false << true;
    QTest::newRow("left button, hand tool") << Qt::LeftButton << true << true;
    QTest::newRow("left button selects") << Qt::LeftButton << false << false;
}

void ReadingTest::panning()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, handTool);
    QFETCH(bool, pans);
    QVERIFY(loadAndWait(m_viewer, textPdf()));
    PdfCanvas *canvas = m_viewer->canvas();
    // Large enough for the page to overflow the view both ways, so the bars can start at 300 and
    // still have room to move on to 350 and 400.
    canvas->setZoom(3.0);
    canvas->horizontalScrollBar()->setValue(300);
    canvas->verticalScrollBar()->setValue(300);
    if (handTool)
        part<QAction>(m_viewer, "handTool")->trigger();
    QWidget *viewport = canvas->viewport();
    // The cursor is checked after a move with no button held: it has to tell the reader beforehand
    // whether a drag will pan or select.
    QMouseEvent hover(QEvent::MouseMove, QPointF(300, 300), viewport->mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &hover);
    QCOMPARE(viewport->cursor().shape(), handTool ? Qt::OpenHandCursor : Qt::IBeamCursor);
    QTest::mousePress(viewport, button, {}, QPoint(300, 300));
    if (pans)
        QCOMPARE(viewport->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(viewport, QPoint(250, 200));
    QTest::mouseRelease(viewport, button, {}, QPoint(250, 200));
    // The page follows the pointer, so the bars move against it: from (300, 300) to (250, 200) is
    // 50 left and 100 up, which adds 50 to the horizontal value and 100 to the vertical one.
    QCOMPARE(canvas->horizontalScrollBar()->value(), pans ? 350 : 300);
    QCOMPARE(canvas->verticalScrollBar()->value(), pans ? 400 : 300);
}

// The path is first.pdf at page index 0, then index 3, then second.pdf. Back and forward are
// walked along it by keyboard and by mouse button, with the two actions enabled only while there
// is somewhere to go.
void ReadingTest::backAndForwardAcrossDocuments()
{
    const QString first = pagesPdf("first.pdf", 6);
    const QString second = pagesPdf("second.pdf", 2);
    PdfCanvas *canvas = m_viewer->canvas();
    QVERIFY(loadAndWait(m_viewer, first));
    QVERIFY(!part<QAction>(m_viewer, "back")->isEnabled());
    QVERIFY(!part<QAction>(m_viewer, "forward")->isEnabled());

    // A jump through the page box, then another document opened.
    auto *pageBox = part<QSpinBox>(m_viewer, "pageBox");
    // The page box counts from 1 and the canvas from 0, so 4 here is page index 3.
    pageBox->setValue(4);
    QCOMPARE(canvas->currentPage(), 3);
    QVERIFY(loadAndWait(m_viewer, second));
    QVERIFY(part<QAction>(m_viewer, "back")->isEnabled());

    QTest::keyClick(canvas, Qt::Key_Left, Qt::AltModifier);
    // Going back to another document is waited for, because it has to load. The step after it
    // stays within the document and is checked at once.
    QTRY_COMPARE(m_viewer->documentPath(), first);
    QCOMPARE(canvas->currentPage(), 3);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(canvas->currentPage(), 0);
    QVERIFY(!part<QAction>(m_viewer, "back")->isEnabled());

    QTest::keyClick(canvas, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(canvas->currentPage(), 3);
    // The mouse's forward button, over the pages.
    sendButton(canvas->viewport(), Qt::ForwardButton);
    QTRY_COMPARE(m_viewer->documentPath(), second);
    QVERIFY(!part<QAction>(m_viewer, "forward")->isEnabled());
    sendButton(canvas->viewport(), Qt::BackButton);
    QTRY_COMPARE(m_viewer->documentPath(), first);
    QCOMPARE(canvas->currentPage(), 3);

    // A new jump drops the way forward.
    pageBox->setValue(2);
    QVERIFY(!part<QAction>(m_viewer, "forward")->isEnabled());
}

// push records the place being left. back and forward are given the present place, so that it can
// be returned to from the other side.
void ReadingTest::historySkipsRepeatsAndKeepsItsBound()
{
    const auto place = [](int page) {
        ViewPlace p;
        p.path = QStringLiteral("/disc/a.pdf");
        p.page = page;
        return p;
    };
    NavigationHistory history;
    // One jump reported twice (a click that also activates): the second leaves from the target.
    history.push(place(0));
    history.push(place(5));
    // Page 5 is both the latest entry and the present place. Going back to it would move nothing,
    // so that entry is skipped and the answer is page 0, with nothing left behind it.
    QCOMPARE(history.back(place(5))->page, 0);
    QVERIFY(!history.canGoBack());
    QCOMPARE(history.forward(place(0))->page, 5);

    // Twenty more pushes than the history holds, so the oldest go first: pages 0 to 19 are lost
    // and page 20 is the furthest one left.
    for (int page = 0; page < NavigationHistory::MaxPlaces + 20; ++page)
        history.push(place(page));
    int steps = 0;
    // A page that is not in the history, so that the first step back is not skipped as a repeat.
    ViewPlace at = place(1000);
    while (const std::optional<ViewPlace> back = history.back(at)) {
        at = *back;
        ++steps;
    }
    QCOMPARE(steps, NavigationHistory::MaxPlaces);
    QCOMPARE(at.page, 20);
}

// Place, zoom and rotation belong to the document: the second one opens at its first page and
// unturned, and coming back to the first brings all of them back.
void ReadingTest::reopeningReturnsToThePlace()
{
    const QString first = pagesPdf("first.pdf", 6);
    const QString second = pagesPdf("second.pdf", 2);
    PdfCanvas *canvas = m_viewer->canvas();
    QVERIFY(loadAndWait(m_viewer, first));
    canvas->setZoom(2.0);
    canvas->goToPage(4);
    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->value() + 100);
    part<QAction>(m_viewer, "rotateCounterClockwise")->trigger();
    // Read after the rotation, since turning the pages changes their heights and with them the
    // scroll value.
    const int scroll = canvas->verticalScrollBar()->value();

    QVERIFY(loadAndWait(m_viewer, second));
    QCOMPARE(canvas->currentPage(), 0);
    QCOMPARE(canvas->quarterTurns(), 0);
    QVERIFY(loadAndWait(m_viewer, first));
    QCOMPARE(canvas->currentPage(), 4);
    QCOMPARE(canvas->zoom(), 2.0);
    // Quarter turns count clockwise, so one turn the other way is 3.
    QCOMPARE(canvas->quarterTurns(), 3);
    QVERIFY(std::abs(canvas->verticalScrollBar()->value() - scroll) <= 1);
}

// What is remembered belongs to a disc and its release together: the same folder set with another
// release starts at the first page.
void ReadingTest::placesOutliveTheRun()
{
    const QString disc = m_dir.filePath("disc");
    QVERIFY(QDir().mkpath(disc + "/aip/pdf"));
    const QString document = disc + "/aip/pdf/chart.pdf";
    writeTestPdf(document, numberedPages(5));
    // Clears what earlier tests remembered, so that the check for the file further down proves
    // this viewer wrote one.
    QFile::remove(PlaceStore::defaultFileName());

    m_viewer->setDisc(disc, "2017-02-02");
    QVERIFY(loadAndWait(m_viewer, document));
    m_viewer->canvas()->setZoomMode(PdfCanvas::ZoomMode::FitPage);
    m_viewer->canvas()->goToPage(3);
    part<QAction>(m_viewer, "nightMode")->trigger();
    // Deleting the viewer stands for the end of a run; the file must be there once it is gone.
    delete m_viewer;
    m_viewer = nullptr;
    QVERIFY(QFile::exists(PlaceStore::defaultFileName()));

    // The next run, the same disc.
    m_viewer = newViewer();
    m_viewer->setDisc(disc, "2017-02-02");
    // Night mode and zoom mode come back with the disc, before any document is loaded. The page
    // comes back only with its document.
    QVERIFY(m_viewer->canvas()->nightMode());
    QCOMPARE(m_viewer->canvas()->zoomMode(), PdfCanvas::ZoomMode::FitPage);
    QVERIFY(loadAndWait(m_viewer, document));
    QCOMPARE(m_viewer->canvas()->currentPage(), 3);
    delete m_viewer;

    // Another release of the disc knows nothing of it.
    m_viewer = newViewer();
    m_viewer->setDisc(disc, "2018-01-04");
    QVERIFY(loadAndWait(m_viewer, document));
    QCOMPARE(m_viewer->canvas()->currentPage(), 0);
}

QString ReadingTest::placeDisc(const QString &name, const QString &release)
{
    const QString disc = m_dir.filePath(name);
    QDir().mkpath(disc + "/aip/pdf");
    const QString document = disc + "/aip/pdf/wide.pdf";
    writeTestPdf(document, numberedPages(3));
    // Must come before setDisc, which takes up the remembered state; removing the file afterwards
    // would leave old places in the viewer.
    QFile::remove(PlaceStore::defaultFileName());
    m_viewer->setDisc(disc, release);
    return document;
}

void ReadingTest::placeKeepsTheSidewaysScroll()
{
    const QString document = placeDisc("widedisc", "2019-05-23");
    const QString other = pagesPdf("other.pdf", 2);
    QVERIFY(loadAndWait(m_viewer, document));
    PdfCanvas *canvas = m_viewer->canvas();
    canvas->setZoom(3.0);
    canvas->goToPage(1);
    canvas->horizontalScrollBar()->setValue(400);
    const QPoint scrolled(canvas->horizontalScrollBar()->value(), canvas->verticalScrollBar()->value());
    // Makes sure the bar really reached 400 and was not cut off at a smaller maximum, which would
    // make the comparisons below say little.
    QCOMPARE(scrolled.x(), 400);

    // Another document and back in this run; then the next run.
    QVERIFY(loadAndWait(m_viewer, other));
    QVERIFY(loadAndWait(m_viewer, document));
    QCOMPARE(QPoint(canvas->horizontalScrollBar()->value(), canvas->verticalScrollBar()->value()), scrolled);
    delete m_viewer;
    m_viewer = newViewer();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
    m_viewer->setDisc(m_dir.filePath("widedisc"), "2019-05-23");
    QVERIFY(loadAndWait(m_viewer, document));
    // The earlier canvas went away with its viewer, so the pointer has to be fetched again.
    canvas = m_viewer->canvas();
    QCOMPARE(canvas->zoom(), 3.0);
    QCOMPARE(QPoint(canvas->horizontalScrollBar()->value(), canvas->verticalScrollBar()->value()), scrolled);
}

// The place is restored into a wide view that then narrows (the outline pane
// appears after the document): the spot the reader left stays at the left.
void ReadingTest::placeHoldsWhenTheViewNarrows()
{
    const QString document = placeDisc("narrowdisc", "2020-01-01");
    const QString other = pagesPdf("other2.pdf", 2);
    const QSize wide = m_viewer->size();
    const QSize narrow(wide.width() - 300, wide.height());
    PdfCanvas *canvas = m_viewer->canvas();
    // Read in the narrow view, scrolled to the right edge of a page that the wide view can almost hold.
    m_viewer->resize(narrow);
    QVERIFY(loadAndWait(m_viewer, document));
    QTRY_COMPARE(canvas->width() > 0, true);
    // An A4 page, 595 points wide, made 200 pixels wider than the narrow view.
    const qreal pixelsPer100 = canvas->pageToViewport(0, QPointF(100, 0)).x() - canvas->pageToViewport(0, QPointF(0, 0)).x();
    canvas->setZoom(canvas->zoom() * (canvas->viewport()->width() + 200) / (pixelsPer100 * 5.95));
    QTRY_VERIFY(canvas->horizontalScrollBar()->maximum() > 100);
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->maximum());
    // The reader's spot is kept as the page point in the top left corner of the view. Scroll
    // values could not be compared, as they change their meaning with the width of the view.
    const QPointF left = canvas->viewportToPage(canvas->currentPage(), QPoint(0, 0));
    // Opening another document makes the viewer remember the place in the one it leaves, here
    // while the view is still narrow.
    QVERIFY(loadAndWait(m_viewer, other));

    // Back in the wide view, which then narrows again.
    m_viewer->resize(wide);
    QTRY_COMPARE(m_viewer->size(), wide);
    QVERIFY(loadAndWait(m_viewer, document));
    m_viewer->resize(narrow);
    QTRY_COMPARE(m_viewer->size(), narrow);
    // Waits for the layout to settle after the change of size. The two corners may differ by less
    // than two points, both directions added up.
    QTRY_VERIFY2((canvas->viewportToPage(canvas->currentPage(), QPoint(0, 0)) - left).manhattanLength() < 2,
                 qPrintable(QStringLiteral("%1,%2").arg(canvas->viewportToPage(canvas->currentPage(), QPoint(0, 0)).x())
                                .arg(left.x())));

    // Once the reader has moved, a change of size leaves the view where it is.
    canvas->horizontalScrollBar()->setValue(0);
    m_viewer->resize(wide);
    QTRY_COMPARE(m_viewer->size(), wide);
    // That something does not happen cannot be waited for, so a late restoring of the place gets
    // 50 ms to show itself before the check.
    QTest::qWait(50);
    QCOMPARE(canvas->horizontalScrollBar()->value(), 0);
}

// Contents that must count as no places at all: broken JSON, valid JSON of another shape, an
// unknown version, and entries with unusable values.
void ReadingTest::damagedStateFileIsIgnored_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << QByteArray(R"({"format":"skyrell-viewer-places","version":1,"discs":{"rel)");
    QTest::newRow("not ours") << QByteArray(R"({"theme":"dark","recent":[1,2,3]})");
    QTest::newRow("a later version") << QByteArray(R"({"format":"skyrell-viewer-places","version":7,"discs":[]})");
    // The entries sit under the release the test sets, so they are really looked at. A text as
    // page number, a bare 7 and page -3 must all be passed over, and the text "yes" must not
    // switch night mode on.
    QTest::newRow("wrong types") << QByteArray(
        R"({"format":"skyrell-viewer-places","version":1,"nightMode":"yes","discs":{"release:R":[{"file":"a.pdf","page":"x"},7,{"file":"a.pdf","page":-3,"x":0,"y":0,"zoom":1,"zoomMode":"fitWidth"}]}})");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe PK\x03\x04", 8);
}

void ReadingTest::damagedStateFileIsIgnored()
{
    QFETCH(QByteArray, content);
    const QString disc = m_dir.filePath("disc2");
    QVERIFY(QDir().mkpath(disc));
    writeTestPdf(disc + "/a.pdf", numberedPages(3));
    const QString state = PlaceStore::defaultFileName();
    QVERIFY(QDir().mkpath(QFileInfo(state).absolutePath()));
    QFile file(state);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    // Reads the damaged file. It has to be written and closed by now, or the viewer would start
    // from an older or incomplete one.
    m_viewer->setDisc(disc, "R");
    QVERIFY(!m_viewer->canvas()->nightMode());
    QVERIFY(loadAndWait(m_viewer, disc + "/a.pdf"));
    QCOMPARE(m_viewer->canvas()->currentPage(), 0);
    // Gives the viewer a place worth remembering, so that the damaged file is replaced when the
    // viewer is deleted.
    m_viewer->canvas()->goToPage(2);
    delete m_viewer;
    m_viewer = nullptr;

    // Written anew, and read back the next run.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("skyrell-viewer-places"));
    m_viewer = newViewer();
    m_viewer->setDisc(disc, "R");
    QVERIFY(loadAndWait(m_viewer, disc + "/a.pdf"));
    // The real proof that the file was replaced, since the name looked for above also stands in
    // some of the damaged contents.
    QCOMPARE(m_viewer->canvas()->currentPage(), 2);
}

void ReadingTest::internalLinkJumpsAndBackReturns()
{
    // The link covers x 50 to 250 and y 70 to 90 from the top of the page. Its target counts pages
    // from 0 and, as PDF does, height from the bottom: 842 - 500 puts it 342 points down an A4
    // page.
    const QString path = writeLinkedPdf(m_dir.filePath("linked.pdf"),
                                        {{"Contents", "Runways, see page three"}, {"Two"}, {"Three"}, {"Four"}},
                                        {{0, QRectF(50, 70, 200, 20), "/Dest [{page 2} /XYZ 0 500 0]"}});
    if (!QFileInfo(DocumentLinks::helperPath()).isExecutable())
        QSKIP("the link helper is not built (poppler-qt6 missing)");
    loadWithLinks(path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_viewer->links()->count(), 1);
    PdfCanvas *canvas = m_viewer->canvas();
    const QPoint link = canvas->pageToViewport(0, QPointF(150, 80));

    hover(link);
    QCOMPARE(canvas->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Go to page 3"));
    // Well below the link, so the hand must give way to the text cursor again.
    hover(canvas->pageToViewport(0, QPointF(150, 300)));
    QCOMPARE(canvas->viewport()->cursor().shape(), Qt::IBeamCursor);

    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, link);
    QCOMPARE(canvas->currentPage(), 2);
    // The link's point (342 points down the page) is at the top of the view.
    QVERIFY(std::abs(canvas->viewportToPage(2, QPoint(0, PageLayout::Margin)).y() - 342) < 2);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(canvas->currentPage(), 0);
    QCOMPARE(canvas->verticalScrollBar()->value(), 0);
}

// The link sits in aip/pdf of the disc, so two steps up lead to the disc's folder and three lead
// out of it. A refused link leaves start.pdf open, and the page numbers in the actions count from
// 0.
void ReadingTest::linksOfEveryKind_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("opens");    // the document shown after the click
    QTest::addColumn<int>("page");         // and its page
    QTest::addColumn<QString>("address");  // given to the desktop
    QTest::addColumn<bool>("refused");     // with a note saying so

    QTest::newRow("another document of the disc")
        << "/A << /S /GoToR /F (../../aic/pdf/other.pdf) /D [1 /Fit] >>" << "other.pdf" << 1 << "" << false;
    // Two layers of escaping: four backslashes here are two in the PDF, and a PDF string reads
    // those as one.
    QTest::newRow("written with backslashes")
        << "/A << /S /GoToR /F (..\\\\..\\\\aic\\\\pdf\\\\other.pdf) /D [0 /Fit] >>" << "other.pdf" << 0 << "" << false;
    QTest::newRow("a launch naming a document")
        << "/A << /S /Launch /F (../../aic/pdf/other.pdf) >>" << "other.pdf" << 0 << "" << false;
    QTest::newRow("a document outside the disc")
        << "/A << /S /GoToR /F (../../../outside.pdf) /D [0 /Fit] >>" << "start.pdf" << 0 << "" << true;
    // OUTSIDE is replaced in the test by the full path of a file in the temporary folder, which is
    // not known when the rows are made.
    QTest::newRow("an absolute path outside the disc")
        << "/A << /S /GoToR /F (OUTSIDE) /D [0 /Fit] >>" << "start.pdf" << 0 << "" << true;
    QTest::newRow("a program") << "/A << /S /Launch /F (run.sh) >>" << "start.pdf" << 0 << "" << true;
    QTest::newRow("a script address") << "/A << /S /URI /URI (javascript:alert(1)) >>" << "start.pdf" << 0 << "" << true;
    QTest::newRow("web") << "/A << /S /URI /URI (https://example.org/notam?id=1) >>" << "start.pdf" << 0
                         << "https://example.org/notam?id=1" << false;
    QTest::newRow("mail") << "/A << /S /URI /URI (mailto:ais@example.org) >>" << "start.pdf" << 0
                          << "mailto:ais@example.org" << false;
}

void ReadingTest::linksOfEveryKind()
{
    QFETCH(QString, action);
    QFETCH(QString, opens);
    QFETCH(int, page);
    QFETCH(QString, address);
    QFETCH(bool, refused);

    const QString disc = m_dir.filePath("linkdisc");
    QVERIFY(QDir().mkpath(disc + "/aip/pdf"));
    QVERIFY(QDir().mkpath(disc + "/aic/pdf"));
    writeTestPdf(disc + "/aic/pdf/other.pdf", numberedPages(3));
    // The file really exists at the place the links name, so a refusal cannot come from its merely
    // being missing.
    const QString outside = m_dir.filePath("outside.pdf");
    writeTestPdf(outside, numberedPages(3));
    // A script that leaves a file named "ran" next to itself. It is made executable, so that if
    // the link did start it, the trace would be there to find.
    QFile marker(disc + "/aip/pdf/run.sh");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    marker.close();
    marker.setPermissions(marker.permissions() | QFile::ExeOwner);

    const QString start = writeLinkedPdf(disc + "/aip/pdf/start.pdf", {{"Related documents"}, {"Two"}},
                                         {{0, QRectF(50, 50, 200, 40), action.replace("OUTSIDE", outside)}});
    m_viewer->setDisc(disc, "links");
    // As the window resolves them.
    m_viewer->setLinkResolver([disc](const QString &fromDocument, const QString &target) {
        return DocumentPaths::resolveLinkedDocument(disc, fromDocument, target);
    });
    QStringList opened;
    // Web and mail addresses end up in this list instead of opening a browser or mail program.
    // Returning true reports the address as opened.
    m_viewer->linkFollower()->setUrlOpener([&opened](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    if (!QFileInfo(DocumentLinks::helperPath()).isExecutable())
        QSKIP("the link helper is not built (poppler-qt6 missing)");
    loadWithLinks(start);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_viewer->links()->count(), 1);
    // The middle of the link's rectangle, which covers x 50 to 250 and y 50 to 90.
    const QPoint link = m_viewer->canvas()->pageToViewport(0, QPointF(150, 70));
    hover(link);
    QTRY_VERIFY(!QToolTip::text().isEmpty());
    if (!address.isEmpty())
        QCOMPARE(QToolTip::text(), address); // the address is shown before it is followed
    // A link that will be refused says so before it is clicked; one that will be followed offers it.
    const bool offered = QToolTip::text().startsWith("Open ") || QToolTip::text() == address;
    // Exactly one of the two must hold: either the tooltip offers to open the target, or the link
    // is one that will be refused.
    QVERIFY2(offered != refused, qPrintable(QToolTip::text()));

    // Created after start.pdf has loaded, so that only the loads caused by following links are in
    // the log.
    ReportedLoads log(m_viewer);
    QTest::mouseClick(m_viewer->canvas()->viewport(), Qt::LeftButton, {}, link);
    QTRY_COMPARE(QFileInfo(m_viewer->documentPath()).fileName(), opens);
    // The window hears of a document the view went to on its own, and of nothing else.
    const QStringList followed = opens == "start.pdf" ? QStringList() : QStringList{"followed " + m_viewer->documentPath()};
    QTRY_COMPARE(log.reports, followed);
    QCOMPARE(m_viewer->canvas()->currentPage(), page);
    QCOMPARE(opened, address.isEmpty() ? QStringList() : QStringList{address});
    QCOMPARE(!m_viewer->noteText().isEmpty(), refused);
    QVERIFY(!QFile::exists(disc + "/aip/pdf/ran"));
    if (opens != "start.pdf") {
        // Back to the link's document.
        QTest::keyClick(m_viewer->canvas(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(QFileInfo(m_viewer->documentPath()).fileName(), QStringLiteral("start.pdf"));
        // One report for the way there and one for the way back.
        QTRY_COMPARE(log.reports.size(), 2);
        QCOMPARE(log.reports.last(), "followed " + m_viewer->documentPath());
    }
}

void ReadingTest::linkLinesAreReadDefensively()
{
    // Tabs separate the fields of a line, so the tab in this address must not be written as it is;
    // it comes back as a space.
    const QByteArray good = formatLink(PdfLink{2, QRectF(0.1, 0.2, 0.3, 0.05), PdfLink::Kind::Web, -1, std::nullopt,
                                               "https://example.org/a\tb"});
    // Of the six lines, the first and the last are good. Those between are free text, an unknown
    // kind, a coordinate that is not a number and a negative page. Each is dropped alone, without
    // losing the lines after it.
    const QByteArray text = good + "not a link\n" + "1\t0\t0\t1\t1\tteleport\t0\t-\t-\tx\n"
                            + "1\tnan\t0\t1\t1\tpage\t0\t-\t-\t\n" + "-4\t0\t0\t1\t1\tpage\t0\t-\t-\t\n"
                            + "1\t0\t0\t1\t1\tpage\t3\t0.5\t0.25\t\n";
    const QList<PdfLink> links = parseLinks(text, 100);
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[0].target, QStringLiteral("https://example.org/a b"));
    QCOMPARE(links[0].area, QRectF(0.1, 0.2, 0.3, 0.05));
    QCOMPARE(links[1].targetPage, 3);
    QCOMPARE(links[1].targetLocation, std::optional<QPointF>(QPointF(0.5, 0.25)));
    // The second argument caps the number of links: ten good lines with a cap of 4 give 4.
    QCOMPARE(parseLinks(good.repeated(10), 4).size(), 4);
}

// Needs both the corpus file and the link helper, and is skipped when either is missing.
void ReadingTest::linksOfARealDocument()
{
    const QString path = QStringLiteral(SKYRELL_SHARED_DIR "/corpus/pdf/aip/EF_AD_2_EFHK_EN-2017-02-02.pdf");
    if (!QFile::exists(path))
        QSKIP("shared corpus not present");
    if (!QFileInfo(DocumentLinks::helperPath()).isExecutable())
        QSKIP("the link helper is not built (poppler-qt6 missing)");
    loadWithLinks(path);
    QVERIFY(m_viewer->links()->count() > 200);
    // The first link to a place of the document, followed from where it is drawn.
    PdfCanvas *canvas = m_viewer->canvas();
    for (int page = 0; page < canvas->pageCount(); ++page) {
        for (const PdfLink &link : m_viewer->links()->linksOnPage(page)) {
            // Link areas must lie within the page's width in points, the unit the canvas maps
            // from; an area in some other scale would show up here or in the click below.
            QVERIFY(canvas->layout().pagePointSize(page).width() >= link.area.right());
            if (link.kind != PdfLink::Kind::Page || link.targetPage == page)
                continue;
            // Scrolls to a little above and left of the link, so that its middle is inside the
            // view when it is clicked.
            canvas->goToLocation(page, link.area.topLeft() - QPointF(20, 20));
            const QPoint at = canvas->pageToViewport(page, link.area.center());
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(canvas->currentPage(), link.targetPage);
            QTest::keyClick(canvas, Qt::Key_Left, Qt::AltModifier);
            QCOMPARE(canvas->currentPage(), page);
            // One link followed and returned from is enough. The QFAIL after the loops is reached
            // only if no page has a link to another page.
            return;
        }
    }
    QFAIL("no link to another page");
}

// The rows fit one rule: 255 minus the sum of the largest and smallest channel is added to all
// three. For (255, 220, 80) that is 255 - 335 = -80, giving (175, 140, 0). The differences between
// channels stay, and so does the hue. In pure yellow the sum is 255, so nothing changes.
void ReadingTest::nightColoursKeepTheirHue_data()
{
    QTest::addColumn<QColor>("day");
    QTest::addColumn<QColor>("night");

    QTest::newRow("paper") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("ink") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("grey") << QColor(200, 200, 200) << QColor(55, 55, 55);
    QTest::newRow("pure yellow") << QColor(255, 255, 0) << QColor(255, 255, 0);
    QTest::newRow("taxiway yellow") << QColor(255, 220, 80) << QColor(175, 140, 0);
    QTest::newRow("header blue") << QColor(40, 90, 200) << QColor(55, 105, 215);
    QTest::newRow("pale blue") << QColor(0xd9, 0xe8, 0xf0) << QColor(0x0f, 0x1e, 0x26);
}

void ReadingTest::nightColoursKeepTheirHue()
{
    QFETCH(QColor, day);
    QFETCH(QColor, night);
    const QColor shown = QColor::fromRgb(NightFilter::apply(day.rgb()));
    QCOMPARE(shown, night);
    // Greys have no hue to compare. For the others two degrees are allowed, since channels are
    // whole numbers.
    if (day.hslSaturation() > 0)
        QVERIFY(std::abs(shown.hslHue() - day.hslHue()) <= 2);
    QVERIFY(std::abs(shown.lightness() - (255 - day.lightness())) <= 1);
    // Twice is back to day.
    QCOMPARE(QColor::fromRgb(NightFilter::apply(shown.rgb())), day);
}

void ReadingTest::nightModeOnAPage()
{
    const QString path = m_dir.filePath("chart.pdf");
    {
        QPdfWriter writer(path);
        // At 72 dots per inch one unit of the painter is one point, so the rectangle's numbers can
        // be used as page coordinates below. The block ends the painter and then the writer, which
        // completes the file before it is loaded.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRect(100, 100, 200, 100), QColor(255, 220, 80));
    }
    QVERIFY(loadAndWait(m_viewer, path));
    PdfCanvas *canvas = m_viewer->canvas();
    QTRY_VERIFY_WITH_TIMEOUT(canvas->pageShown(0), 10000);
    // The middle of the yellow rectangle, and a spot that is left blank.
    const QPoint taxiway = canvas->pageToViewport(0, QPointF(200, 150));
    const QPoint paper = canvas->pageToViewport(0, QPointF(400, 600));
    // Takes a new picture of the viewport at each call, so it shows the colours as they are at
    // that moment.
    const auto pixel = [&](QPoint at) { return QColor(canvas->viewport()->grab().toImage().pixel(at)); };
    QCOMPARE(pixel(paper), QColor(Qt::white));
    const QColor day = pixel(taxiway);

    part<QAction>(m_viewer, "nightMode")->trigger();
    // Checked without waiting: the switch has to apply to the tiles already on screen, not only to
    // ones rendered later.
    QCOMPARE(pixel(paper), QColor(Qt::black));
    const QColor night = pixel(taxiway);
    QVERIFY2(std::abs(night.hslHue() - day.hslHue()) <= 3, qPrintable(night.name() + " by day " + day.name()));
    QVERIFY(night.lightness() < day.lightness());

    // Tiles rendered while night mode is on come out the same way.
    canvas->setZoom(canvas->zoom() * 1.5);
    QTRY_VERIFY_WITH_TIMEOUT(canvas->pageShown(0), 10000);
    // The point is mapped again because the zoom moved it. The colour must equal the one from
    // before the zoom, so converted tiles and freshly rendered ones cannot be told apart.
    QCOMPARE(pixel(canvas->pageToViewport(0, QPointF(200, 150))), night);
    part<QAction>(m_viewer, "nightMode")->trigger();
    QCOMPARE(pixel(canvas->pageToViewport(0, QPointF(200, 150))), day);
}

void ReadingTest::tilesLieOnPaper()
{
    // Half-covered pixels are what the render thread has to get right: edges
    // of letters, a translucent fill, a soft line.
    const QString path = m_dir.filePath("translucent.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        // The translucent fill, the ellipse at fractional coordinates and the text give many
        // pixels that are neither paper nor full colour, where a wrong blend with the background
        // would show.
        painter.fillRect(QRect(50, 50, 300, 120), QColor(40, 90, 200, 120));
        painter.setPen(QPen(QColor(200, 30, 30), 3.5));
        painter.drawEllipse(QRectF(80.3, 220.7, 260, 90));
        QFont font;
        font.setPointSize(13);
        painter.setFont(font);
        painter.drawText(QPointF(60.4, 400.6), QStringLiteral("RWY 04L/22R 3500 x 60 M ASPH"));
    }
    QPdfDocument document;
    QCOMPARE(document.load(path), QPdfDocument::Error::None);
    const QSize level(413, 584);
    // Page 0 at 413 by 584 pixels, and the tile at its top left corner. The size check below makes
    // sure this one tile covers the whole page at that level, so it can be compared with a full
    // render.
    const TileKey key{0, level, QPoint()};
    const QImage day = TileRenderer::render(document, key, false);
    const QImage night = TileRenderer::render(document, key, true);
    QCOMPARE(day.size(), level);
    // The tiles must be fully laid on paper: with transparency left in them, a pixel's colour
    // would depend on what is painted beneath.
    QVERIFY(!day.hasAlphaChannel() && !night.hasAlphaChannel());

    // The engine's picture over white paper, as a painter lays it.
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    QImage expected(level, QImage::Format_RGB32);
    expected.fill(Qt::white);
    // The painter lives only for this statement, so it has finished with the image before the
    // pixels are read.
    QPainter(&expected).drawImage(0, 0, document.render(0, level, options));

    int partlyCovered = 0;
    int worst = 0;
    for (int y = 0; y < level.height(); ++y) {
        for (int x = 0; x < level.width(); ++x) {
            const QRgb shown = day.pixel(x, y);
            const QRgb wanted = expected.pixel(x, y);
            // Keeps the largest difference in any channel over the whole page, so a failure is
            // reported once with its size and not at the first pixel.
            worst = std::max({worst, std::abs(qRed(shown) - qRed(wanted)), std::abs(qGreen(shown) - qGreen(wanted)),
                              std::abs(qBlue(shown) - qBlue(wanted))});
            // Adds 1 for a pixel that is neither pure white nor nearly black, so a blank page,
            // which would match itself perfectly, cannot pass.
            partlyCovered += wanted != qRgb(255, 255, 255) && qGray(wanted) > 40;
            // The night tile must be the day tile put through the filter pixel by pixel, so the
            // blend with white has to come before the change of colours.
            QCOMPARE(night.pixel(x, y), NightFilter::apply(shown));
        }
    }
    QVERIFY(partlyCovered > 100); // the page is not blank
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("off by %1").arg(worst)));
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(ReadingTest)
#include "tst_pdfview_reading.moc"
