/*
 * Checks the rectangle that DockLayout::anchoredGeometry gives a control when its parent differs
 * from the design size of 466 by 754, with one table row for each combination of anchors and
 * parent size.
 */
#include "controls/DockLayout.h"

#include <QTest>

using namespace skyrell;

class TestDockLayout : public QObject {
    Q_OBJECT

private slots:
    void anchoredGeometry_data();
    void anchoredGeometry();
};

void TestDockLayout::anchoredGeometry_data()
{
    QTest::addColumn<QRect>("design");
    // The flags travel through the table as a plain int and are turned back into Anchors in the
    // call under test.
    QTest::addColumn<int>("anchors");
    QTest::addColumn<QSize>("parent");
    QTest::addColumn<QRect>("expected");
    using A = DockLayout::Anchor;
    const QSize design(466, 754);
    QTest::newRow("left-top keeps place") << QRect(5, -4, 70, 18) << int(A::AnchorLeft | A::AnchorTop)
                                          << QSize(800, 300) << QRect(5, -4, 70, 18);
    QTest::newRow("left-right grows") << QRect(160, 5, 296, 3) << int(A::AnchorLeft | A::AnchorTop | A::AnchorRight)
                                      << QSize(600, 754) << QRect(160, 5, 430, 3);
    // Without a left anchor the width stays and the position takes up the parent's change: 500 -
    // 466 = 34, so x goes from 417 to 451.
    QTest::newRow("right only moves") << QRect(417, 13, 26, 26) << int(A::AnchorTop | A::AnchorRight)
                                      << QSize(500, 754) << QRect(451, 13, 26, 26);
    QTest::newRow("all four, beyond bottom") << QRect(5, 32, 458, 761) << int(A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom)
                                             << QSize(466, 600) << QRect(5, 32, 458, 607);
    QTest::newRow("negative origin") << QRect(-5, -59, 458, 791) << int(A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom)
                                     << QSize(500, 800) << QRect(-5, -59, 492, 837);
    // The parent loses 366 in width, more than the 296 the control has, so the width stops at 0
    // and does not become -70.
    QTest::newRow("shrinks to nothing") << QRect(160, 5, 296, 3) << int(A::AnchorLeft | A::AnchorTop | A::AnchorRight)
                                        << QSize(100, 754) << QRect(160, 5, 0, 3);
    Q_UNUSED(design);
}

void TestDockLayout::anchoredGeometry()
{
    QFETCH(QRect, design);
    QFETCH(int, anchors);
    QFETCH(QSize, parent);
    QFETCH(QRect, expected);
    QCOMPARE(DockLayout::anchoredGeometry(design, DockLayout::Anchors(anchors), QSize(466, 754), parent), expected);
}

QTEST_GUILESS_MAIN(TestDockLayout)
#include "tst_dock_layout.moc"
