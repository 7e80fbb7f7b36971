/*
 * Pins down the rules of the command bars: how long an entry counts as recently used, which rows a
 * drop-down shows, and how entries are inserted, moved, taken and copied. The first two are free
 * functions run over tables of inputs and expected results. The other tests start from a small
 * ready-made layout, change it through its own methods, and check the tree, the use counts or the
 * signals that tell views of a change. Each test builds its layout afresh, so none depends on
 * another.
 */
#include "commands/ActionBarLayout.h"

#include <QSignalSpy>
#include <QTest>

using namespace skyrell;

namespace {

std::unique_ptr<ActionBarItem> entry(const QString &action, const QString &caption = QString())
{
    auto item = std::make_unique<ActionBarItem>();
    item->action = action;
    item->caption = caption;
    return item;
}

// A bar "B" with entries a, b and a submenu "&M" holding x, y.
struct Bars {
    ActionBarLayout layout;
    ActionBar *bar;
    ActionBarItem *a, *b, *menu, *x, *y;
    Bars()
    {
        bar = layout.addBar("B", "Bar");
        ActionBarItem *root = bar->root.get();
        // insert() takes the entry over and returns a plain pointer to it, which stays good while
        // the entry moves about; the layout owns it until it is taken or removed.
        a = layout.insert(root, 0, entry("actA"));
        b = layout.insert(root, 1, entry("actB"));
        menu = layout.insert(root, 2, entry(QString(), "&M"));
        x = layout.insert(menu, 0, entry("actX"));
        y = layout.insert(menu, 1, entry("actY"));
    }
    QStringList names(const ActionBarItem *parent) const
    {
        QStringList n;
        for (const auto &i : parent->items)
            n << (i->action.isEmpty() ? i->caption : i->action);
        return n;
    }
};

// Rows are written as one letter each: 'r' recent entry, 'o' old entry,
// 'h' entry whose action is hidden, '-' separator.
std::vector<DropDownRow> rows(const QString &letters)
{
    std::vector<DropDownRow> r;
    // In order: separator, available, recent. An 'o' is thus available but not recent, and a
    // separator counts as available too.
    for (QChar c : letters)
        r.push_back({c == u'-', c != u'h', c == u'r'});
    return r;
}

// The shown rows in the same letters, then '+' for the expand button; rare rows upper case.
QString shown(const QString &letters, const DropDownView &view)
{
    QString out;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (view.shown[size_t(i)])
            out += view.rare[size_t(i)] ? letters[i].toUpper() : letters[i];
    }
    if (view.expandButton)
        out += u'+';
    return out;
}

} // namespace

class TestActionBarLayout : public QObject {
    Q_OBJECT

private slots:
    void recentSchedule_data();
    void recentSchedule();
    void dropDownRows_data();
    void dropDownRows();
    void insertRemoveMoveTellTheViews();
    void refusesImpossibleMoves();
    void useCountsForTheEntryAndThoseAbove();
    void highlightColoursTopLevelEntriesOnly();
    void assignCopiesDeeply();
};

void TestActionBarLayout::recentSchedule_data()
{
    QTest::addColumn<int>("usageCount");
    QTest::addColumn<int>("limit");
    // Where a step spans several counts, both ends are listed: 6 and 8 share 17, 9 and 13 share
    // 23.
    const QList<std::pair<int, int>> table{{0, 3},  {1, 3},   {2, 6},   {3, 9},   {4, 12},  {5, 12},
                                           {6, 17}, {8, 17},  {9, 23},  {13, 23}, {14, 31}, {1000, 31}};
    for (const auto &[count, limit] : table)
        QTest::addRow("count %d", count) << count << limit;
}

void TestActionBarLayout::recentSchedule()
{
    QFETCH(int, usageCount);
    QFETCH(int, limit);
    QCOMPARE(recentLimit(usageCount), limit);
    // The limit itself is already too long ago: with 2 uses and a limit of 6, 5 sessions since the
    // last use still count and 6 do not.
    QVERIFY(isRecentlyUsed(limit - 1, usageCount));
    QVERIFY(!isRecentlyUsed(limit, usageCount));
    QVERIFY(isRecentlyUsed(0, usageCount));
}

