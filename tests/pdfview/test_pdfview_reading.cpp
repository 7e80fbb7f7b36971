// Reading aids of the PDF view: selecting and copying text, panning.

#include "PagePointer.h"
#include "PdfCanvas.h"
#include "PdfFixtures.h"
#include "PdfViewer.h"
#include "TextSelection.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell;

// Each test function, and each row of a data-driven one, gets its own viewer from init(), while
// the directory and the PDF in it are shared by them all.
class ReadingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dragSelectsAcrossLines();
    void clickSelectsAUnit_data();
    void clickSelectsAUnit();
    void selectionRunsJoinLetters();
    void panning_data();
    void panning();

private:
    QString textPdf();
    // The viewport point over the middle of the first character of `text` on page 0.
    QPoint characterPoint(const QString &text, int offset = 0, qreal dx = 0);

    QTemporaryDir m_dir;
    // Valid only between init() and cleanup().
    PdfViewer *m_viewer = nullptr;
};

void ReadingTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void ReadingTest::init()
{
    m_viewer = new PdfViewer;
    m_viewer->resize(700, 800);
    m_viewer->show();
    // The tests send mouse and key events and read scroll positions, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
}

void ReadingTest::cleanup()
{
    // Zoom, scroll position, selection and the hand tool go with the viewer, so no data row
    // inherits them from the row before.
    delete m_viewer;
    m_viewer = nullptr;
}

QString ReadingTest::textPdf()
{
    // Written on the first call and reused after that. The second page is there so that selecting
    // a whole page can be told from selecting the whole document.
    const QString path = m_dir.filePath(QStringLiteral("text.pdf"));
    if (!QFile::exists(path))
        writeTestPdf(path, {{QStringLiteral("Alpha bravo charlie"), QStringLiteral("Delta echo foxtrot"),
                             QStringLiteral("TWR 118.705 MHz")},
                            {QStringLiteral("Second page")}});
    return path;
}

// Looks the text up in the text of page 0, takes the box of the character `offset` places further
// on, and maps its middle, moved sideways by `dx` in page units, to the viewport.
// characterPoint("echo", 3, 2) is thus a little right of the middle of the "o". The result holds
// for the current zoom and scroll position, so set those first.
QPoint ReadingTest::characterPoint(const QString &text, int offset, qreal dx)
{
    QPdfDocument *document = m_viewer->document();
    // The position in the page text is used below as the character index for the selection. A text
    // that isn't found gives the point (0, 0).
    const int at = int(document->getAllText(0).text().indexOf(text));
    if (at < 0)
        return {};
    const QRectF box = document->getSelectionAtIndex(0, at + offset, 1).boundingRectangle();
    return m_viewer->canvas()->pageToViewport(0, box.center() + QPointF(dx, 0));
}

