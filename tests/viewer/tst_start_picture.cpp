/*
 * Checks where the start picture is placed in a pane and how large it is drawn, with and without
 * enlarging. A table gives exact rectangles for chosen pane sizes, and a separate test covers
 * panes too small for any picture. Only the returned rectangle is examined, so no window is
 * needed.
 */
#include "viewer/StartPictureFit.h"

#include <QTest>

using namespace skyrell;

class TestStartPicture : public QObject {
    Q_OBJECT

private slots:
    void fitsThePicture_data()
    {
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<bool>("enlarge");
        QTest::addColumn<QRect>("picture");
        // With enlarge off no expected size exceeds 500 x 580. Fractions are dropped: pane 557 x
        // 896 enlarged gives width 557 - 10 = 547, height 547 * 580 / 500 = 634.5, so 634, and top
        // (896 - 634) / 2 = 131. Pane 300 x 340 keeps the height of 336 that follows from its
        // width, leaving only 2 above.
        const struct {
            int pw, ph;
            bool enlarge;
            int w, h, left, top;
        } cases[] = {
            {557, 896, false, 500, 580, 28, 158}, {557, 896, true, 547, 634, 5, 131},
            {510, 590, false, 500, 580, 5, 5},    {509, 590, false, 499, 578, 5, 6},
            {510, 589, false, 500, 580, 5, 4},    {400, 896, false, 390, 452, 5, 222},
            {800, 500, false, 422, 490, 189, 5},  {600, 585, false, 495, 575, 52, 5},
            {300, 340, false, 290, 336, 5, 2},    {1400, 900, true, 767, 890, 316, 5},
            {1400, 900, false, 500, 580, 450, 160},
        };
        for (const auto &c : cases) {
            // The suffix keeps row names apart where one pane size occurs with both settings. The
            // struct lists size before position, while QRect takes position first.
            QTest::addRow("%dx%d%s", c.pw, c.ph, c.enlarge ? " enlarge" : "")
                << QSize(c.pw, c.ph) << c.enlarge << QRect(c.left, c.top, c.w, c.h);
        }
    }

    void fitsThePicture()
    {
        QFETCH(QSize, panel);
        QFETCH(bool, enlarge);
        QFETCH(QRect, picture);
        QCOMPARE(fitStartPicture(panel, enlarge), picture);
    }

    // A pane narrower or lower than the margins never gets a negative size.
    void tinyPanesGiveNoNegativeSize()
    {
        // Each of these panes has at least one side shorter than 10, the two margins of 5
        // together.
        for (const QSize panel : {QSize(0, 0), QSize(5, 900), QSize(900, 4), QSize(9, 9)}) {
            const QRect r = fitStartPicture(panel, false);
            QVERIFY(r.width() >= 0 && r.height() >= 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestStartPicture)
#include "tst_start_picture.moc"
