/*
 * Drives a shown CatalogueTreeView over a CatalogueTreeModel with synthetic key, mouse and tooltip
 * events, then checks the focused row, the signals, the header sizes and the painted pixels. A
 * test builds its own fixture on the stack, Tree for a plain window or ClippedTree for a tree
 * partly cut off by its parent, so no state passes from one test to the next. The fixtures attach
 * the model, fill it, show the window and wait until it is exposed; events and row rectangles
 * count on that order.
 */
#include "navigation/CatalogueTreeView.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace skyrell;

namespace {
CatalogueRow row(qint32 id, std::optional<qint32> parent, const QString &title, const QString &shortTitle)
{
    // Fields not set here keep their defaults, so these rows have no PDF file name until a test
    // gives them one.
    CatalogueRow r;
    r.id = id;
    r.parent = parent;
    r.title = title;
    r.shortTitle = shortTitle;
    return r;
}

// GEN (1) > GEN 1 (2) > GEN 1.1 Authority (3); AD (4) > ESXX chart (5) > ...; ENR (6).
std::vector<CatalogueRow> rows()
{
    // The two columns sort the top level differently: titles give 4, 6, 1, short titles a, b, c
    // give 6, 1, 4. Row 7 stands at position 6 of the list, which
    // enterChoosesTheFocusedRowWithItsRoles() relies on.
    return {row(1, std::nullopt, "GEN Part 1", "b"), row(2, 1, "GEN 1 Rules", "a"),
            row(3, 2, "GEN 1.1 Authority", "z"),    row(4, std::nullopt, "AD Part 3", "c"),
            row(5, 4, "Örebro chart", "y"),         row(6, std::nullopt, "ENR Part 2", "a"),
            row(7, 4, "Arlanda chart", "x")};
}

// The model is declared before the view, so it is destroyed after it and the view never holds a
// dead model.
struct Tree {
    CatalogueTreeModel model;
    CatalogueTreeView view;
    Tree()
    {
        view.setCatalogueModel(&model);
        model.setRows(rows());
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }
    // 0 stands for "no focus"; no row in these fixtures has that ID.
    qint32 focused() const { return view.focusedId().value_or(0); }
    QStringList topTitles() const
    {
        QStringList t;
        for (int r = 0; r < model.rowCount(); ++r)
            t << model.index(r, 0).data().toString();
        return t;
    }
};
// A long flat list in a tree that reaches 27 pixels below its parent, as the
// search result tree does below the window's lower area.
struct ClippedTree {
    // The area comes first so that the view, its child, is destroyed before it. The other way
    // round the area would delete a member as its child.
    QWidget area;
    CatalogueTreeModel model;
    CatalogueTreeView view{&area};
    ClippedTree()
    {
        std::vector<CatalogueRow> list;
        // Padding to three digits makes title order equal ID order: "Row 002" sorts before "Row
        // 010", where "Row 2" would come after "Row 10".
        for (int i = 1; i <= 80; ++i)
            list.push_back(row(i, std::nullopt, QStringLiteral("Row %1").arg(i, 3, 10, QLatin1Char('0')), "s"));
        view.setCatalogueModel(&model);
        model.setRows(list);
        area.resize(400, 300);
        // 327 is the area's height of 300 plus the 27 pixels cut off. A row in that strip is
        // inside the viewport, yet hidden from the user.
        view.setGeometry(0, 0, 400, 327);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        view.setFocus();
    }
    // The focused row lies wholly inside the part of the tree that shows.
    bool focusedInSight() const
    {
        // The cell is in viewport coordinates and has to be moved into the area's before the two
        // can be compared. The rectangle test needs the whole cell inside, so a row cut by the
        // edge fails.
        const QRect cell = view.visualRect(view.currentIndex());
        const QRect inArea(view.viewport()->mapTo(&area, cell.topLeft()), cell.size());
        return view.currentIndex().isValid() && area.rect().contains(inArea);
    }
};

// Drags a column divider. The positions are section widths, and the pointer is on the pixel just
// before: 212 to 300 presses at 211 and releases at 299, a shift of 88.
void pressDivider(QHeaderView *header, int from, int to)
{
    QWidget *target = header->viewport();
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(from - 1, 5));
    // A drag move has no button of its own but reports the left one as held, so the event is built
    // by hand with both values.
    QMouseEvent move(QEvent::MouseMove, QPointF(to - 1, 5), target->mapToGlobal(QPointF(to - 1, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(to - 1, 5));
}

} // namespace

class TestCatalogueTreeView : public QObject {
    Q_OBJECT

private slots:
    void incrementalSearchLooksIntoCollapsedBranches()
    {
        Tree t;
        QVERIFY(t.view.focusId(1));
        t.view.collapseAll();
        // Starting on row 1, "gen " still matches "GEN Part 1", "gen 1" moves on to row 2 and "gen
        // 1." to row 3. Rows 2 and 3 are hidden at this point, so the search has to read the model
        // rather than the visible rows.
        QTest::keyClicks(&t.view, "gen 1.");
        QCOMPARE(t.focused(), 3);
        QVERIFY(t.view.isExpanded(t.model.indexForId(2)));
        QVERIFY(t.view.isExpanded(t.model.indexForId(1)));
        QCOMPARE(t.view.incrementalSearch().text(), QStringLiteral("gen 1."));

        // A character that finds nothing is dropped; Backspace and Escape.
        QTest::keyClicks(&t.view, "q");
        QCOMPARE(t.view.incrementalSearch().text(), QStringLiteral("gen 1."));
        QCOMPARE(t.focused(), 3);
        QTest::keyClick(&t.view, Qt::Key_Backspace);
        QCOMPARE(t.view.incrementalSearch().text(), QStringLiteral("gen 1"));
        QTest::keyClick(&t.view, Qt::Key_Escape);
        QVERIFY(!t.view.incrementalSearch().isActive());

        // Case is ignored beyond ASCII, and the search wraps to the start.
        QVERIFY(t.view.focusId(6));
        // The letter is carried by the event's text, with no usable key code. From row 6 the
        // search passes 1, 2 and 3, wraps to 4 and 7, and finds "Örebro chart" at 5.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ö"));
        QApplication::sendEvent(&t.view, &press);
        QCOMPARE(t.focused(), 5);
    }

