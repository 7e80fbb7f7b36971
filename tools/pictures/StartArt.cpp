/*
 * Paints the two start pictures in layers from back to front, so the order of the drawing calls
 * decides what covers what. The left one puts a badge with the emblem beside two lines of text.
 * The right one paints the chart, then the airliner's shadow, the airliner, and finally the header
 * and footer bands over them. The right picture is laid out 500 units wide and mapped to 480
 * pixels by one transform, which has to be switched off and on again around the shadow.
 */
#include "pictures/StartArt.h"

#include "pictures/AeronauticalChart.h"
#include "pictures/Airliner.h"
#include "pictures/AppIcon.h"
#include "pictures/Blur.h"
#include "pictures/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace skyrell::pictures {

namespace {

// Render hints belong to a painter, not to its image, so each new QPainter here needs this call,
// the one in shadowLayer() included.
void prepare(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
}

// Draws `ProductTitle` with the maker's name in the accent colour.
void drawTitle(QPainter &painter, QPointF baseline, const QFont &font, const QColor &brand,
               const QColor &rest)
{
    // Must equal the start of ProductTitle, trailing space included. Its 8 characters are cut off
    // the title below, which leaves "Electronic AIP" to be drawn after it.
    const QString name = QStringLiteral("Skyrell ");
    painter.setFont(font);
    painter.setPen(brand);
    painter.drawText(baseline, name);
    painter.setPen(rest);
    painter.drawText(baseline + QPointF(QFontMetricsF(font).horizontalAdvance(name), 0),
                     ProductTitle.mid(name.size()));
}

// The airliner's shadow on the chart, blurred as if cast from some height.
QImage shadowLayer(QSize size, const QTransform &plane, QPointF offset)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1B, 0x48, 0x66, 80));
    // Qt applies the left factor first, so the offset is added after the plane's rotation and
    // scaling. It therefore stays in image pixels: (26, 40) moves the shadow 26 right and 40 down,
    // whatever the plane's heading.
    painter.setTransform(plane * QTransform::fromTranslate(offset.x(), offset.y()));
    painter.drawPath(Airliner::silhouette());
    // Ends painting before the layer is read by the blur.
    painter.end();
    return blurred(layer, 4);
}

} // namespace

QImage StartArt::left()
{
    QImage image(432, 94, QImage::Format_RGB32);
    image.fill(palette::Page);
    QPainter painter(&image);
    prepare(painter);

    // Emblem on a round blue badge.
    const QPointF centre(47, 47);
    QRadialGradient badge(centre + QPointF(-10, -14), 46);
    badge.setColorAt(0, palette::AccentLight);
    badge.setColorAt(1, palette::AccentDeep);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
    painter.setBrush(badge);
    painter.drawEllipse(centre, 38, 38);
    painter.save();
    painter.translate(centre - QPointF(31, 31));
    // Maps 32 drawing units to 62 pixels. With the origin moved by half of 62, the emblem's square
    // runs from 16 to 78, centred on the badge at 47.
    painter.scale(62.0 / 32, 62.0 / 32);
    AppIcon::emblem().paint(painter);
    painter.restore();

    constexpr qreal TextLeft = 100;
    // 432 - 100 - 8 = 324 pixels, the limit that fittedFont() shrinks the title to.
    constexpr qreal TextWidth = 432 - TextLeft - 8;
    painter.setFont(titleFont(17, QFont::Normal));
    painter.setPen(palette::SplitterLine);
    painter.drawText(QPointF(TextLeft + 1, 36), Greeting);

    const QFont title = fittedFont(titleFont(30), ProductTitle, TextWidth);
    drawTitle(painter, QPointF(TextLeft, 67), title, palette::AccentDeep, palette::Ink);

    QLinearGradient rule(TextLeft, 0, 432, 0);
    rule.setColorAt(0, palette::Accent);
    // Alpha 0 at the right end makes the rule fade out into the page.
    rule.setColorAt(1, QColor(0x40, 0xAD, 0xE1, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rule);
    painter.drawRect(QRectF(TextLeft + 1, 76, TextWidth, 2));
    return image;
}

QImage StartArt::right()
{
    constexpr QSize Size(480, 580);
    // 480 / 500 = 0.96, applied to x only: x = 500 lands on pixel 480, while heights stay as they
    // are.
    const QTransform squeeze = QTransform::fromScale(Size.width() / RightDisplayWidth, 1);

    QImage image(Size, QImage::Format_RGB32);
    QPainter painter(&image);
    prepare(painter);
    painter.setTransform(squeeze);
    AeronauticalChart::paint(painter);

    // The airliner crossing the chart towards the upper right, its shadow below.
    const QTransform plane = QTransform().translate(240, 352).rotate(38).scale(140, 140);
    // The shadow layer already has the image's size and contains the squeeze, so it must be drawn
    // untransformed or it would be squeezed twice.
    painter.resetTransform();
    painter.drawImage(0, 0, shadowLayer(Size, plane * squeeze, QPointF(26, 40)));
    painter.setTransform(plane * squeeze);
    // The plane's transform enlarges by 140, so this length comes out as one layout unit.
    Airliner::paint(painter, 1.0 / 140);

    // Header band with the greeting and the title.
    painter.setTransform(squeeze);
    constexpr qreal BandHeight = 118;
    QLinearGradient band(0, 0, 0, BandHeight);
    band.setColorAt(0, palette::AccentDeep);
    band.setColorAt(1, palette::Accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRect(QRectF(0, 0, RightDisplayWidth, BandHeight));
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRect(QRectF(0, BandHeight, RightDisplayWidth, 2));

    painter.setFont(titleFont(24, QFont::Normal));
    painter.setPen(QColor(0xE4, 0xF4, 0xFC));
    painter.drawText(QPointF(28, 46), Greeting);
    // 500 - 56 leaves 444 units for the title, measured before the squeeze.
    const QFont title = fittedFont(titleFont(44), ProductTitle, RightDisplayWidth - 56);
    drawTitle(painter, QPointF(26, 94), title, Qt::white, Qt::white);

    // Footer band.
    constexpr qreal FooterTop = 548;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::Ink);
    painter.drawRect(QRectF(0, FooterTop, RightDisplayWidth, 580 - FooterTop));
    QFont footer = textFont(11, QFont::Bold);
    footer.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    painter.setFont(footer);
    painter.setPen(QColor(0xD9, 0xE8, 0xF0));
    painter.drawText(QRectF(0, FooterTop, RightDisplayWidth, 580 - FooterTop), Qt::AlignCenter,
                     Subtitle.toUpper());
    return image;
}

} // namespace skyrell::pictures
