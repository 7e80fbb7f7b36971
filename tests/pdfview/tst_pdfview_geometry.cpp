/*
 * Checks the parts of the PDF view that only calculate: where pages lie, which tiles are kept and
 * what area they cover, and how an outline is written as text and read back. Each test builds its
 * own objects and shares nothing with the others, so they can run alone or in any order. Expected
 * positions are built from PageLayout's own margin and gap, and so follow a change of those. The
 * program runs without a GUI application, so nothing here may need a widget or a pixmap.
 */
#include "viewer/pdfview/OutlineEntry.h"
#include "viewer/pdfview/PageLayout.h"
#include "viewer/pdfview/TileCache.h"
#include "viewer/pdfview/TileRenderer.h"

#include <QTest>

using namespace skyrell;

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void pageCornersFollowRotation_data();
    void pageCornersFollowRotation();
    void pagesStackWithGapsAndCentre();
    void pageLookupByRow();
    void mostVisiblePageWins();
    void fitZoomFillsTheArea();
    void unusablePageSizeGetsAFallback();

    void cacheEvictsLeastRecentlyUsed();
    void cacheReplacesAndCountsBytes();
    void tilesCoverLargePagesOnly();

    void outlineSurvivesTheRoundTrip();
    void outlineParsingRejectsJunk();
};

// Turns go clockwise: after one, the page's top left corner is at the top right of the shown
// rectangle.
void GeometryTest::pageCornersFollowRotation_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<QPointF>("pageTopLeftGoesTo"); // in 0..1 of the shown page rectangle
    QTest::newRow("upright") << 0 << QPointF(0, 0);
    QTest::newRow("quarter") << 1 << QPointF(1, 0);
    QTest::newRow("half") << 2 << QPointF(1, 1);
    QTest::newRow("three quarters") << 3 << QPointF(0, 1);
}

void GeometryTest::pageCornersFollowRotation()
{
    QFETCH(int, turns);
    QFETCH(QPointF, pageTopLeftGoesTo);
    PageLayout layout;
    layout.setPageSizes({QSizeF(600, 300)});
    layout.setZoom(0.75); // one point = one pixel
    layout.setQuarterTurns(turns);

    const QRect rect = layout.pageRect(0);
    // An odd number of turns swaps width and height.
    QCOMPARE(rect.size(), turns % 2 ? QSize(300, 600) : QSize(600, 300));
    const QTransform map = layout.pageToContent(0);
    const QPointF corner = map.map(QPointF(0, 0));
    // With one turn, for example, the corner lies at the rectangle's x plus its full width of 300,
    // and at its y.
    QCOMPARE(corner, QPointF(rect.x() + pageTopLeftGoesTo.x() * rect.width(), rect.y() + pageTopLeftGoesTo.y() * rect.height()));
    // The whole page lands exactly on its rectangle, and maps back.
    QCOMPARE(map.mapRect(QRectF(0, 0, 600, 300)), QRectF(rect));
    QCOMPARE(map.inverted().map(map.map(QPointF(123, 45))), QPointF(123, 45));
}

void GeometryTest::pagesStackWithGapsAndCentre()
{
    PageLayout layout;
    layout.setPageSizes({QSizeF(300, 150), QSizeF(600, 300)});
    layout.setZoom(0.75);
    const int m = PageLayout::Margin;
    // The narrower page is centred on the widest one: (600 - 300) / 2 = 150 pixels further in.
    QCOMPARE(layout.pageRect(0), QRect(m + 150, m, 300, 150));
    QCOMPARE(layout.pageRect(1), QRect(m, m + 150 + PageLayout::PageGap, 600, 300));
    QCOMPARE(layout.contentSize(), QSize(600 + 2 * m, m + 150 + PageLayout::PageGap + 300 + m));
    layout.setZoom(1.5);
    QCOMPARE(layout.pageRect(1).size(), QSize(1200, 600));
}