    void headerClicksSortEveryLevel()
    {
        Tree t;
        QCOMPARE(t.topTitles(), (QStringList{"AD Part 3", "ENR Part 2", "GEN Part 1"}));
        const auto click = [&t](int section) {
            // Five pixels into the section, to hit its face and not the divider at its edge, where
            // a press would start a resize.
            const int x = t.view.header()->sectionViewportPosition(section) + 5;
            QTest::mouseClick(t.view.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        };
        // The tree already stands in ascending title order, so the first click on that column
        // turns it round.
        click(0);
        QCOMPARE(t.topTitles(), (QStringList{"GEN Part 1", "ENR Part 2", "AD Part 3"}));
        click(0);
        QCOMPARE(t.topTitles(), (QStringList{"AD Part 3", "ENR Part 2", "GEN Part 1"}));
        // A column not sorted by so far starts ascending: short titles a, b, c.
        click(1);
        QCOMPARE(t.topTitles(), (QStringList{"ENR Part 2", "GEN Part 1", "AD Part 3"}));
        // Lower levels follow the same column: x puts Arlanda before Örebro with y.
        const QModelIndex ad = t.model.indexForId(4);
        QCOMPARE(t.model.index(0, 0, ad).data().toString(), QStringLiteral("Arlanda chart"));
    }

    void isReadOnlyAndFillsGroups()
    {
        Tree t;
        QCOMPARE(t.view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(t.view.dragDropMode(), QAbstractItemView::NoDragDrop);
        QVERIFY(!(t.model.flags(t.model.indexForId(3)) & Qt::ItemIsEditable));
        t.view.setGroupColor(QColor(0xAB, 0xCC, 0xDE));
        t.view.setBackgroundColor(QColor(0xD9, 0xE8, 0xF0));
        const QImage image = t.view.viewport()->grab().toImage();
        const QRect group = t.view.visualRect(t.model.indexForId(1));
        const QRect leaf = t.view.visualRect(t.model.indexForId(6));
        // Sampled near the right edge, away from the text, which also shows that the fill spans
        // the full row. Row 1 has children and takes the group colour; row 6 has none and takes
        // the background.
        QCOMPARE(image.pixelColor(t.view.viewport()->width() - 3, group.center().y()), QColor(0xAB, 0xCC, 0xDE));
        QCOMPARE(image.pixelColor(t.view.viewport()->width() - 3, leaf.center().y()), QColor(0xD9, 0xE8, 0xF0));
    }

    void columnsFillTheWidthInProportion()
    {
        Tree t;
        t.view.setColumnProportion(212, 269);
        // Adds what the frame takes, so the viewport itself is 481 wide. That is 212 + 269, and
        // the proportion comes out in whole pixels.
        t.view.resize(481 + t.view.width() - t.view.viewport()->width(), 300);
        QCOMPARE(t.view.header()->sectionSize(0), 212);
        QCOMPARE(t.view.header()->sectionSize(0) + t.view.header()->sectionSize(1), t.view.viewport()->width());
    }

    void doubleClickActsOnlyOnTheRowUnderThePointer_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<int>("focusedAfter");
        // Where the double-click must not act, the focus is expected to remain on 7, the row
        // focused beforehand.
        QTest::newRow("a leaf") << "leaf" << true << 3;
        QTest::newRow("a group's title") << "group" << true << 1;
        QTest::newRow("a group's expand arrow") << "arrow" << false << 7;
        QTest::newRow("below the rows") << "below" << false << 7;
    }

    void doubleClickActsOnlyOnTheRowUnderThePointer()
    {
        QFETCH(QString, where);
        QFETCH(bool, acts);
        QFETCH(int, focusedAfter);
        Tree t;
        // Focusing 3 first opens its parents, so it has a rectangle to click; focusing 7 then
        // moves the focus away from both possible targets.
        QVERIFY(t.view.focusId(3));
        QVERIFY(t.view.focusId(7));
        QSignalSpy spy(&t.view, &CatalogueTreeView::rowActivated);
        const QModelIndex group = t.model.indexForId(1);
        // A row's rectangle starts to the right of its branch area, so half an indentation to the
        // left of it lies on the expand arrow.
        QPoint at;
        if (where == u"leaf")
            at = t.view.visualRect(t.model.indexForId(3)).center();
        else if (where == u"group")
            at = t.view.visualRect(group).center();
        else if (where == u"arrow")
            at = t.view.visualRect(group).topLeft() + QPoint(-t.view.indentation() / 2, t.view.visualRect(group).height() / 2);
        else
            at = QPoint(50, t.view.viewport()->height() - 5);
        QVERIFY(t.view.viewport()->rect().contains(at));
        // The platform delivers press, release, then the double-click.
        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(t.view.viewport(), Qt::LeftButton, {}, at);
        // One signal for the whole sequence: the single click before the double-click must not
        // activate the row as well.
        QCOMPARE(spy.size(), acts ? 1 : 0);
        QCOMPARE(t.focused(), focusedAfter);
    }

    void focusedRowStaysInSight_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("focused by ID") << "id";
        QTest::newRow("End") << "end";
        QTest::newRow("Down, row after row") << "down";
        QTest::newRow("Page Down") << "pagedown";
        QTest::newRow("incremental search") << "type";
    }

