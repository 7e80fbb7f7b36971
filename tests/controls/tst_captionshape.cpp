#include "controls/CaptionShape.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace skyrell;

namespace {

// Distinct colours, so every pixel tells what painted it.
const QRgb Background = qRgb(192, 192, 192);
const QRgb PenColour = qRgb(255, 0, 0);
const QRgb BrushColour = qRgb(0, 255, 0);
const QRgb TextColour = qRgb(0, 0, 255);
const QRgb LightColour = qRgb(255, 255, 0);
const QRgb DarkColour = qRgb(128, 0, 128);

// Counts repaint requests instead of relying on paint events.
class CountingShape : public TCaptionShape
{
public:
    int repaints = 0;

protected:
    void requestRepaint() override
    {
        ++repaints;
        TCaptionShape::requestRepaint();
    }
};

std::unique_ptr<TCaptionShape> makeShape(QSize size, int penWidth = 1,
                                         TCaptionShape::TShapeType type = TCaptionShape::stRectangle)
{
    auto shape = std::make_unique<TCaptionShape>();
    shape->resize(size);
    shape->setShape(type);
    shape->setPen(QPen(QColor(PenColour), penWidth));
    shape->setBrush(QBrush(QColor(BrushColour)));

    // Crisp text, so caption pixels have exactly the text colours.
    QFont font = QApplication::font();
    font.setPixelSize(14);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    shape->setFont(font);

    QPalette palette = shape->palette();
    palette.setColor(QPalette::WindowText, QColor(TextColour));
    palette.setColor(QPalette::Light, QColor(LightColour));
    palette.setColor(QPalette::Dark, QColor(DarkColour));
    shape->setPalette(palette);
    return shape;
}

QImage renderShape(TCaptionShape &shape)
{
    QImage image(shape.size(), QImage::Format_RGB32);
    image.fill(Background);
    shape.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Bounding box of the pixels that match; null when none does.
QRect pixelBox(const QImage &image, const std::function<bool(QRgb)> &match)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect colourBox(const QImage &image, QRgb colour)
{
    return pixelBox(image, [colour](QRgb pixel) { return pixel == colour; });
}

// The caption's pixels alone, drawn on an otherwise empty control.
QRect captionInk(TCaptionShape &shape)
{
    shape.pen()->setStyle(Qt::NoPen);
    shape.brush()->setStyle(Qt::NoBrush);
    return colourBox(renderShape(shape), TextColour);
}

// A box given by its left, top and exclusive right and bottom edges.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// Inclusive pixel extents.
QRect pixels(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

using Change = std::function<void(TCaptionShape &)>;
using MouseSteps = std::function<void(QWidget *)>;

class TestCaptionShape : public QObject
{
    Q_OBJECT

private slots:
    void defaults();

    void geometry_data();
    void geometry();
    void renderedShape_data();
    void renderedShape();

    void captionPlacement_data();
    void captionPlacement();
    void paintingFollowsPlacement_data();
    void paintingFollowsPlacement();
    void emptyCaptionDrawsNothing();
    void alignment_data();
    void alignment();
    void wrapAndClip_data();
    void wrapAndClip();
    void ampersandDrawnLiterally_data();
    void ampersandDrawnLiterally();
    void disabledLook();

    void repaintOnlyOnChange_data();
    void repaintOnlyOnChange();
    void penColorAsBrush();

    void clicks_data();
    void clicks();
};

void TestCaptionShape::defaults()
{
    TCaptionShape shape;
    QCOMPARE(shape.size(), QSize(65, 65));
    QCOMPARE(shape.textLayout(), TCaptionShape::tlCenter);
    QCOMPARE(shape.alignment(), TCaptionShape::taCenter);
    QCOMPARE(shape.shape(), TCaptionShape::stRectangle);
    QVERIFY(!shape.wordWrap());
    QVERIFY(!shape.penColorAsBrush());
    QVERIFY(shape.caption().isEmpty());
    QCOMPARE(shape.pen()->color(), QColor(Qt::black));
    QCOMPARE(shape.pen()->width(), 1);
    QCOMPARE(shape.pen()->style(), Qt::SolidLine);
    QCOMPARE(shape.brush()->color(), QColor(Qt::white));
    QCOMPARE(shape.brush()->style(), Qt::SolidPattern);
    QVERIFY(!shape.testAttribute(Qt::WA_NativeWindow));
}

void TestCaptionShape::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<TCaptionShape::TShapeType>("shape");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("corner");

    // The worked examples first.
    QTest::newRow("70x18 pen 0 round rect") << QSize(70, 18) << 0 << TCaptionShape::stRoundRect << edges(0, 0, 70, 18) << 4;
    QTest::newRow("65x65 pen 1 rectangle") << QSize(65, 65) << 1 << TCaptionShape::stRectangle << edges(0, 0, 65, 65) << 0;
    QTest::newRow("65x65 pen 3 circle") << QSize(65, 65) << 3 << TCaptionShape::stCircle << edges(1, 1, 64, 64) << 0;
    QTest::newRow("100x40 pen 2 round square") << QSize(100, 40) << 2 << TCaptionShape::stRoundSquare << edges(31, 1, 70, 40) << 9;

    QTest::newRow("pen 0 uses the full size") << QSize(65, 65) << 0 << TCaptionShape::stRectangle << edges(0, 0, 65, 65) << 0;
    QTest::newRow("pen 2 starts at 1") << QSize(65, 65) << 2 << TCaptionShape::stRectangle << edges(1, 1, 65, 65) << 0;
    QTest::newRow("ellipse fills the control") << QSize(100, 40) << 1 << TCaptionShape::stEllipse << edges(0, 0, 100, 40) << 0;
    QTest::newRow("round rect corner from shorter side") << QSize(30, 100) << 1 << TCaptionShape::stRoundRect << edges(0, 0, 30, 100) << 7;
    QTest::newRow("square in tall control") << QSize(40, 100) << 1 << TCaptionShape::stSquare << edges(0, 30, 40, 70) << 0;
    QTest::newRow("circle in wide control, odd rest") << QSize(101, 40) << 1 << TCaptionShape::stCircle << edges(30, 0, 70, 40) << 0;
}

void TestCaptionShape::geometry()
{
    QFETCH(QSize, size);
    QFETCH(int, penWidth);
    QFETCH(TCaptionShape::TShapeType, shape);
    QFETCH(QRect, box);
    QFETCH(int, corner);

    const auto geometry = TCaptionShape::geometry(shape, size, penWidth);
    QCOMPARE(geometry.shapeBox, box);
    QCOMPARE(geometry.corner, corner);
    QCOMPARE(geometry.textBox, box);
}

void TestCaptionShape::renderedShape_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<TCaptionShape::TShapeType>("shape");
    QTest::addColumn<QRect>("ink");
    QTest::addColumn<bool>("cornerPixelDrawn");

    QTest::newRow("70x18 pen 0 round rect") << QSize(70, 18) << 0 << TCaptionShape::stRoundRect << pixels(0, 0, 69, 17) << false;
    QTest::newRow("65x65 pen 1 rectangle") << QSize(65, 65) << 1 << TCaptionShape::stRectangle << pixels(0, 0, 64, 64) << true;
    QTest::newRow("65x65 pen 3 circle") << QSize(65, 65) << 3 << TCaptionShape::stCircle << pixels(0, 0, 64, 64) << false;
    QTest::newRow("100x40 pen 2 round square") << QSize(100, 40) << 2 << TCaptionShape::stRoundSquare << pixels(30, 0, 69, 39) << false;
    QTest::newRow("pen 0 rectangle") << QSize(65, 65) << 0 << TCaptionShape::stRectangle << pixels(0, 0, 64, 64) << true;
    QTest::newRow("pen 2 rectangle") << QSize(65, 65) << 2 << TCaptionShape::stRectangle << pixels(0, 0, 64, 64) << true;
    QTest::newRow("pen 5 rectangle") << QSize(65, 65) << 5 << TCaptionShape::stRectangle << pixels(0, 0, 64, 64) << true;
    QTest::newRow("pen 4 ellipse") << QSize(80, 50) << 4 << TCaptionShape::stEllipse << pixels(0, 0, 79, 49) << false;
    QTest::newRow("square in tall control") << QSize(40, 100) << 1 << TCaptionShape::stSquare << pixels(0, 30, 39, 69) << true;
}

void TestCaptionShape::renderedShape()
{
    QFETCH(QSize, size);
    QFETCH(int, penWidth);
    QFETCH(TCaptionShape::TShapeType, shape);
    QFETCH(QRect, ink);
    QFETCH(bool, cornerPixelDrawn);

    auto control = makeShape(size, penWidth, shape);
    const QImage image = renderShape(*control);

    QCOMPARE(pixelBox(image, [](QRgb pixel) { return pixel != Background; }), ink);
    QCOMPARE(colourBox(image, PenColour), ink);
    QCOMPARE(image.pixel(ink.center()), BrushColour);
    QCOMPARE(image.pixel(ink.topLeft()) == PenColour, cornerPixelDrawn);

    // The caption stays in the shape's box.
    control->setCaption(QStringLiteral("Ab"));
    const QRect textBox = TCaptionShape::geometry(shape, size, penWidth).textBox;
    const QRect caption = captionInk(*control);
    QVERIFY(!caption.isNull());
    QVERIFY2(textBox.contains(caption), qPrintable(QString("caption ink %1,%2 %3x%4")
                                                     .arg(caption.x()).arg(caption.y())
                                                     .arg(caption.width()).arg(caption.height())));
}

void TestCaptionShape::captionPlacement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<TCaptionShape::TShapeType>("shape");
    QTest::addColumn<TCaptionShape::TTextLayout>("layout");
    QTest::addColumn<QString>("caption");

