#include "commands/DropMarker.h"
#include "CustomizingWindow.h"

#include <QDrag>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

using namespace skyrell;
using namespace testsupport;

namespace {

// Where the drop marker stood when the pointer stopped over a view.
struct Marker {
    QWidget *host = nullptr;
    QRect rect;
};

Marker markerNow()
{
    QWidget *m = DropMarker::current();
    return m ? Marker{m->parentWidget(), m->geometry()} : Marker{};
}

// The pointer comes into a view and stops at a point: what a drop there would show.
Marker hover(QWidget *view, const QPoint &at, const QMimeData *data)
{
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return {};
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    return markerNow();
}

void leave(QWidget *view)
{
    QDragLeaveEvent leaving;
    QApplication::sendEvent(view, &leaving);
}

Qt::DropAction dropOn(QWidget *view, const QPoint &at, const QMimeData *data)
{
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Presses a drop-down's row and moves the pointer past the drag distance, as
// the user starts a drag; then the button is let go, or Escape pressed, and
// `rest` plays the drag from there to its end.
void dragRow(ActionMenu *menu, const ActionBarItem *entry, BarDrag::Runner rest, bool escape = false)
{
    // The drop may rebuild the drop-down.
    QPointer<QWindow> window = menu->windowHandle();
    const QPoint at = menu->actionGeometry(menu->rowOf(entry)).center();
    const QPoint to = at + QPoint(QApplication::startDragDistance() + 4, 0);
    BarDrag::setRunner([&](QDrag &drag) {
        if (escape) {
            // The drag's loop has started; the drag itself swallows the key.
            QCoreApplication::processEvents();
            QObject keyTarget;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&keyTarget, &key);
        } else {
            QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        }
        return rest(drag);
    });
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, to);
    BarDrag::setRunner({});
    if (escape && window)
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

// Opens a drop-down of the menu bar, as a click on its entry does while customising.
ActionMenu *openDropDown(Window &w, const QString &caption)
{
    ActionMenu *menu = w.menuBarView()->menu(caption);
    w.window->menuBar()->setActiveAction(menu->menuAction());
    return menu;
}

QRect rowRect(ActionMenu *menu, const ActionBarItem *entry)
{
    return menu->actionGeometry(menu->rowOf(entry));
}

// A line between two rows lies below the middle of the one above (if any)
// and above the middle of the one below.
bool liesBetween(int y, const QRect &above, const QRect &below)
{
    return (above.isNull() || y > above.center().y()) && y < below.center().y();
}

ActionBarItem *entry(const Window &w, const ActionBarItem *parent, const QString &caption)
{
    for (const auto &e : parent->items) {
        if (w.actions().captionOf(*e) == caption)
            return e.get();
    }
    return nullptr;
}

} // namespace

class TestDropDowns : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { BarDrag::setRunner({}); }
    void dropTargetInADropDown_data();
    void dropTargetInADropDown();
    void rowMovedWithinItsDropDown();
    void rowMovedToTheToolBar();
    void rowDroppedWhereItCannotGo();
    void rowDraggedOffEveryBar_data();
    void rowDraggedOffEveryBar();
    void dialogActionDroppedBetweenRows();
};

void TestDropDowns::dropTargetInADropDown_data()
{
    // Over "&Skyrell": "&Document Selector" (a submenu), "&Browse Pane",
    // "&Search Pane", "&Changes since…", a separator, "&Open Disc…", "E&xit". Where: -1 the row's top, 0 its
    // middle, 1 its bottom.
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("row");
    QTest::newRow("top of a submenu's row") << "&Document Selector" << -1 << "&Skyrell" << 0;
    QTest::newRow("middle of a submenu's row: into it") << "&Document Selector" << 0 << "&Document Selector" << 6;
    QTest::newRow("bottom of a submenu's row") << "&Document Selector" << 1 << "&Skyrell" << 1;
    QTest::newRow("top of a row") << "&Browse Pane" << -1 << "&Skyrell" << 1;
    QTest::newRow("bottom of a row") << "&Browse Pane" << 1 << "&Skyrell" << 2;
    QTest::newRow("bottom of the separator") << "-" << 1 << "&Skyrell" << 5;
    QTest::newRow("bottom of the last row") << "E&xit" << 1 << "&Skyrell" << 7;
}