void GeometryTest::pageLookupByRow()
{
    PageLayout layout;
    // No zoom is set here: at the default, 75 points make 100 pixels, or 4/3 pixel per point,
    // which is why 0.75 gives one pixel per point elsewhere.
    layout.setPageSizes({QSizeF(75, 75), QSizeF(75, 75), QSizeF(75, 75)}); // 100 px squares
    const int m = PageLayout::Margin;
    const int pitch = 100 + PageLayout::PageGap;
    // pageAtY() gives the nearest page for a row above, below or between the pages, and -1 only
    // when the layout has none.
    QCOMPARE(layout.pageAtY(-50), 0);
    QCOMPARE(layout.pageAtY(m + 50), 0);
    QCOMPARE(layout.pageAtY(m + 100 + 2), 0); // upper half of the gap
    QCOMPARE(layout.pageAtY(m + pitch - 2), 1); // lower half of the gap
    QCOMPARE(layout.pageAtY(m + 2 * pitch + 50), 2);
    QCOMPARE(layout.pageAtY(100000), 2);
    QCOMPARE(layout.pageAt(QPoint(m + 50, m + 50)), 0);
    // pageAt() is strict where pageAtY() is not: a point in the gap or in the margin belongs to no
    // page.
    QCOMPARE(layout.pageAt(QPoint(m + 50, m + 100 + 3)), -1);
    QCOMPARE(layout.pageAt(QPoint(1, m + 50)), -1);
    QCOMPARE(PageLayout().pageAtY(0), -1);
}

void GeometryTest::mostVisiblePageWins()
{
    PageLayout layout;
    layout.setPageSizes({QSizeF(75, 75), QSizeF(75, 75), QSizeF(75, 75)});
    const int m = PageLayout::Margin;
    const int pitch = 100 + PageLayout::PageGap;
    QCOMPARE(layout.mostVisiblePage(QRect(0, m + 70, 200, 100)), 1); // 30 px of page 0, 58 of page 1
    // Page 0 shows 80 of its 100 pixels, and page 1 only what is left of the last 20 after the
    // gap.
    QCOMPARE(layout.mostVisiblePage(QRect(0, m + 20, 200, 100)), 0);
    QCOMPARE(layout.mostVisiblePage(QRect(0, 0, 200, 10000)), 0); // all fully visible: the first
    QCOMPARE(layout.mostVisiblePage(QRect(0, m + 2 * pitch + 10, 200, 100)), 2);
}

void GeometryTest::fitZoomFillsTheArea()
{
    PageLayout layout;
    layout.setPageSizes({QSizeF(595, 842), QSizeF(842, 595)});
    const qreal widthZoom = layout.zoomToFitWidth(1000);
    layout.setZoom(widthZoom);
    QCOMPARE(layout.pageRect(1).width(), 1000 - 2 * PageLayout::Margin); // the widest page decides
    const qreal pageZoom = layout.zoomToFitPage(0, QSize(1000, 500));
    layout.setZoom(pageZoom);
    // The page is upright and the area is wide, so the height is what limits the zoom.
    QCOMPARE(layout.pageRect(0).height(), 500 - 2 * PageLayout::Margin);
    layout.setQuarterTurns(1);
    QVERIFY(layout.zoomToFitPage(0, QSize(1000, 500)) > pageZoom); // turned, the page is wide and short
}

void GeometryTest::unusablePageSizeGetsAFallback()
{
    PageLayout layout;
    // An invalid size and one with a negative side. Both pages must stay in the layout, or the
    // numbers of the pages after them would shift.
    layout.setPageSizes({QSizeF(), QSizeF(-1, 5), QSizeF(100, 100)});
    QCOMPARE(layout.pageCount(), 3);
    QVERIFY(!layout.pageRect(0).isEmpty());
    QVERIFY(!layout.pageRect(1).isEmpty());
    QVERIFY(layout.pageToContent(0).isInvertible());
}

// A row is 256 pixels of 4 bytes, so the height of the image equals its size in KiB.
static QImage imageOfBytes(int kib)
{
    return QImage(256, kib, QImage::Format_RGB32); // 1 KiB per row
}

void GeometryTest::cacheEvictsLeastRecentlyUsed()
{
    // Room for exactly three images of 1 MiB, so the fourth has to push one out.
    TileCache cache(3 * 1024 * 1024);
    const auto key = [](int page) { return TileKey{page, QSize(100, 100), QPoint()}; };
    for (int page = 0; page < 3; ++page)
        cache.insert(key(page), imageOfBytes(1024), QRectF(0, 0, 1, 1));
    QCOMPARE(cache.count(), 3);
    // take() leaves the image in the cache and marks it as just used, as the contains() check
    // below confirms.
    QVERIFY(!cache.take(key(0)).isNull()); // page 0 is now the most recent
    cache.insert(key(3), imageOfBytes(1024), QRectF(0, 0, 1, 1));
    QVERIFY(cache.contains(key(0)));
    // Page 1 became the oldest entry when page 0 was taken.
    QVERIFY(!cache.contains(key(1)));
    QVERIFY(cache.bytes() <= cache.byteLimit());

    // A lower limit takes effect at once, without waiting for the next insert. Of pages 2, 0 and
    // 3, oldest first, only the last fits into 1 MiB.
    cache.setByteLimit(1024 * 1024);
    QCOMPARE(cache.count(), 1);
    QVERIFY(cache.contains(key(3)));
    cache.clear();
    QCOMPARE(cache.bytes(), 0);
    QVERIFY(cache.take(key(3)).isNull());
}