    QTest::newRow("70x18 centred") << QSize(70, 18) << 0 << TCaptionShape::stRoundRect << TCaptionShape::tlCenter << "Browse";
    QTest::newRow("top") << QSize(65, 65) << 2 << TCaptionShape::stRectangle << TCaptionShape::tlTop << "Ab";
    QTest::newRow("bottom, thick pen") << QSize(65, 65) << 4 << TCaptionShape::stRectangle << TCaptionShape::tlBottom << "Ab";
    QTest::newRow("bottom, pen 0") << QSize(65, 65) << 0 << TCaptionShape::stRectangle << TCaptionShape::tlBottom << "Ab";
    QTest::newRow("centred on control, not on circle") << QSize(40, 100) << 1 << TCaptionShape::stCircle << TCaptionShape::tlCenter << "Ab";
    QTest::newRow("bottom of control, not of square") << QSize(40, 100) << 1 << TCaptionShape::stSquare << TCaptionShape::tlBottom << "Ab";
    QTest::newRow("taller than control") << QSize(70, 7) << 1 << TCaptionShape::stRectangle << TCaptionShape::tlCenter << "Ab";
    QTest::newRow("empty, centred") << QSize(70, 18) << 0 << TCaptionShape::stRoundRect << TCaptionShape::tlCenter << "";
    QTest::newRow("empty, bottom") << QSize(70, 40) << 1 << TCaptionShape::stRectangle << TCaptionShape::tlBottom << "";
}