void TestDropDowns::dropTargetInADropDown()
{
    QFETCH(QString, over);
    QFETCH(int, where);
    QFETCH(QString, parent);
    QFETCH(int, row);
    Window w;
    w.dialog()->open();
    ActionMenu *skyrell = openDropDown(w, "&Skyrell");
    QTRY_VERIFY(skyrell->isVisible());
    const QRect r = rowRect(skyrell, entry(w, skyrell->item(), over));
    const QPoint at(r.center().x(), where < 0 ? r.top() + 1 : where > 0 ? r.bottom() - 1 : r.center().y());
    const BarDrag::Target target = skyrell->dropTarget(at);
    QCOMPARE(w.actions().captionOf(*target.parent), parent);
    QCOMPARE(target.row, row);
    // The marker goes between rows; over a submenu's middle the submenu opens instead.
    QCOMPARE(target.marker.isNull(), parent != "&Skyrell");
    if (!target.marker.isNull() && row < skyrell->item()->count()) {
        const QRect above = row > 0 ? rowRect(skyrell, skyrell->item()->item(row - 1)) : QRect();
        QVERIFY(liesBetween(target.marker.y1(), above, rowRect(skyrell, skyrell->item()->item(row))));
    }
}

void TestDropDowns::rowMovedWithinItsDropDown()
{
    Window w;
    w.dialog()->open();
    ActionMenu *tools = openDropDown(w, "&Tools");
    QTRY_VERIFY(tools->isVisible());
    ActionBarItem *toolsEntry = tools->item();
    ActionBarItem *fullScreen = entry(w, toolsEntry, "Full Screen");
    const QRect customize = rowRect(tools, entry(w, toolsEntry, "&Customize"));
    Marker seen;
    dragRow(tools, fullScreen, [&](QDrag &drag) {
        const QPoint at(customize.center().x(), customize.top() + 2);
        seen = hover(tools, at, drag.mimeData());
        return dropOn(tools, at, drag.mimeData());
    });
    QCOMPARE(seen.host, tools);
    QVERIFY(liesBetween(seen.rect.center().y(), QRect(), customize));
    QCOMPARE(w.captions(toolsEntry), (QStringList{"Full Screen", "&Customize", "Reset toolbars/menus", "-"}));
    QVERIFY(!DropMarker::current());
    // The drop-down shows its new order.
    ActionMenu *rebuilt = w.menuBarView()->menu("&Tools");
    QCOMPARE(rebuilt->actions().first()->text(), QStringLiteral("Full Screen\tF11"));
}

void TestDropDowns::rowMovedToTheToolBar()
{
    Window w;
    w.dialog()->open();
    SelectorToolBar *toolBar = w.selectorBar();
    QTRY_VERIFY(toolBar->button(1)->isVisible() && toolBar->button(1)->x() > 0);
    ActionMenu *help = openDropDown(w, "&Help");
    QTRY_VERIFY(help->isVisible());
    ActionBarItem *website = entry(w, help->item(), "&Browse AIP website");
    const QRect amdt = toolBar->button(1)->geometry();
    Marker seen;
    dragRow(help, website, [&](QDrag &drag) {
        // Onto the left half of the second button: in front of it.
        const QPoint at(amdt.left() + 3, amdt.center().y());
        seen = hover(toolBar, at, drag.mimeData());
        return dropOn(toolBar, at, drag.mimeData());
    });
    QCOMPARE(seen.host, toolBar);
    QVERIFY(seen.rect.height() > seen.rect.width());
    QCOMPARE(seen.rect.center().x(), amdt.left());
    QCOMPARE(website->parent, w.toolBar()->root.get());
    QCOMPARE(w.captions(w.toolBar()->root.get()).mid(0, 3), (QStringList{"&AIP", "&Browse AIP website", "A&MDT"}));
    QCOMPARE(w.captions(w.menuBar()->root->item(4)), (QStringList{"&Help", "-", "&About"}));
    QTRY_COMPARE(toolBar->button(1)->text(), QStringLiteral("&Browse AIP website"));
}

