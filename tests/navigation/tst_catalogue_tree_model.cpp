#include "NavigationTestSupport.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace skyrell;
using namespace skyrell::test;
using namespace Qt::StringLiterals;

namespace {

// Hand-made rows for header sorting: Title and ShortTitle orders differ, 1 and 3
// share a ShortTitle, 6 has a Null ShortTitle.
std::vector<CatalogueRow> sortRows()
{
    return {row(1, {}, u"B"_s, u"y"_s), row(2, {}, u"A"_s, u"z"_s), row(3, {}, u"C"_s, u"y"_s),
            row(4, 1, u"b"_s, u"q"_s),  row(5, 1, u"a"_s, u"r"_s), row(6, {}, u"D"_s, std::nullopt)};
}

} // namespace

class TestCatalogueTreeModel : public QObject {
    Q_OBJECT

private slots:
    void sampleTreeOrder();
    void treeShape_data();
    void treeShape();
    void headerSort_data();
    void headerSort();
    void sortKeepsPersistentIndexesAndSurvivesReload();
    void orderForHeaderClick();
    void passesModelTester();
    void lookupsAndData();
    void changeMarksTellOnlyWhatChanged_data();
    void changeMarksTellOnlyWhatChanged();
};

void TestCatalogueTreeModel::sampleTreeOrder()
{
    const auto sample = loadSample();
    if (!sample)
        QSKIP("shared fixtures not available");

    // Rows arrive in storage order (374 before 373, 460 before 205 and 206).
    // Null Parent, Parent 0 and Parent 888 are top level, so is the self-parent
    // 392 and cycle member 393; children of lower ID than their parent (205, 206)
    // end up below it; equal titles 373/374 by ID; small letters (375, 376) after
    // capitals; "Ö" (363, 381, 384, 385) and "Å" (391) after ASCII; "ENR 1.10"
    // before "ENR 1.4"; Null (382) and "" (383) titles first.
    CatalogueTreeModel model;
    model.setRows(sample->documents);
    QCOMPARE(outline(model),
             u"303(351(353) 352(362(377 378 380 379) 460(205 206) 361(371 373 374 375 376) "
             "363(382 383 381 384 385))) "
             "392 393(394(395)) "
             "302(331(342 341 343) 332(344) 333(345 346)) "
             "301(311(321) 312(323 324) 313(325 326)) "
             "391"_s);
}

void TestCatalogueTreeModel::treeShape_data()
{
    QTest::addColumn<std::vector<CatalogueRow>>("rows");
    QTest::addColumn<QString>("expected");

    QTest::newRow("flat list by title") << std::vector{row(3, {}, u"b"_s), row(1, {}, u"C"_s), row(2, {}, u"a"_s)}
                                         << u"1 2 3"_s;
    // Each row names the next higher ID: built bottom-up entirely in the second pass.
    QTest::newRow("descending chain") << std::vector{row(1, 2, u"x"_s), row(2, 3, u"x"_s), row(3, 4, u"x"_s),
                                                     row(4, {}, u"x"_s)}
                                       << u"4(3(2(1)))"_s;
    QTest::newRow("three-cycle keeps its first member on top")
        << std::vector{row(1, 2, u"x"_s), row(2, 3, u"x"_s), row(3, 1, u"x"_s)} << u"1(3(2))"_s;
    QTest::newRow("ID 0 is an ordinary key") << std::vector{row(0, {}, u"a"_s), row(5, 0, u"b"_s)}
                                              << u"0(5)"_s;
    // By UTF-16 code units a surrogate pair (D835 DC00) sorts before U+FF21.
    QTest::newRow("code units, not code points")
        << std::vector{row(1, {}, u"\uFF21"_s), row(2, {}, u"\U0001D400"_s), row(3, {}, u"z"_s)} << u"3 2 1"_s;
    QTest::newRow("empty") << std::vector<CatalogueRow>{} << QString();
}

void TestCatalogueTreeModel::treeShape()
{
    QFETCH(std::vector<CatalogueRow>, rows);
    QFETCH(QString, expected);
    CatalogueTreeModel model;
    model.setRows(rows);
    QCOMPARE(outline(model), expected);
}

void TestCatalogueTreeModel::headerSort_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QString>("expected");

    // Ties (1 and 3 on ShortTitle) stay in ascending ID in both directions; the
    // Null ShortTitle counts as empty.
    QTest::newRow("Title ascending") << 0 << Qt::AscendingOrder << u"2 1(5 4) 3 6"_s;
    QTest::newRow("Title descending") << 0 << Qt::DescendingOrder << u"6 3 1(4 5) 2"_s;
    QTest::newRow("ShortTitle ascending") << 1 << Qt::AscendingOrder << u"6 1(4 5) 3 2"_s;
    QTest::newRow("ShortTitle descending") << 1 << Qt::DescendingOrder << u"2 1(5 4) 3 6"_s;
}

void TestCatalogueTreeModel::headerSort()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QString, expected);

    CatalogueTreeModel model;
    model.setRows(sortRows());
    model.sort(column, order);
    QCOMPARE(outline(model), expected);
    QCOMPARE(model.sortColumn(), column);
    QCOMPARE(model.sortOrder(), order);
}