void TestCaptionShape::captionPlacement()
{
    QFETCH(QSize, size);
    QFETCH(int, penWidth);
    QFETCH(TCaptionShape::TShapeType, shape);
    QFETCH(TCaptionShape::TTextLayout, layout);
    QFETCH(QString, caption);

    auto control = makeShape(size, penWidth, shape);
    control->setTextLayout(layout);
    control->setCaption(caption);

    // Any caption, an empty one too, is placed by the height of one line here.
    const QRect textBox = TCaptionShape::geometry(shape, size, penWidth).textBox;
    const int lineHeight = control->fontMetrics().boundingRect(textBox, 0, QStringLiteral("X")).height();
    QVERIFY(lineHeight > 0);
    const int textBottom = textBox.top() + lineHeight;
    int dy = 0;
    if (layout == TCaptionShape::tlCenter)
        dy = (size.height() - textBottom) / 2;
    else if (layout == TCaptionShape::tlBottom)
        dy = size.height() - textBottom;

    QCOMPARE(control->captionRect(), textBox.translated(0, dy));
}

void TestCaptionShape::paintingFollowsPlacement_data()
{
    QTest::addColumn<TCaptionShape::TTextLayout>("layout");
    QTest::addColumn<bool>("wordWrap");

    QTest::newRow("centre") << TCaptionShape::tlCenter << false;
    QTest::newRow("bottom") << TCaptionShape::tlBottom << false;
    QTest::newRow("bottom, wrapped") << TCaptionShape::tlBottom << true;
}

