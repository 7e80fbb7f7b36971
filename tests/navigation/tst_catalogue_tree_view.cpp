#include "CatalogueTreeView.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace skyrell;

namespace {
CatalogueRow row(qint32 id, std::optional<qint32> parent, const QString &title, const QString &shortTitle)
{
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
    return {row(1, std::nullopt, "GEN Part 1", "b"), row(2, 1, "GEN 1 Rules", "a"),
            row(3, 2, "GEN 1.1 Authority", "z"),    row(4, std::nullopt, "AD Part 3", "c"),
            row(5, 4, "Örebro chart", "y"),         row(6, std::nullopt, "ENR Part 2", "a"),
            row(7, 4, "Arlanda chart", "x")};
}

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
    qint32 focused() const { return view.focusedId().value_or(0); }
    QStringList topTitles() const
    {
        QStringList t;
        for (int r = 0; r < model.rowCount(); ++r)
            t << model.index(r, 0).data().toString();
        return t;
    }
};
} // namespace

class TestCatalogueTreeView : public QObject {
    Q_OBJECT

private slots:
    void incrementalSearchLooksIntoCollapsedBranches()
    {
        Tree t;
        QVERIFY(t.view.focusId(1));
        t.view.collapseAll();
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
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ö"));
        QApplication::sendEvent(&t.view, &press);
        QCOMPARE(t.focused(), 5);
    }

    void headerClicksSortEveryLevel()
    {
        Tree t;
        QCOMPARE(t.topTitles(), (QStringList{"AD Part 3", "ENR Part 2", "GEN Part 1"}));
        const auto click = [&t](int section) {
            const int x = t.view.header()->sectionViewportPosition(section) + 5;
            QTest::mouseClick(t.view.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        };
        click(0);
        QCOMPARE(t.topTitles(), (QStringList{"GEN Part 1", "ENR Part 2", "AD Part 3"}));
        click(0);
        QCOMPARE(t.topTitles(), (QStringList{"AD Part 3", "ENR Part 2", "GEN Part 1"}));
        click(1);
        QCOMPARE(t.topTitles(), (QStringList{"ENR Part 2", "GEN Part 1", "AD Part 3"}));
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
        QCOMPARE(image.pixelColor(t.view.viewport()->width() - 3, group.center().y()), QColor(0xAB, 0xCC, 0xDE));
        QCOMPARE(image.pixelColor(t.view.viewport()->width() - 3, leaf.center().y()), QColor(0xD9, 0xE8, 0xF0));
    }

    void columnsFillTheWidthInProportion()
    {
        Tree t;
        t.view.setColumnProportion(212, 269);
        t.view.resize(481 + t.view.width() - t.view.viewport()->width(), 300);
        QCOMPARE(t.view.header()->sectionSize(0), 212);
        QCOMPARE(t.view.header()->sectionSize(0) + t.view.header()->sectionSize(1), t.view.viewport()->width());
    }

    void focusFollowsAndIsReported()
    {
        Tree t;
        QSignalSpy spy(&t.view, &CatalogueTreeView::focusedIdChanged);
        QVERIFY(t.view.focusId(7));
        QCOMPARE(spy.last().at(0).toInt(), 7);
        QVERIFY(t.view.isExpanded(t.model.indexForId(4)));
        QVERIFY(!t.view.focusId(99));
        QCOMPARE(t.focused(), 7);
    }
};

QTEST_MAIN(TestCatalogueTreeView)
#include "tst_catalogue_tree_view.moc"
