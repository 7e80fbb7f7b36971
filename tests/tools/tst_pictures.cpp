/*
 * Checks the picture files of the viewer and the code that writes 32-bit BMPs. The raster pictures
 * are described in a data table and read back through the resource system, so initTestCase has to
 * run before them. The SVG icon is opened straight from the source tree instead, and the BMP
 * writer is tested in memory with an image built on the spot. The BMP checks share one small
 * helper that reads the colour depth from the raw bytes, since a decoded QImage need not keep the
 * depth of its file.
 */
#include "pictures/Bmp32Writer.h"
#include "resources/Resources.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

using namespace skyrell::pictures;

namespace {

// SKYRELL_SOURCE_DIR must be a string literal, as it is joined to the path at compile time.
const QString ImagesDir = QStringLiteral(SKYRELL_SOURCE_DIR "/src/resources/images/");

// Bits per pixel from a BMP's info header.
int bmpBitsPerPixel(const QByteArray &bmp)
{
    // The 14-byte file header is followed by the info header, whose 16-bit depth field starts 14
    // bytes in, so it fills bytes 28 and 29. Shorter data gives -1, which matches no expected
    // depth.
    return bmp.size() < 30 ? -1 : qFromLittleEndian<quint16>(bmp.constData() + 28);
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the first test, ahead of any lookup under ":/images/".
    void initTestCase() { skyrell::initResources(); }

    void committedPicture_data();
    void committedPicture();
    void searchGlyphUsesWhiteAsTransparentColour();
    void scalableIconIsWellFormedSvg();
    void bmp32WriterRoundTrip();
};

void TestPictures::committedPicture_data()
{
    // The column names and types must match the QFETCH lines of committedPicture, and each row
    // must give its values in this order.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("bmpBits"); // 0 where not a BMP
    QTest::addColumn<bool>("alpha");

    QTest::newRow("window icon") << "skyrell-viewer.png" << QSize(32, 32) << QByteArray("png") << 0 << false;
    // 32 bits per pixel, yet no alpha expected: the fourth byte of a pixel must not be taken as
    // transparency when the file is loaded.
    QTest::newRow("banner left") << "banner-left.bmp" << QSize(134, 90) << QByteArray("bmp") << 32 << false;
    QTest::newRow("banner right") << "banner-right.jpg" << QSize(296, 59) << QByteArray("jpeg") << 0 << false;
    QTest::newRow("strip") << "strip.jpg" << QSize(291, 18) << QByteArray("jpeg") << 0 << false;
    QTest::newRow("start left") << "start-left.jpg" << QSize(432, 94) << QByteArray("jpeg") << 0 << false;
    QTest::newRow("start right") << "start-right.jpg" << QSize(480, 580) << QByteArray("jpeg") << 0 << false;
    QTest::newRow("search glyph") << "search.bmp" << QSize(20, 20) << QByteArray("bmp") << 24 << false;
    QTest::newRow("globe") << "globe.png" << QSize(16, 16) << QByteArray("png") << 0 << true;
}

// Each picture is read back through the compiled-in resources, so a file
// missing from the resource list fails here as well as a wrong size or format.
void TestPictures::committedPicture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(int, bmpBits);
    QFETCH(bool, alpha);

    const QString resource = QStringLiteral(":/images/") + name;
    QVERIFY2(QFile::exists(resource), qPrintable(resource));

    QImageReader reader(resource);
    // Format and size are asked for before the picture is decoded; the size is compared again on
    // the decoded image below, so header and pixels must agree.
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), alpha);

    // A depth of 0 skips this for PNG and JPEG, where bytes 28 and 29 mean something else.
    if (bmpBits) {
        QFile file(resource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(bmpBitsPerPixel(file.readAll()), bmpBits);
    }
}

void TestPictures::searchGlyphUsesWhiteAsTransparentColour()
{
    const QImage glyph(QStringLiteral(":/images/search.bmp"));
    QVERIFY(!glyph.isNull());
    const QRgb white = qRgb(255, 255, 255);
    // Three corners of the 20 x 20 glyph must be exactly white, as a near-white pixel would not
    // match the colour key. The lower right corner is not tested.
    for (const QPoint corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 19)})
        QCOMPARE(glyph.pixel(corner), white);
    // The lens rim and the handle are drawn, not keyed out.
    QVERIFY(glyph.pixel(8, 2) != white);
    QVERIFY(glyph.pixel(16, 16) != white);
}

void TestPictures::scalableIconIsWellFormedSvg()
{
    QFile file(ImagesDir + QStringLiteral("skyrell-viewer.svg"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QXmlStreamReader xml(&file);
    // Moves to the root element, whose name and viewBox are checked before the loop reads on
    // through its content.
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("svg"));
    QVERIFY(!xml.attributes().value(QStringLiteral("viewBox")).isEmpty());
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("path")) {
            ++paths;
            QVERIFY(!xml.attributes().value(QStringLiteral("d")).isEmpty());
        }
    }
    // atEnd() is also true after a parse error, so the loop ends on a malformed file too; only
    // this check tells the two apart.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(paths > 0);
}

void TestPictures::bmp32WriterRoundTrip()
{
    // An odd width and distinct colours show row order and channel order faults.
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                            qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(255, 255, 255)};
    // i runs along the rows: i = 4 gives column 1, row 1, and the colour (200, 100, 50).
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(Bmp32Writer::write(image, buffer));
    const QByteArray bmp = buffer.data();

    QVERIFY(bmp.startsWith("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));
    // Width and height are at offsets 18 and 22. The height must be positive, which in a BMP means
    // that the bottom row is stored first.
    QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 18), 3);
    QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 22), 2);
    QCOMPARE(bmpBitsPerPixel(bmp), 32);
    // File header, info header and pixels: 14 + 40 + 24 = 78 bytes. Rows of four-byte pixels need
    // no padding, whatever the width.
    QCOMPARE(bmp.size(), 14 + 40 + 3 * 2 * 4);

    // Qt's own BMP reader decodes the bytes, so a mistake in the writer is not cancelled by a
    // matching one in a reader of ours.
    const QImage back = QImage::fromData(bmp, "BMP");
    QCOMPARE(back.size(), image.size());
    // The mask drops the top byte, alpha, and leaves red, green and blue to compare.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(back.pixel(i % 3, i / 3) & 0xFFFFFF, colours[i] & 0xFFFFFF);

    // A null image must be refused with false, even though the buffer is still open for writing.
    QVERIFY(!Bmp32Writer::write(QImage(), buffer));
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
