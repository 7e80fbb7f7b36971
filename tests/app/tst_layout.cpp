/*
 * Checks the main window's geometry, splitter, full-screen mode and tab order on a real, shown
 * window. Each test builds its own Window over a temporary disc, so a width dragged in one test
 * does not reach another. Controls are looked up by object name and measured after the pending
 * events have run where a resize or key press moves them. Drags are sent as synthetic mouse
 * events, and the expected widths follow from the 5 pixel splitter, a left pane of at least 440
 * pixels and a right pane of at least 150.
 */
#include "commands/ActionManager.h"
#include "navigation/CatalogueTreeView.h"
#include "controls/Panel.h"
#include "commands/SelectorToolBar.h"
#include "controls/Splitter.h"
#include "app/TfrmAIP.h"
#include "controls/CaptionShape.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindowEnvironment.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "support/WindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

using namespace skyrell;
using namespace testsupport;

namespace {

// Shows the main window at a known size. The prepare callback runs before the window is built, so
// the files it writes are already on the disc when the window first looks.
struct Window : WindowOnDisc {
    explicit Window(int clientWidth = 1028, int clientHeight = 920,
                    const std::function<void(TestDiscBuilder &)> &prepare = {})
    {
        if (prepare)
            prepare(disc);
        // The window state is reset before the resize, so that the size asked for here applies and
        // not that of a maximised window.
        build(environment()).setWindowState(Qt::WindowNoState);
        window->resize(clientWidth, clientHeight);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // A geometry in the coordinates of the window's client area below the menu bar.
    QRect inClient(const QWidget *widget) const
    {
        // mapTo needs the client area to be an ancestor of the widget. Going through it makes
        // rectangles comparable however deeply the controls are nested.
        return QRect(widget->mapTo(part<QWidget>(window.get(), "clientArea"), QPoint(0, 0)), widget->size());
    }
};

// Sends what a drag does: press, moves with the left button held, release.
void drag(QWidget *widget, int fromX, const QList<int> &toX, Qt::MouseButton button = Qt::LeftButton)
{
    // Only the global x changes. The local point stays inside the 5 pixel wide splitter, as it
    // does when the splitter travels with the pointer, so a drag has to be measured in global
    // coordinates.
    const auto send = [widget](QEvent::Type type, int x, Qt::MouseButton b, Qt::MouseButtons held) {
        const QPointF local(2, 10);
        QMouseEvent event(type, local, QPointF(x, 100), b, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, fromX, button, button);
    for (int x : toX)
        send(QEvent::MouseMove, x, Qt::NoButton, button);
    // Qt leaves the released button out of the held ones, hence NoButton here, while the press
    // above includes it.
    send(QEvent::MouseButtonRelease, toX.isEmpty() ? fromX : toX.back(), button, Qt::NoButton);
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void designPlacesEveryControl();
    void anchoredDistancesFollowResize();
    void splitterKeepsBothPanesUsable();
    void splitterRefusesNarrowWindows();
    void splitterPaintsDashedLine();
    void fullScreenTogglesLeftPane();
    void tabOrderFollowsWhatShows();
    void windowHasSmallestSize();
};

void TestLayout::designPlacesEveryControl()
{
    Window win;
    TfrmAIP *w = win.window.get();
    QCOMPARE(part<QWidget>(w, "clientArea")->size(), QSize(1028, 896));
    QCOMPARE(part<QMenuBar>(w, "MainMenuBar")->height(), 24);
    // Client coordinates, which tie neighbours together: the left pane's 466 and the splitter's 5
    // put the right pane at 471, and its 557 reach the full 1028. Some controls reach past their
    // area on purpose of the design: TreeListBrowse ends at 155 + 748 = 903, below the client
    // height of 896.
    const struct {
        const char *name;
        QRect rect;
    } expected[] = {
        {"pLeft", {0, 0, 466, 896}},          {"Splitter", {466, 0, 5, 896}},
        {"pRight", {471, 0, 557, 896}},        {"pAllTopItems", {0, 0, 466, 142}},
        {"Panel5", {0, 0, 466, 90}},           {"Image1", {0, 0, 134, 90}},
        {"Image2", {170, 0, 296, 66}},         {"Image4", {0, 90, 466, 18}},
        {"ActionToolBar1", {0, 108, 466, 29}}, {"pAllBottomItems", {0, 142, 466, 754}},
        {"Shape1", {160, 147, 296, 3}},        {"btnBrowsePane", {5, 138, 70, 18}},
        {"btnSearchPane", {73, 138, 70, 18}},  {"TreeListBrowse", {5, 155, 450, 748}},
        {"pSearch", {5, 174, 458, 761}},       {"pStartImageLeft", {-5, 83, 458, 791}},
        {"pStartImageRight", {471, 0, 557, 896}},
    };
    for (const auto &e : expected)
        QCOMPARE(win.inClient(part<QWidget>(w, e.name)), e.rect);
    // Stacking: the start picture lies above the tabs, trees and search pane.
    const QObjectList children = part<Panel>(w, "pAllBottomItems")->children();
    // Qt keeps sibling widgets in stacking order, so a higher index in the child list is drawn on
    // top.
    const auto place = [&](const char *name) { return children.indexOf(part<QWidget>(w, name)); };
    QVERIFY(place("pStartImageLeft") > place("pSearch"));
    QVERIFY(place("pSearch") > place("TreeListBrowse"));
    QVERIFY(place("btnSearchPane") > place("btnBrowsePane"));
    // The right start picture at its normal size, centred.
    QCOMPARE(part<QLabel>(w, "iStartImageRight")->geometry(), QRect(28, 158, 500, 580));
}

void TestLayout::anchoredDistancesFollowResize()
{
    Window win(1300, 1000);
    TfrmAIP *w = win.window.get();
    // The search pane is brought up first, as its controls are measured below.
    clickPart(w, "btnSearchPane");
    QApplication::processEvents();
    QWidget *bottom = part<Panel>(w, "pAllBottomItems");
    const QWidget *shape = part<TCaptionShape>(w, "Shape1");
    const QWidget *search = part<Panel>(w, "pSearch");
    const QWidget *button = part<QToolButton>(w, "btnSearch");
    const QWidget *edit = part<QLineEdit>(w, "edSearch");
    const QWidget *results = tree(w, "TreeListSearch");
    const QWidget *browse = tree(w, "TreeListBrowse");
    // The design gives the same margin: Shape1 ends at 160 + 296 = 456 in a pane 466 wide.
    QCOMPARE(bottom->width() - (shape->x() + shape->width()), 10);
    QCOMPARE(search->width() - (button->x() + button->width()), 15);
    QCOMPARE(search->width() - (edit->x() + edit->width()), 49);
    // The result tree ends 27 pixels below the lower area's visible bottom.
    const int treeBottom = search->y() + results->y() + results->height();
    QCOMPARE(treeBottom - bottom->height(), 27);
    QCOMPARE(browse->y() + browse->height() - bottom->height(), 7);

    // Shrinking in both directions tests the right-hand and the bottom distance with one resize.
    win.window->resize(800, 700);
    QApplication::processEvents();
    QCOMPARE(bottom->width() - (shape->x() + shape->width()), 10);
    QCOMPARE(search->y() + results->y() + results->height() - bottom->height(), 27);
}

void TestLayout::splitterKeepsBothPanesUsable()
{
    Window win(1028, 920);
    TfrmAIP *w = win.window.get();
    skyrell::Splitter *splitter = part<skyrell::Splitter>(w, "Splitter");
    const Panel *left = part<Panel>(w, "pLeft");
    // Towards the left: stops at the last accepted width, 440 or more.
    drag(splitter, 1000, {1000 - 10, 1000 - 20, 1000 - 40});
    // From 466 the moves ask for 456, 446 and 426. The last is under 440 and is refused, not
    // clamped, so 446 stays.
    QCOMPARE(left->width(), 446);
    drag(splitter, 1000, {1000 + 60, 1000 - 100});
    // 446 + 60 = 506 is taken; 446 - 100 = 346 is refused and the pane does not fall back to its
    // width at the press.
    QCOMPARE(left->width(), 506);
    drag(splitter, 1000, {1000 - 66});
    // 506 - 66 lands exactly on the limit, which is still allowed.
    QCOMPARE(left->width(), 440);
    // Towards the right: the right pane keeps 150 pixels.
    drag(splitter, 1000, {1000 + 2000});
    // This side clamps instead of refusing: 1028 less 150 for the right pane and 5 for the
    // splitter gives 873.
    QCOMPARE(left->width(), 1028 - 155);
    QCOMPARE(part<Panel>(w, "pRight")->width(), 150);
    QCOMPARE(splitter->x(), left->width());
    // Only the left button drags.
    drag(splitter, 1000, {900}, Qt::RightButton);
    QCOMPARE(left->width(), 1028 - 155);
}

void TestLayout::splitterRefusesNarrowWindows()
{
    Window win;
    TfrmAIP *w = win.window.get();
    skyrell::Splitter *splitter = part<skyrell::Splitter>(w, "Splitter");
    const Panel *left = part<Panel>(w, "pLeft");
    // Narrower than the smallest window allows: no drag is accepted at all.
    w->setMinimumSize(0, 0);
    // 594 - 150 - 5 leaves 439 for the left pane, one pixel under its minimum, so no width can
    // satisfy both limits.
    w->resize(594, 700);
    QApplication::processEvents();
    QCOMPARE(part<QWidget>(w, "clientArea")->width(), 594);
    const int before = left->width();
    for (int to : {-300, -30, 30, 300}) {
        drag(splitter, 500, {500 + to});
        QCOMPARE(left->width(), before);
    }
    // canResize answers for the left pane's minimum: 440 passes even in this window, where the
    // drags above changed nothing.
    QVERIFY(!splitter->canResize(439));
    QVERIFY(splitter->canResize(440));
}

void TestLayout::splitterPaintsDashedLine()
{
    Window win;
    const QImage image = part<skyrell::Splitter>(win.window.get(), "Splitter")->grab().toImage();
    QCOMPARE(image.pixelColor(0, 3), QColor(0xB1, 0xD0, 0xE0));
    int line = 0, gap = 0;
    // Walks down the column of the dashes and counts exact matches of the line colour; any other
    // colour is a gap. The checks below ask for more dash than gap without fixing the dash length.
    for (int y = 0; y < image.height(); ++y)
        (image.pixelColor(2, y) == QColor(0x47, 0x8D, 0xB4) ? line : gap)++;
    QVERIFY(line > image.height() / 2);
    QVERIFY(gap > 0);
}

void TestLayout::fullScreenTogglesLeftPane()
{
    Window win;
    TfrmAIP *w = win.window.get();
    skyrell::Splitter *splitter = part<skyrell::Splitter>(w, "Splitter");
    const Panel *left = part<Panel>(w, "pLeft");
    // Moves the pane off its design width of 466, so that the width restored later can only be the
    // dragged one.
    drag(splitter, 1000, {1000 + 50});
    QCOMPARE(left->width(), 516);
    QTest::keyClick(win.window.get(), Qt::Key_F11);
    QApplication::processEvents();
    QVERIFY(left->isHidden());
    QVERIFY(action(w, "actFullScreen")->isChecked());
    // With the left pane hidden the splitter moves to the window's edge and the right pane starts
    // right after its 5 pixels.
    QCOMPARE(splitter->x(), 0);
    QCOMPARE(part<Panel>(w, "pRight")->x(), 5);
    drag(splitter, 100, {300}); // nothing to resize
    QVERIFY(left->isHidden());
    QTest::keyClick(win.window.get(), Qt::Key_F11);
    QApplication::processEvents();
    QVERIFY(!left->isHidden());
    QVERIFY(!action(w, "actFullScreen")->isChecked());
    // Neither the hiding nor the drag of 200 pixels made meanwhile has altered the remembered
    // width.
    QCOMPARE(left->width(), 516);
    QCOMPARE(splitter->x(), 516);
}

void TestLayout::tabOrderFollowsWhatShows()
{
    Window win(1028, 920, [](TestDiscBuilder &disc) { QVERIFY(disc.catalogue("aip", {docRow(1, std::nullopt, "GEN")})); });
    TfrmAIP *w = win.window.get();
    // Before a set is chosen nothing in the left pane takes the focus.
    QWidget *view = win.views.last;
    view->setFocus();
    for (int i = 0; i < 4; ++i) {
        // The key goes to whichever widget has the focus now, so the loop walks the real tab
        // chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!part<Panel>(w, "pLeft")->isAncestorOf(QApplication::focusWidget()));
    }

    action(w, "actDocSelAIP")->trigger();
    clickPart(w, "btnSearchPane");
    part<QLineEdit>(w, "edSearch")->setFocus();
    QList<QWidget *> order;
    // Six steps make a full round: five other stops, then the search box again, which shows that
    // nothing else takes the focus.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    // The text search's check box follows the whole-words box, the all-sets box the text search's.
    QCOMPARE(order, (QList<QWidget *>{part<QWidget>(w, "cbWholeWord"), part<QWidget>(w, "cbFullText"),
                                       part<QWidget>(w, "cbAllSets"), tree(w, "TreeListSearch"), view,
                                       part<QWidget>(w, "edSearch")}));

    clickPart(w, "btnBrowsePane");
    CatalogueTreeView *browse = tree(w, "TreeListBrowse");
    browse->setFocus();
    QTest::keyClick(browse, Qt::Key_Tab);
    // With the browse pane showing, the chain is just the tree and the document view, each leading
    // to the other.
    QCOMPARE(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), browse);
}

void TestLayout::windowHasSmallestSize()
{
    Window win;
    win.window->resize(300, 200);
    // A width of 602 leaves 602 - 155 = 447 for the left pane, so the splitter can still move at
    // the smallest size.
    QVERIFY(win.window->width() >= 602 && win.window->height() >= 406);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