    void focusedRowStaysInSight()
    {
        QFETCH(QString, how);
        ClippedTree t;
        QVERIFY(t.view.focusId(1));
        if (how == u"id") {
            QVERIFY(t.view.focusId(80));
        } else if (how == u"end") {
            QTest::keyClick(&t.view, Qt::Key_End);
        } else if (how == u"down") {
            // On past the rows that first showed; each step must stay in sight.
            for (int i = 0; i < 30; ++i) {
                // Thirty steps from row 1 end at row 31. Checking after every step catches a row
                // that is hidden for a moment and in sight again later.
                QTest::keyClick(&t.view, Qt::Key_Down);
                QVERIFY2(t.focusedInSight(), qPrintable(QString::number(i)));
            }
        } else if (how == u"pagedown") {
            QTest::keyClick(&t.view, Qt::Key_PageDown);
            QTest::keyClick(&t.view, Qt::Key_PageDown);
        } else {
            // Up to "row 0" the first row still matches; the 4 moves the focus to "Row 040".
            QTest::keyClicks(&t.view, "row 04");
        }
        // Fails for a lost focus too, since that counts as 1; otherwise a focus that never left
        // the first row would pass the next check.
        QVERIFY(t.view.focusedId().value_or(1) > 1);
        QVERIFY(t.focusedInSight());
    }

    void elidedCellsShowTitlesAsToolTip_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("shown");
        QTest::newRow("title cut off") << 8 << 0 << true;
        QTest::newRow("short title cut off") << 8 << 1 << true;
        QTest::newRow("both fit") << 6 << 0 << false;
        // ID 0 means a point below the rows, with an invalid index.
        QTest::newRow("below the rows") << 0 << 0 << false;
    }