void TestDropDowns::rowDroppedWhereItCannotGo()
{
    // A submenu let go over its own row would go into itself: it stays where
    // it was, not taken for one dragged off the bars.
    Window w;
    w.dialog()->open();
    ActionMenu *skyrell = openDropDown(w, "&Skyrell");
    QTRY_VERIFY(skyrell->isVisible());
    ActionBarItem *selector = entry(w, skyrell->item(), "&Document Selector");
    const QPoint middle = rowRect(skyrell, selector).center();
    dragRow(skyrell, selector, [&](QDrag &drag) {
        hover(skyrell, middle, drag.mimeData());
        return dropOn(skyrell, middle, drag.mimeData());
    });
    ActionBarItem *skyrellEntry = w.menuBar()->root->item(0);
    QCOMPARE(w.captions(skyrellEntry).first(), QStringLiteral("&Document Selector"));
    QCOMPARE(skyrellEntry->item(0)->count(), 6);
}

void TestDropDowns::rowDraggedOffEveryBar_data()
{
    QTest::addColumn<bool>("deletable");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("removed");
    QTest::newRow("may be deleted: removed") << true << false << true;
    QTest::newRow("may not be deleted: kept") << false << false << false;
    QTest::newRow("cancelled with Escape: kept") << true << true << false;
}

void TestDropDowns::rowDraggedOffEveryBar()
{
    QFETCH(bool, deletable);
    QFETCH(bool, escape);
    QFETCH(bool, removed);
    Window w;
    w.dialog()->open();
    ActionMenu *info = openDropDown(w, "&AIP Info");
    QTRY_VERIFY(info->isVisible());
    ActionBarItem *validity = entry(w, info->item(), "Validity");
    if (!deletable)
        validity->changesAllowed = ActionBarItem::Modify | ActionBarItem::Move;
    bool dragged = false;
    dragRow(
        info, validity,
        [&](QDrag &) {
            dragged = true;
            return Qt::IgnoreAction;
        },
        escape);
    QVERIFY(dragged);
    const QStringList expected = removed ? QStringList{"What's New", "Liability"}
                                         : QStringList{"What's New", "Validity", "Liability"};
    QCOMPARE(w.captions(w.menuBar()->root->item(1)), expected);
}

void TestDropDowns::dialogActionDroppedBetweenRows()
{
    Window w;
    w.dialog()->open();
    w.layout().setAnimation(w.menuBar(), "none");
    QMenuBar *bar = w.window->menuBar();
    ActionBarItem *helpEntry = w.menuBar()->root->item(4);
    ActionMenu *help = w.menuBarView()->menu("&Help");
    QVERIFY(!help->isVisible());
    std::unique_ptr<QMimeData> exit(BarDrag::forAction("actExit"));

    // Near the edge of a menu bar entry: a line between entries.
    const QRect tools = bar->actionGeometry(w.menuBarView()->rowOf(w.menuBar()->root->item(3)));
    Marker seen = hover(bar, QPoint(tools.left() + 2, tools.center().y()), exit.get());
    QCOMPARE(seen.host, bar);
    QCOMPARE(seen.rect.center().x(), tools.left());
    QVERIFY(!help->isVisible());

    // Over the middle of "&Help": its drop-down opens, the marker at its end.
    const QRect helpOnBar = bar->actionGeometry(w.menuBarView()->rowOf(helpEntry));
    QDragMoveEvent overHelp(helpOnBar.center(), Qt::MoveAction, exit.get(), Qt::LeftButton, {});
    QApplication::sendEvent(bar, &overHelp);
    QTRY_VERIFY(help->isVisible());
    QApplication::sendEvent(bar, &overHelp);
    QCOMPARE(markerNow().host, help);
    leave(bar);

    // Into the drop-down, onto the lower half of its first row.
    const QRect first = rowRect(help, helpEntry->item(0));
    const QPoint at(first.center().x(), first.bottom() - 2);
    seen = hover(help, at, exit.get());
    QCOMPARE(seen.host, help);
    QVERIFY(liesBetween(seen.rect.center().y(), first, rowRect(help, helpEntry->item(1))));
    QCOMPARE(dropOn(help, at, exit.get()), Qt::MoveAction);
    QCOMPARE(w.captions(helpEntry), (QStringList{"&Help", "E&xit", "&Browse AIP website", "-", "&About"}));
    QVERIFY(!DropMarker::current());
}

QTEST_MAIN(TestDropDowns)
#include "tst_drop_downs.moc"