void ReadingTest::dragSelectsAcrossLines()
{
    QVERIFY(m_viewer->load(textPdf(), nullptr));
    // Zoom and page come before the first characterPoint(), which would otherwise return points
    // for the old view.
    m_viewer->canvas()->setZoom(1.5);
    m_viewer->canvas()->goToPage(0);
    QWidget *viewport = m_viewer->canvas()->viewport();
    QSignalSpy changed(m_viewer->pointer(), &PagePointer::selectionChanged);

    // From the left half of a letter to the right half of another: both are in.
    QTest::mousePress(viewport, Qt::LeftButton, {}, characterPoint("bravo", 0, -2));
    // The drag overshoots to the third word of the line and comes back, so the selection has to
    // shrink again and not just grow.
    QTest::mouseMove(viewport, characterPoint("foxtrot"));
    QTest::mouseMove(viewport, characterPoint("echo", 3, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, characterPoint("echo", 3, 2));
    QCOMPARE(m_viewer->selectedText(), QStringLiteral("bravo charlie\nDelta echo"));
    // One change for the overshoot and one for the way back are the least that can be reported.
    QVERIFY(changed.count() >= 2);
    // The page did not move: the left button selects, it does not pan.
    QCOMPARE(m_viewer->canvas()->verticalScrollBar()->value(), 0);

    // Backwards, the same.
    QTest::mousePress(viewport, Qt::LeftButton, {}, characterPoint("echo", 3, 2));
    QTest::mouseMove(viewport, characterPoint("bravo", 0, -2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, characterPoint("bravo", 0, -2));
    QCOMPARE(m_viewer->selectedText(), QStringLiteral("bravo charlie\nDelta echo"));

    // Emptied first, so that the text found below can only come from the Ctrl+C.
    QGuiApplication::clipboard()->clear();
    QVERIFY(m_viewer->action("copy")->isEnabled());
    QTest::keyClick(m_viewer->canvas(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bravo charlie\nDelta echo"));
    // Only some platforms, such as X11, have a separate clipboard for the mouse selection.
    if (QGuiApplication::clipboard()->supportsSelection())
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("bravo charlie\nDelta echo"));

    // A plain click elsewhere lets go of it, and a new document starts without one.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, characterPoint("Alpha"));
    QVERIFY(m_viewer->selectedText().isEmpty());
    QVERIFY(!m_viewer->action("copy")->isEnabled());
    // Selects the page again, so that the empty selection after the load below is the load's
    // doing.
    QTest::keyClick(m_viewer->canvas(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!m_viewer->selectedText().isEmpty());
    QVERIFY(m_viewer->load(textPdf(), nullptr));
    QVERIFY(m_viewer->selectedText().isEmpty());
}

// `clicks` is 2 or 3 for a double or triple click on `at`; 0 stands for Ctrl+A, where `at` is not
// used.
void ReadingTest::clickSelectsAUnit_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("expected");

    QTest::newRow("double-click, word") << "bravo" << 2 << "bravo";
    // The dot must not split the number: the whole frequency is one unit.
    QTest::newRow("double-click, frequency") << "118.705" << 2 << "118.705";
    QTest::newRow("triple-click, line") << "echo" << 3 << "Delta echo foxtrot";
    QTest::newRow("Ctrl+A, the page") << "" << 0 << "Alpha bravo charlie\nDelta echo foxtrot\nTWR 118.705 MHz";
}

void ReadingTest::clickSelectsAUnit()
{
    QFETCH(QString, at);
    QFETCH(int, clicks);
    QFETCH(QString, expected);
    QVERIFY(m_viewer->load(textPdf(), nullptr));
    QWidget *viewport = m_viewer->canvas()->viewport();
    if (clicks == 0) {
        QTest::keyClick(m_viewer->canvas(), Qt::Key_A, Qt::ControlModifier);
    } else {
        // Offset 1 aims at the second character, inside the word, so the selection has to extend
        // both ways from the click.
        const QPoint point = characterPoint(at, 1);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        // A further click at the same point, right after the double-click, makes it a triple
        // click.
        if (clicks == 3)
            QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    }
    QCOMPARE(m_viewer->selectedText(), expected);
}

void ReadingTest::selectionRunsJoinLetters()
{
    // Letters and the space between words make one run; another line makes another.
    const QList<QRectF> runs = TextSelection::mergeIntoRuns(
        {QRectF(10, 10, 6, 10), QRectF(17, 11, 6, 9), QRectF(27, 10, 6, 10), QRectF(10, 30, 6, 10), QRectF(200, 30, 6, 10)});
    // The first three boxes have gaps of 1 and 4 and join from x 10 to 27 + 6 = 33, which is 23
    // wide; the lower top of the second box doesn't matter. On the other line the gap from 16 to
    // 200 is too wide to bridge, so two runs remain.
    QCOMPARE(runs, (QList<QRectF>{QRectF(10, 10, 23, 10), QRectF(10, 30, 6, 10), QRectF(200, 30, 6, 10)}));
}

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
    QVERIFY(m_viewer->load(textPdf(), nullptr));
    PdfCanvas *canvas = m_viewer->canvas();
    // Makes the page larger than the viewport both ways. A page that fitted would leave the scroll
    // bars no range, and the values of 300 set below would be clamped.
    canvas->setZoom(3.0);
    canvas->horizontalScrollBar()->setValue(300);
    canvas->verticalScrollBar()->setValue(300);
    if (handTool)
        m_viewer->action("handTool")->trigger();
    QWidget *viewport = canvas->viewport();
    // A move with no button held, sent straight to the viewport, so that the cursor shown before
    // any press can be checked.
    QMouseEvent hover(QEvent::MouseMove, QPointF(300, 300), viewport->mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &hover);
    QCOMPARE(viewport->cursor().shape(), handTool ? Qt::OpenHandCursor : Qt::IBeamCursor);
    QTest::mousePress(viewport, button, {}, QPoint(300, 300));
    if (pans)
        QCOMPARE(viewport->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(viewport, QPoint(250, 200));
    QTest::mouseRelease(viewport, button, {}, QPoint(250, 200));
    // The page follows the pointer, so the scroll values go the opposite way: 50 pixels to the
    // left turn 300 into 350, and 100 pixels up turn 300 into 400.
    QCOMPARE(canvas->horizontalScrollBar()->value(), pans ? 350 : 300);
    QCOMPARE(canvas->verticalScrollBar()->value(), pans ? 400 : 300);
}

QTEST_MAIN(ReadingTest)
#include "test_pdfview_reading.moc"