void TestCatalogueTreeModel::sortKeepsPersistentIndexesAndSurvivesReload()
{
    CatalogueTreeModel model;
    model.setRows(sortRows());
    const QPersistentModelIndex four(model.indexForId(4, 1));
    const QPersistentModelIndex six(model.indexForId(6));
    QCOMPARE(four.row(), 1);

    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(four.data(CatalogueTreeModel::IdRole).toInt(), 4);
    QCOMPARE(four.row(), 0);
    QCOMPARE(four.column(), 1);
    QCOMPARE(four.parent(), model.indexForId(1));
    QCOMPARE(six.row(), 0);

    // A reload (the same set chosen again) keeps the user's sort.
    model.setRows(sortRows());
    QCOMPARE(outline(model), u"6 3 1(4 5) 2"_s);
}

void TestCatalogueTreeModel::orderForHeaderClick()
{
    CatalogueTreeModel model;
    QCOMPARE(model.orderForHeaderClick(0), Qt::DescendingOrder);
    QCOMPARE(model.orderForHeaderClick(1), Qt::AscendingOrder);
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(model.orderForHeaderClick(0), Qt::AscendingOrder);
    model.sort(1, Qt::AscendingOrder);
    QCOMPARE(model.orderForHeaderClick(1), Qt::DescendingOrder);
    QCOMPARE(model.orderForHeaderClick(0), Qt::AscendingOrder);
}

void TestCatalogueTreeModel::passesModelTester()
{
    const auto sample = loadSample();
    const std::vector<CatalogueRow> rows = sample ? sample->documents : sortRows();

    CatalogueTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rows);
    model.sort(1, Qt::DescendingOrder);
    model.sort(0, Qt::AscendingOrder);
    model.clear();
    model.setRows(rows);
}

void TestCatalogueTreeModel::lookupsAndData()
{
    CatalogueTreeModel model;
    model.setRows(std::vector{row(1, {}, std::nullopt, std::nullopt), row(2, 1, u"Leaf"_s, u""_s)});

    const QModelIndex parent = model.indexForId(1);
    const QModelIndex leafShort = model.indexForId(2, 1);
    QVERIFY(parent.isValid());
    QCOMPARE(leafShort.parent(), parent);
    QCOMPARE(model.idForIndex(leafShort), std::optional<qint32>(2));
    QVERIFY(!model.idForIndex({}));
    QVERIFY(!model.indexForId(3).isValid());
    QCOMPARE(model.rowForIndex(leafShort)->title, std::optional(u"Leaf"_s));

    // Null reads as the empty text, not as "no data".
    QCOMPARE(parent.data().toString(), QString());
    QVERIFY(!parent.data().isNull());
    QCOMPARE(parent.data(CatalogueTreeModel::HasChildrenRole).toBool(), true);
    QCOMPARE(leafShort.data(CatalogueTreeModel::HasChildrenRole).toBool(), false);

    QCOMPARE(model.flags(leafShort), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    for (int column = 0; column < model.columnCount(); ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), u" "_s);
        QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::InitialSortOrderRole).toInt(),
                 int(Qt::AscendingOrder));
    }

    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.indexForId(1).isValid());
}

void TestCatalogueTreeModel::changeMarksTellOnlyWhatChanged_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("rowsTold");   // dataChanged, one a row
    QTest::addColumn<int>("layoutsTold"); // layoutChanged, for every row at once
    QTest::newRow("a few rows, each told") << 3 << 4 << 0;
    QTest::newRow("many rows, told at once") << 400 << 0 << 1;
}

// Marks reach a view without a reset, which would collapse the tree: the
// rows marked, and the one above them, or all rows at once when they are many.
void TestCatalogueTreeModel::changeMarksTellOnlyWhatChanged()
{
    QFETCH(int, changed);
    QFETCH(int, rowsTold);
    QFETCH(int, layoutsTold);
    std::vector<CatalogueRow> rows{row(1, {}, u"Part"_s, u"P"_s)};
    for (qint32 id = 2; id <= 501; ++id)
        rows.push_back(row(id, 1, u"Document %1"_s.arg(id), u"D"_s));
    CatalogueTreeModel model;
    model.setRows(rows);
    release::ReleaseChanges changes{u"AIP"_s, u"19 FEB 2026"_s, u"16 MAY 2024"_s, {}};
    for (qint32 id = 2; id < 2 + changed; ++id) {
        release::DocumentChange change;
        change.kind = release::ChangeKind::Added;
        change.id = id;
        changes.changes.append(change);
    }
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy rowChanges(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layoutChanges(&model, &QAbstractItemModel::layoutChanged);
    model.setChangeMarks(std::make_shared<const ChangeMarks>(changes));
    QCOMPARE(rowChanges.size(), rowsTold);
    QCOMPARE(layoutChanges.size(), layoutsTold);
    QCOMPARE(model.indexForId(2).data(CatalogueTreeModel::ChangeRole).toInt(), int(ChangeMarks::Added));
    QCOMPARE(model.indexForId(1).data(CatalogueTreeModel::ChangeRole).toInt(), int(ChangeMarks::Below));
    QCOMPARE(model.indexForId(501).data(CatalogueTreeModel::ChangeRole).toInt(), int(ChangeMarks::None));
    // Taking them away tells the same rows again.
    model.setChangeMarks(nullptr);
    QCOMPARE(rowChanges.size(), 2 * rowsTold);
    QCOMPARE(layoutChanges.size(), 2 * layoutsTold);
    QCOMPARE(model.indexForId(1).data(CatalogueTreeModel::ChangeRole).toInt(), int(ChangeMarks::None));
    QCOMPARE(resets.size(), 0);
}

QTEST_GUILESS_MAIN(TestCatalogueTreeModel)
#include "tst_catalogue_tree_model.moc"