void TestCaptionShape::paintingFollowsPlacement()
{
    QFETCH(TCaptionShape::TTextLayout, layout);
    QFETCH(bool, wordWrap);

    auto control = makeShape(QSize(60, 120), 3);
    control->setCaption(QStringLiteral("Ag Ag Ag"));
    control->setWordWrap(wordWrap);
    control->setTextLayout(TCaptionShape::tlTop);
    const QRect topRect = control->captionRect();
    const QRect topInk = captionInk(*control);

    control->setTextLayout(layout);
    const QRect rect = control->captionRect();
    const QRect ink = captionInk(*control);

    QVERIFY(!topInk.isNull());
    QCOMPARE(ink, topInk.translated(0, rect.top() - topRect.top()));
    if (layout == TCaptionShape::tlBottom) {
        // The last line ends at the control's bottom edge: below the ink
        // there is no more than the font's descent.
        const int gap = control->height() - 1 - ink.bottom();
        QVERIFY2(gap >= 0 && gap <= control->fontMetrics().descent(), qPrintable(QString::number(gap)));
    }
}

void TestCaptionShape::emptyCaptionDrawsNothing()
{
    for (bool enabled : {true, false}) {
        auto control = makeShape(QSize(70, 18), 0, TCaptionShape::stRoundRect);
        control->setEnabled(enabled);
        const QImage image = renderShape(*control);
        for (QRgb colour : {TextColour, LightColour, DarkColour})
            QVERIFY(colourBox(image, colour).isNull());
    }
}

void TestCaptionShape::alignment_data()
{
    QTest::addColumn<TCaptionShape::TAlignment>("alignment");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("side"); // -1 left, 0 centre, 1 right

    QTest::newRow("left") << TCaptionShape::taLeftJustify << Qt::LeftToRight << -1;
    QTest::newRow("right") << TCaptionShape::taRightJustify << Qt::LeftToRight << 1;
    QTest::newRow("centre") << TCaptionShape::taCenter << Qt::LeftToRight << 0;
    QTest::newRow("left, right-to-left") << TCaptionShape::taLeftJustify << Qt::RightToLeft << 1;
    QTest::newRow("right, right-to-left") << TCaptionShape::taRightJustify << Qt::RightToLeft << -1;
    QTest::newRow("centre, right-to-left") << TCaptionShape::taCenter << Qt::RightToLeft << 0;
}

void TestCaptionShape::alignment()
{
    QFETCH(TCaptionShape::TAlignment, alignment);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, side);

    // A circle in a wide control: the caption aligns in the circle's box.
    auto control = makeShape(QSize(300, 100), 1, TCaptionShape::stCircle);
    control->setCaption(QStringLiteral("Ab"));
    control->setAlignment(alignment);
    control->setLayoutDirection(direction);

    const QRect box = control->captionRect();
    const QRect ink = captionInk(*control);
    QVERIFY(box.contains(ink));
    const int leftGap = ink.left() - box.left();
    const int rightGap = box.right() - ink.right();
    switch (side) {
    case -1: QVERIFY(leftGap < rightGap / 4); break;
    case 1: QVERIFY(rightGap < leftGap / 4); break;
    default: QVERIFY(qAbs(leftGap - rightGap) <= 3); break;
    }
}

void TestCaptionShape::wrapAndClip_data()
{
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lines");

    QTest::newRow("no wrap, clipped") << false << "WWW WWW WWW" << 1;
    QTest::newRow("wrap at spaces") << true << "WWW WWW WWW" << 3;
    QTest::newRow("long word, clipped") << true << "WWWWWWWWWW" << 1;
}

void TestCaptionShape::wrapAndClip()
{
    QFETCH(bool, wordWrap);
    QFETCH(QString, caption);
    QFETCH(int, lines);

    // A square centred in a wide control: its box is narrower than the control.
    auto control = makeShape(QSize(200, 90), 0, TCaptionShape::stSquare);
    control->setTextLayout(TCaptionShape::tlTop);
    control->setWordWrap(wordWrap);
    control->setCaption(caption);
    const QRect box = control->captionRect();
    QCOMPARE(box, edges(55, 0, 145, 90));
    const QFontMetrics metrics = control->fontMetrics();
    QVERIFY2(metrics.horizontalAdvance(QStringLiteral("WWW WWW")) > box.width(), "font too narrow for this test");
    QVERIFY2(metrics.height() * 3 < box.height(), "font too tall for this test");

    const QRect ink = captionInk(*control);
    QVERIFY(!ink.isNull());
    QVERIFY(ink.left() >= box.left() && ink.right() <= box.right());
    const int lineSpacing = metrics.lineSpacing();
    QVERIFY(ink.height() > (lines - 1) * lineSpacing);
    QVERIFY(ink.height() <= lines * lineSpacing);

    // The measuring pass counts every line.
    control->setTextLayout(TCaptionShape::tlBottom);
    const QRect placed = control->captionRect();
    const int measured = control->height() - placed.top();
    QVERIFY(measured > (lines - 1) * lineSpacing && measured <= lines * (lineSpacing + 1));
}