void TestActionBarLayout::dropDownRows_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing recent: all, on the lighter shade") << "oo-o" << false << true << "OO-O";
    // The separator stays when the rows folded away lie above it; in "ro-o" below, the folded row
    // after it takes the separator along.
    QTest::newRow("Tools after Full Screen") << "oo-r" << false << true << "-r+";
    QTest::newRow("expanded") << "oo-r" << true << true << "OO-r";
    QTest::newRow("adaptive off") << "oo-r" << false << false << "oo-r";
    QTest::newRow("all recent: no button") << "rr-r" << false << true << "rr-r";
    QTest::newRow("separator beside a hidden-only side") << "ro-o" << false << true << "r+";
    QTest::newRow("separator between two shown") << "r-r" << false << true << "r-r";
    QTest::newRow("no leading or trailing separator") << "-o-o-" << false << true << "O-O";
    QTest::newRow("doubled separators show once") << "o--o" << false << true << "O-O";
    QTest::newRow("separators around hidden actions") << "o-h-o" << false << true << "O-O";
    QTest::newRow("hidden actions never show") << "hrh" << true << true << "r";
    // With the hidden row left out nothing is recent, so the rule for that case applies: the other
    // row shows as rare, without a button.
    QTest::newRow("a recent hidden action counts for nothing") << "oh" << false << true << "O";
    QTest::newRow("empty") << "" << false << true << "";
}

void TestActionBarLayout::dropDownRows()
{
    QFETCH(QString, rows);
    QFETCH(bool, showAll);
    QFETCH(bool, adaptive);
    QFETCH(QString, expected);
    // 'h' is hidden whatever its use: mark one recent to show that.
    std::vector<DropDownRow> input = ::rows(rows);
    for (size_t i = 0; i < input.size(); ++i) {
        if (!input[i].available)
            input[i].recent = true;
    }
    const DropDownView view = dropDownView(input, showAll, adaptive);
    QCOMPARE(shown(rows, view), expected);
}