    void elidedCellsShowTitlesAsToolTip()
    {
        QFETCH(int, id);
        QFETCH(int, column);
        QFETCH(bool, shown);
        Tree t;
        std::vector<CatalogueRow> list = rows();
        list.push_back(row(8, 6, "ENR 6.1 <Enroute> & area charts of the Skyrell FIR, sheets 1 to 4",
                           "ENR 6.1 area charts & more, sheets 1-4"));
        t.model.setRows(list);
        // Equal halves of a 400 pixel tree are too narrow for either text of row 8.
        t.view.setColumnProportion(1, 1);
        QVERIFY(t.view.focusId(8));
        QToolTip::hideText();
        // The tooltip is shared by the whole application and hides with a delay, so one left by
        // the previous data row must be gone before this one is judged.
        QTRY_VERIFY(!QToolTip::isVisible());

        const QModelIndex cell = id ? t.model.indexForId(id, column) : QModelIndex();
        const QPoint at = id ? t.view.visualRect(cell).center() : QPoint(50, t.view.viewport()->height() - 5);
        QHelpEvent help(QEvent::ToolTip, at, t.view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(t.view.viewport(), &help);
        QCOMPARE(QToolTip::isVisible(), shown);
        // Asked directly, the view must agree with what the event showed, also for the invalid
        // index.
        QCOMPARE(t.view.toolTipFor(cell).isEmpty(), !shown);
        if (shown) {
            // Both texts in full, and a title that looks like markup as written.
            QVERIFY(QToolTip::text().contains(
                "ENR 6.1 &lt;Enroute&gt; &amp; area charts of the Skyrell FIR, sheets 1 to 4"));
            QVERIFY(QToolTip::text().contains("ENR 6.1 area charts &amp; more, sheets 1-4"));
        }
    }

    void aColumnWidthTheUserSetIsKept()
    {
        Tree t;
        t.view.setColumnProportion(212, 269);
        const int frame = t.view.width() - t.view.viewport()->width();
        t.view.resize(481 + frame, 300);
        QCOMPARE(t.view.header()->sectionSize(0), 212);
        pressDivider(t.view.header(), 212, 300);
        QCOMPARE(t.view.header()->sectionSize(0), 300);

        // Resizes of the pane and a new catalogue keep it.
        t.view.resize(700 + frame, 300);
        // By proportion the column would now be about 308 wide (700 × 212 / 481), so 300 can only
        // be the width that was dragged.
        QCOMPARE(t.view.header()->sectionSize(0), 300);
        t.model.setRows(rows());
        QCOMPARE(t.view.header()->sectionSize(0), 300);
        // Too narrow for it: the second column keeps its smallest size for a while.
        t.view.resize(250 + frame, 300);
        // The squeezed width must not replace the remembered 300, which has to return once 500
        // pixels are available.
        QCOMPARE(t.view.header()->sectionSize(0), 250 - t.view.header()->minimumSectionSize());
        t.view.resize(500 + frame, 300);
        QCOMPARE(t.view.header()->sectionSize(0), 300);
        QCOMPARE(t.view.header()->sectionSize(0) + t.view.header()->sectionSize(1), t.view.viewport()->width());
    }

    void focusFollowsAndIsReported()
    {
        Tree t;
        QSignalSpy spy(&t.view, &CatalogueTreeView::focusedIdChanged);
        QVERIFY(t.view.focusId(7));
        QCOMPARE(spy.last().at(0).toInt(), 7);
        QVERIFY(t.view.isExpanded(t.model.indexForId(4)));
        // An unknown ID is refused and leaves the focus where it was.
        QVERIFY(!t.view.focusId(99));
        QCOMPARE(t.focused(), 7);
    }

    // Enter chooses the focused row once per press and release, and the row
    // carries what a pane needs: its ID and its file name.
    void enterChoosesTheFocusedRowWithItsRoles()
    {
        std::vector<CatalogueRow> withFiles = rows();
        withFiles[6].pdfFileName = QStringLiteral("charts\\ESSA.pdf"); // Arlanda chart (7)
        Tree t;
        t.model.setRows(withFiles);
        QVERIFY(t.view.focusId(7));
        // Created after focusId(), so the counts below come from the keys alone.
        QSignalSpy spy(&t.view, &CatalogueTreeView::rowActivated);
        QTest::keyClick(&t.view, Qt::Key_Return);
        QCOMPARE(spy.size(), 1);
        const QModelIndex chosen = spy.last().at(0).toModelIndex();
        QCOMPARE(chosen.column(), 0);
        QCOMPARE(chosen.data(CatalogueTreeModel::IdRole).toInt(), 7);
        QCOMPARE(chosen.data(CatalogueTreeModel::PdfFileNameRole).toString(), QStringLiteral("charts\\ESSA.pdf"));
        // A row without a file reads as an empty name.
        QVERIFY(t.view.focusId(5));
        QTest::keyClick(&t.view, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.last().at(0).toModelIndex().data(CatalogueTreeModel::PdfFileNameRole).toString(), QString());
        // A release whose press went elsewhere, or a repeat while held, chooses nothing.
        QTest::keyRelease(&t.view, Qt::Key_Return);
        // Held down from here: neither the press nor the auto-repeat release may add to the count;
        // the real release below brings it to 3.
        QTest::sendKeyEvent(QTest::KeyAction::Press, &t.view, Qt::Key_Return, QString(), {});
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&t.view, &repeat);
        QCOMPARE(spy.size(), 2);
        QTest::keyRelease(&t.view, Qt::Key_Return);
        QCOMPARE(spy.size(), 3);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestCatalogueTreeView)
#include "tst_catalogue_tree_view.moc"