void TestCaptionShape::ampersandDrawnLiterally_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shorter");

    QTest::newRow("ampersand before a letter") << "A&B" << "AB";
    QTest::newRow("double ampersand") << "&&" << "&";
}

void TestCaptionShape::ampersandDrawnLiterally()
{
    QFETCH(QString, caption);
    QFETCH(QString, shorter);

    auto control = makeShape(QSize(120, 40));
    control->setCaption(caption);
    const int width = captionInk(*control).width();
    control->setCaption(shorter);
    const int shorterWidth = captionInk(*control).width();
    QVERIFY(shorterWidth > 0);
    // One more ampersand's worth of ink, not an underline's pixel or two.
    const int ampersand = control->fontMetrics().horizontalAdvance(QLatin1Char('&'));
    QVERIFY2(width >= shorterWidth + ampersand / 2,
             qPrintable(QString("%1 vs %2, ampersand %3").arg(width).arg(shorterWidth).arg(ampersand)));
}

void TestCaptionShape::disabledLook()
{
    auto control = makeShape(QSize(100, 40), 1, TCaptionShape::stRoundRect);
    const QImage emptyEnabled = renderShape(*control);
    control->setEnabled(false);
    QCOMPARE(renderShape(*control), emptyEnabled); // the shape looks the same

    control->setCaption(QStringLiteral("Ab"));
    const QImage disabled = renderShape(*control);
    control->setEnabled(true);
    const QImage enabled = renderShape(*control);

    const QRect text = colourBox(enabled, TextColour);
    const QRect light = colourBox(disabled, LightColour);
    const QRect dark = colourBox(disabled, DarkColour);
    QVERIFY(!text.isNull());
    QVERIFY(colourBox(disabled, TextColour).isNull());
    // The dark copy sits where the enabled text does, the light one a pixel
    // right and down, partly covered by the dark one.
    QCOMPARE(dark, text);
    QVERIFY(!light.isNull());
    QCOMPARE(light.bottomRight(), dark.bottomRight() + QPoint(1, 1));
    QVERIFY(light.left() >= dark.left() && light.top() >= dark.top());
}

void TestCaptionShape::repaintOnlyOnChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("repaints");

    // Every "same" row sets the value the control already has.
    QTest::newRow("same shape") << Change([](TCaptionShape &s) { s.setShape(TCaptionShape::stRectangle); }) << false;
    QTest::newRow("shape") << Change([](TCaptionShape &s) { s.setShape(TCaptionShape::stCircle); }) << true;
    QTest::newRow("same alignment") << Change([](TCaptionShape &s) { s.setAlignment(TCaptionShape::taCenter); }) << false;
    QTest::newRow("alignment") << Change([](TCaptionShape &s) { s.setAlignment(TCaptionShape::taLeftJustify); }) << true;
    QTest::newRow("same layout") << Change([](TCaptionShape &s) { s.setTextLayout(TCaptionShape::tlCenter); }) << false;
    QTest::newRow("layout") << Change([](TCaptionShape &s) { s.setTextLayout(TCaptionShape::tlBottom); }) << true;
    QTest::newRow("same word wrap") << Change([](TCaptionShape &s) { s.setWordWrap(false); }) << false;
    QTest::newRow("word wrap") << Change([](TCaptionShape &s) { s.setWordWrap(true); }) << true;
    QTest::newRow("same caption") << Change([](TCaptionShape &s) { s.setCaption(QString()); }) << false;
    QTest::newRow("caption") << Change([](TCaptionShape &s) { s.setCaption(QStringLiteral("Search")); }) << true;
    QTest::newRow("same option") << Change([](TCaptionShape &s) { s.setPenColorAsBrush(false); }) << false;
    QTest::newRow("option") << Change([](TCaptionShape &s) { s.setPenColorAsBrush(true); }) << true;
    QTest::newRow("identical pen") << Change([](TCaptionShape &s) { s.setPen(QPen(Qt::black, 1, Qt::SolidLine)); }) << false;
    QTest::newRow("same pen colour") << Change([](TCaptionShape &s) { s.pen()->setColor(Qt::black); }) << false;
    QTest::newRow("pen colour") << Change([](TCaptionShape &s) { s.setPen(QPen(Qt::red, 1)); }) << true;
    QTest::newRow("pen width") << Change([](TCaptionShape &s) { s.pen()->setWidth(0); }) << true;
    QTest::newRow("pen style") << Change([](TCaptionShape &s) { s.pen()->setStyle(Qt::DashLine); }) << true;
    QTest::newRow("identical brush") << Change([](TCaptionShape &s) { s.setBrush(QBrush(Qt::white)); }) << false;
    QTest::newRow("brush colour") << Change([](TCaptionShape &s) { s.brush()->setColor(Qt::blue); }) << true;
    QTest::newRow("brush style") << Change([](TCaptionShape &s) { s.setBrush(QBrush(Qt::white, Qt::NoBrush)); }) << true;
}