void TestActionBarLayout::insertRemoveMoveTellTheViews()
{
    Bars t;
    QSignalSpy inserted(&t.layout, &ActionBarLayout::itemInserted);
    QSignalSpy removed(&t.layout, &ActionBarLayout::itemRemoved);
    QSignalSpy moved(&t.layout, &ActionBarLayout::itemMoved);

    // A row past the end is cut to the end, and the signal carries the row really used: 2, after
    // actX and actY.
    ActionBarItem *z = t.layout.insert(t.menu, 99, entry("actZ"));
    QCOMPARE(t.names(t.menu), (QStringList{"actX", "actY", "actZ"}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 2);
    QCOMPARE(z->parent, t.menu);

    // Down within one parent: the row counts the entry still in place.
    QVERIFY(t.layout.move(t.a, t.bar->root.get(), 2));
    // Row 2 is the gap before &M while actA still stands at 0; with actA lifted out, the same gap
    // is row 1.
    QCOMPARE(t.names(t.bar->root.get()), (QStringList{"actB", "actA", "&M"}));
    // Into another parent and back to the top.
    QVERIFY(t.layout.move(t.a, t.menu, 0));
    QCOMPARE(t.names(t.menu), (QStringList{"actA", "actX", "actY", "actZ"}));
    QCOMPARE(t.a->parent, t.menu);
    QCOMPARE(moved.count(), 2);

    // The caller owns the entry now. The count of 1 below also shows that the two moves did not
    // report a removal.
    std::unique_ptr<ActionBarItem> taken = t.layout.take(t.x);
    QCOMPARE(taken->action, QStringLiteral("actX"));
    QVERIFY(!taken->parent);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(t.layout.barOf(t.y), t.bar);
    QVERIFY(!t.layout.barOf(taken.get()));
}

void TestActionBarLayout::refusesImpossibleMoves()
{
    Bars t;
    QSignalSpy moved(&t.layout, &ActionBarLayout::itemMoved);
    QVERIFY(!t.layout.move(t.menu, t.menu, 0));
    // An entry cannot go below itself: &M under its own actX would cut both off from the bar.
    QVERIFY(!t.layout.move(t.menu, t.x, 0));
    QVERIFY(!t.layout.move(t.bar->root.get(), t.menu, 0));
    QVERIFY(!t.layout.take(t.bar->root.get()));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(t.names(t.menu), (QStringList{"actX", "actY"}));

    // An entry that cannot be deleted stays on its bar, where it still moves.
    ActionBar *other = t.layout.addBar("C", "Other");
    // This leaves out the right to delete. Leaving a bar counts as being deleted from it, so even
    // a submenu of the other bar is refused.
    t.menu->changesAllowed = ActionBarItem::Modify | ActionBarItem::Move;
    QVERIFY(!t.layout.move(t.menu, other->root.get(), 0));
    QVERIFY(!t.layout.move(t.menu, t.layout.insert(other->root.get(), 0, entry(QString(), "&N")), 0));
    QVERIFY(t.layout.move(t.menu, t.bar->root.get(), 0));
    QCOMPARE(t.layout.barOf(t.menu), t.bar);

    // Nothing nests deeper than the bars allow.
    ActionBarItem *parent = t.bar->root.get();
    // Leaves parent at MaxDepth - 1, with the root's own entries at depth 1, so exactly one more
    // level fits.
    for (int depth = 1; depth < ActionBarLayout::MaxDepth; ++depth)
        parent = t.layout.insert(parent, 0, entry(QString(), "&Deeper"));
    ActionBarItem *deepest = t.layout.insert(parent, 0, entry("actDeep"));
    QVERIFY(deepest);
    QCOMPARE(ActionBarLayout::depthOf(deepest), ActionBarLayout::MaxDepth);
    QVERIFY(!t.layout.insert(deepest, 0, entry("actTooDeep")));
    // A submenu with entries takes two levels: it fits one level higher only.
    ActionBarItem *twoLevels = t.layout.insert(t.bar->root.get(), 0, entry(QString(), "&Two"));
    QVERIFY(t.layout.insert(twoLevels, 0, entry("actT")));
    // Here &Two would sit at MaxDepth and its entry one deeper; under parent->parent they take
    // MaxDepth - 1 and MaxDepth.
    QVERIFY(!t.layout.move(twoLevels, parent, 0));
    QVERIFY(t.layout.move(twoLevels, parent->parent, 0));
}

void TestActionBarLayout::useCountsForTheEntryAndThoseAbove()
{
    Bars t;
    t.layout.setSessionCount(57);
    QVERIFY(!t.layout.isRecent(t.x));
    t.layout.recordUse(t.y);
    t.layout.recordUse(t.y);
    QCOMPARE(t.y->usageCount, 2);
    QCOMPARE(t.y->lastSession, 57);
    QCOMPARE(t.menu->usageCount, 2);
    QCOMPARE(t.bar->root->usageCount, 0);
    QCOMPARE(t.x->usageCount, 0);
    QVERIFY(t.layout.isRecent(t.y) && t.layout.isRecent(t.menu) && !t.layout.isRecent(t.x));

    // Count 2 keeps it recent for 6 sessions.
    t.layout.setSessionCount(62);
    // 62 - 57 is 5, under the limit of 6; at 63 the difference reaches it.
    QVERIFY(t.layout.isRecent(t.y));
    t.layout.setSessionCount(63);
    QVERIFY(!t.layout.isRecent(t.y));
}

void TestActionBarLayout::highlightColoursTopLevelEntriesOnly()
{
    Bars t;
    // A second actX, now at the top level, so that the one inside &M shows whether nested entries
    // are left alone.
    t.layout.insert(t.bar->root.get(), 3, entry("actX"));
    QSignalSpy changed(&t.layout, &ActionBarLayout::itemChanged);
    t.layout.highlight(t.bar, "actX", Qt::blue);
    QCOMPARE(t.bar->root->item(3)->color, QColor(Qt::blue));
    QCOMPARE(t.x->color, clDefault);
    QCOMPARE(t.a->color, clDefault);
    QCOMPARE(changed.count(), 1);
    // The same colour again changes nothing.
    t.layout.highlight(t.bar, "actX", Qt::blue);
    QCOMPARE(changed.count(), 1);
    // A highlight that does not name actX puts it back to the default colour.
    t.layout.highlight(t.bar, QString(), clDefault);
    QCOMPARE(t.bar->root->item(3)->color, clDefault);
    // The default is an invalid colour, unequal to real black or transparent, so an entry given
    // either of those is not taken for uncoloured.
    QVERIFY(!clDefault.isValid() && clDefault != QColor(Qt::black) && clDefault != QColor(Qt::transparent));
}

void TestActionBarLayout::assignCopiesDeeply()
{
    Bars t;
    t.layout.setSessionCount(70);
    t.layout.recordUse(t.x);
    ActionBarLayout copy;
    QSignalSpy reset(&copy, &ActionBarLayout::layoutReset);
    copy.assign(t.layout);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(copy.sessionCount(), 70);
    ActionBar *bar = copy.bar("B");
    QVERIFY(bar && bar != t.bar);
    ActionBarItem *x = bar->root->item(2)->item(0);
    QCOMPARE(x->action, QStringLiteral("actX"));
    QCOMPARE(x->usageCount, 1);
    // The parent must be the copied submenu; a pointer into the source would dangle once that
    // layout is gone.
    QCOMPARE(x->parent, bar->root->item(2));
    // Changing the source afterwards must leave the copy with both entries of its submenu.
    t.layout.remove(t.x);
    QCOMPARE(bar->root->item(2)->count(), 2);
}

QTEST_GUILESS_MAIN(TestActionBarLayout)
#include "tst_action_bar_layout.moc"