void GeometryTest::cacheReplacesAndCountsBytes()
{
    TileCache cache(10 * 1024 * 1024);
    const TileKey key{0, QSize(10, 10), QPoint(1, 2)};
    cache.insert(key, imageOfBytes(100), QRectF());
    cache.insert(key, imageOfBytes(300), QRectF());
    QCOMPARE(cache.count(), 1);
    // The 100 KiB of the replaced image must be taken off the count; otherwise it would be 400 KiB
    // and would drift further with each replacement.
    QCOMPARE(cache.bytes(), 300 * 1024);
    int seen = 0;
    cache.forEachOfPage(0, [&](const TileKey &, const QImage &image, const QRectF &) { seen += image.height(); });
    QCOMPARE(seen, 300);
}

void GeometryTest::tilesCoverLargePagesOnly()
{
    const QSize small(800, 1100);
    // A page of this size is a single tile that covers all of it.
    QCOMPARE(TileRenderer::tileRect(TileKey{0, small, QPoint()}), QRect(QPoint(), small));

    const QSize huge(25000, 35000);
    QCOMPARE(TileRenderer::tileSizeFor(huge), TileRenderer::TileSize);
    // Columns count from 0. The - 1 matters when the width is an exact multiple of the tile size:
    // a width of 1024 with tiles of 512 ends in column 1, not 2.
    const int lastColumn = (huge.width() - 1) / TileRenderer::TileSize;
    const QRect edge = TileRenderer::tileRect(TileKey{0, huge, QPoint(lastColumn, 0)});
    QCOMPARE(edge.right(), huge.width() - 1); // clipped to the page
    QVERIFY(edge.width() <= TileRenderer::TileSize);
    // One column past the edge there is no page left to cover.
    QVERIFY(TileRenderer::tileRect(TileKey{0, huge, QPoint(lastColumn + 1, 0)}).isEmpty());
}

void GeometryTest::outlineSurvivesTheRoundTrip()
{
    // Tabs separate the fields and line breaks the entries, so either one inside a title would
    // break the format; both come back as spaces. The second entry has no title and must still be
    // kept.
    const QList<OutlineEntry> entries{{0, 0, QPointF(51, 67.5), QStringLiteral("AD 2.1 Åland\tindicator")},
                                      {1, 3, QPointF(0, 0), QString()},
                                      {2, 41, QPointF(10, 800), QStringLiteral("line\nbreak")}};
    QByteArray text;
    for (const OutlineEntry &entry : entries)
        text += formatOutlineEntry(entry);
    const QList<OutlineEntry> parsed = parseOutline(text, 100);
    QCOMPARE(parsed.size(), 3);
    QCOMPARE(parsed[0].title, QStringLiteral("AD 2.1 Åland indicator"));
    QCOMPARE(parsed[0].location, QPointF(51, 67.5));
    QCOMPARE(parsed[1].level, 1);
    QCOMPARE(parsed[2].page, 41);
    QCOMPARE(parsed[2].title, QStringLiteral("line break"));
}

void GeometryTest::outlineParsingRejectsJunk()
{
    // The fields are level, page, x, y and title. The first three lines are dropped for missing
    // fields, a page that is no number and a negative level; the other three are kept.
    const QByteArray text = "garbage\n0\tx\t0\t0\tbad page\n-1\t0\t0\t0\tbad level\n0\t1\t0\t0\tfirst\n"
                            "5\t2\t0\t0\ttoo deep\n0\t3\t0\t0\tlast\n";
    const QList<OutlineEntry> parsed = parseOutline(text, 100);
    QCOMPARE(parsed.size(), 3);
    QCOMPARE(parsed[0].title, QStringLiteral("first"));
    QCOMPARE(parsed[1].level, 1); // a jump of several levels becomes one
    // The second argument limits the result: 100 lets all three good lines through, 2 only two of
    // them.
    QCOMPARE(parseOutline(text, 2).size(), 2);
}

QTEST_GUILESS_MAIN(GeometryTest)
#include "tst_pdfview_geometry.moc"