void TestCaptionShape::repaintOnlyOnChange()
{
    QFETCH(Change, change);
    QFETCH(bool, repaints);

    CountingShape shape;
    change(shape);
    QCOMPARE(shape.repaints > 0, repaints);

    // Doing it again changes nothing more.
    shape.repaints = 0;
    change(shape);
    QCOMPARE(shape.repaints, 0);
}

void TestCaptionShape::penColorAsBrush()
{
    CountingShape shape;
    shape.setBrush(QBrush(Qt::blue));
    shape.setPen(QPen(Qt::red, 2));

    shape.setPenColorAsBrush(true);
    QCOMPARE(shape.pen()->color(), QColor(Qt::blue));

    // While on, setting the pen colour does not last; other attributes do.
    shape.pen()->setColor(Qt::yellow);
    QCOMPARE(shape.pen()->color(), QColor(Qt::blue));
    shape.setPen(QPen(Qt::yellow, 3));
    QCOMPARE(shape.pen()->color(), QColor(Qt::blue));
    QCOMPARE(shape.pen()->width(), 3);

    // The outline follows the fill, and the change repaints.
    shape.repaints = 0;
    shape.brush()->setColor(Qt::green);
    QCOMPARE(shape.pen()->color(), QColor(Qt::green));
    QVERIFY(shape.repaints > 0);

    // Turning it off leaves the pen's colour as it is.
    shape.setPenColorAsBrush(false);
    QCOMPARE(shape.pen()->color(), QColor(Qt::green));
    shape.pen()->setColor(Qt::red);
    QCOMPARE(shape.pen()->color(), QColor(Qt::red));

    // And the outline is drawn in the fill colour.
    auto control = makeShape(QSize(40, 40), 1);
    control->setPenColorAsBrush(true);
    const QImage image = renderShape(*control);
    QCOMPARE(image.pixel(0, 0), BrushColour);
    QCOMPARE(image.pixel(39, 39), BrushColour);
}

void TestCaptionShape::clicks_data()
{
    QTest::addColumn<MouseSteps>("steps");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");

    const QPoint inside(10, 10);
    const QPoint outside(100, 10);
    QTest::newRow("left click inside") << MouseSteps([=](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, inside);
    }) << 1 << 0;
    QTest::newRow("right click") << MouseSteps([=](QWidget *w) {
        QTest::mouseClick(w, Qt::RightButton, {}, inside);
    }) << 0 << 0;
    QTest::newRow("released outside") << MouseSteps([=](QWidget *w) {
        QTest::mousePress(w, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(w, Qt::LeftButton, {}, outside);
    }) << 0 << 0;
    QTest::newRow("release without press") << MouseSteps([=](QWidget *w) {
        QTest::mouseRelease(w, Qt::LeftButton, {}, inside);
    }) << 0 << 0;
    // What a double click delivers: press, release, press, double click, release.
    QTest::newRow("double click") << MouseSteps([=](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, inside);
        QTest::mousePress(w, Qt::LeftButton, {}, inside);
        QTest::mouseDClick(w, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(w, Qt::LeftButton, {}, inside);
    }) << 1 << 1;
}

void TestCaptionShape::clicks()
{
    QFETCH(MouseSteps, steps);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);

    TCaptionShape shape;
    shape.resize(50, 20);
    QSignalSpy clickSpy(&shape, &TCaptionShape::clicked);
    QSignalSpy doubleClickSpy(&shape, &TCaptionShape::doubleClicked);
    steps(&shape);
    QCOMPARE(clickSpy.count(), clicks);
    QCOMPARE(doubleClickSpy.count(), doubleClicks);
}

QTEST_MAIN(TestCaptionShape)
#include "tst_captionshape.moc"
