/*
 * Checks that ShapePen and ShapeBrush emit changed once for a call that alters something and not
 * at all for one that does not, and that assign copies the attributes of a QPen or QBrush. Each
 * table row holds a function making one call on a freshly built object, and the number of signals
 * expected from it. The rows expecting 0 therefore also fix the defaults: a black solid pen of
 * width 1 and a white solid brush.
 */
#include "controls/ShapeBrush.h"
#include "controls/ShapePen.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace skyrell;

using PenChange = std::function<void(ShapePen &)>;
using BrushChange = std::function<void(ShapeBrush &)>;

class TestShapeStyle : public QObject
{
    Q_OBJECT

private slots:
    void penNotifiesOnRealChangeOnly_data();
    void penNotifiesOnRealChangeOnly();
    void brushNotifiesOnRealChangeOnly_data();
    void brushNotifiesOnRealChangeOnly();
    void assignCopiesAttributes();
};

void TestShapeStyle::penNotifiesOnRealChangeOnly_data()
{
    QTest::addColumn<PenChange>("change");
    QTest::addColumn<int>("notifications");

    // The lambda is wrapped in PenChange because a row's value must have exactly the type its
    // column was declared with.
    QTest::newRow("same colour") << PenChange([](ShapePen &p) { p.setColor(Qt::black); }) << 0;
    QTest::newRow("same width") << PenChange([](ShapePen &p) { p.setWidth(1); }) << 0;
    QTest::newRow("same style") << PenChange([](ShapePen &p) { p.setStyle(Qt::SolidLine); }) << 0;
    QTest::newRow("identical pen") << PenChange([](ShapePen &p) { p.assign(QPen(Qt::black, 1)); }) << 0;
    // A negative width is ignored: no signal comes, although -2 differs from the default of 1.
    QTest::newRow("negative width") << PenChange([](ShapePen &p) { p.setWidth(-2); }) << 0;
    QTest::newRow("colour") << PenChange([](ShapePen &p) { p.setColor(Qt::red); }) << 1;
    // Zero is accepted as a width of its own, so it counts as a change from 1.
    QTest::newRow("width 0") << PenChange([](ShapePen &p) { p.setWidth(0); }) << 1;
    QTest::newRow("style") << PenChange([](ShapePen &p) { p.setStyle(Qt::DashLine); }) << 1;
    // Colour, width and style all change here, but assign reports them together with one signal,
    // not three.
    QTest::newRow("pen differing in everything")
        << PenChange([](ShapePen &p) { p.assign(QPen(Qt::red, 3, Qt::DotLine)); }) << 1;
}

void TestShapeStyle::penNotifiesOnRealChangeOnly()
{
    QFETCH(PenChange, change);
    QFETCH(int, notifications);

    ShapePen pen;
    // The spy is attached after construction and before the change, so it counts just the signals
    // of that one call.
    QSignalSpy spy(&pen, &ShapePen::changed);
    change(pen);
    QCOMPARE(spy.count(), notifications);
}

void TestShapeStyle::brushNotifiesOnRealChangeOnly_data()
{
    QTest::addColumn<BrushChange>("change");
    QTest::addColumn<int>("notifications");

    QTest::newRow("same colour") << BrushChange([](ShapeBrush &b) { b.setColor(QColor(255, 255, 255)); }) << 0;
    QTest::newRow("same style") << BrushChange([](ShapeBrush &b) { b.setStyle(Qt::SolidPattern); }) << 0;
    QTest::newRow("identical brush") << BrushChange([](ShapeBrush &b) { b.assign(QBrush(Qt::white)); }) << 0;
    QTest::newRow("colour") << BrushChange([](ShapeBrush &b) { b.setColor(Qt::blue); }) << 1;
    QTest::newRow("style") << BrushChange([](ShapeBrush &b) { b.setStyle(Qt::NoBrush); }) << 1;
    QTest::newRow("brush differing in everything")
        << BrushChange([](ShapeBrush &b) { b.assign(QBrush(Qt::blue, Qt::CrossPattern)); }) << 1;
}

void TestShapeStyle::brushNotifiesOnRealChangeOnly()
{
    QFETCH(BrushChange, change);
    QFETCH(int, notifications);

    ShapeBrush brush;
    QSignalSpy spy(&brush, &ShapeBrush::changed);
    change(brush);
    QCOMPARE(spy.count(), notifications);
}

void TestShapeStyle::assignCopiesAttributes()
{
    ShapePen pen;
    pen.assign(QPen(Qt::red, 3, Qt::DotLine));
    QCOMPARE(pen.color(), QColor(Qt::red));
    QCOMPARE(pen.width(), 3);
    QCOMPARE(pen.style(), Qt::DotLine);

    ShapeBrush brush;
    brush.assign(QBrush(Qt::blue, Qt::CrossPattern));
    QCOMPARE(brush.color(), QColor(Qt::blue));
    QCOMPARE(brush.style(), Qt::CrossPattern);
}

QTEST_GUILESS_MAIN(TestShapeStyle)
#include "tst_shapestyle.moc"
