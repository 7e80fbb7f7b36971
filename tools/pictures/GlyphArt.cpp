/*
 * Renders the small pictures pixel by pixel at their final size, each in the format its use calls
 * for. windowIcon() needs no alpha, globe() keeps it, and searchGlyph() trades it for a key
 * colour: it draws on a transparent canvas first and then uses that canvas's alpha to decide which
 * pixels get the key.
 */
#include "pictures/GlyphArt.h"

#include "pictures/AppIcon.h"
#include "pictures/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace skyrell::pictures {

namespace {

QImage transparentCanvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

} // namespace

QImage GlyphArt::windowIcon()
{
    // A new QImage holds undefined pixels and this one is not filled. The square tile covers them
    // all; a rounded one would leave the corners undefined.
    QImage image(32, 32, QImage::Format_RGB888);
    QPainter painter(&image);
    prepare(painter);
    AppIcon::art(AppIcon::Tile::Square).paint(painter);
    return image;
}

QImage GlyphArt::searchGlyph()
{
    QImage art = transparentCanvas(20);
    {
        QPainter painter(&art);
        prepare(painter);
        const QPointF lens(8, 8);

        // Handle first, so the rim overlaps its root.
        painter.setPen(QPen(palette::Ink, 3.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(12.6, 12.6), QPointF(17.2, 17.2));

        QRadialGradient glass(lens + QPointF(-1.8, -1.8), 6.5);
        glass.setColorAt(0, QColor(0xF2, 0xFA, 0xFE));
        glass.setColorAt(1, QColor(0xB9, 0xDF, 0xF3));
        painter.setPen(QPen(palette::AccentDeep, 2.0));
        painter.setBrush(glass);
        painter.drawEllipse(lens, 5.6, 5.6);

        // Glint on the glass.
        painter.setPen(QPen(QColor(0xFE, 0xFE, 0xFE), 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so the arc
        // runs from 100 to 160 degrees, at the upper left.
        painter.drawArc(QRectF(lens.x() - 3.6, lens.y() - 3.6, 7.2, 7.2), 100 * 16, 60 * 16);
    }

    // Edges are blended against the window colour the glyph is shown on; every
    // pixel the drawing leaves untouched becomes the transparent white.
    QImage glyph(20, 20, QImage::Format_RGB888);
    glyph.fill(palette::Page);
    {
        QPainter painter(&glyph);
        painter.drawImage(0, 0, art);
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The alpha of the first canvas decides, not the blended colour, so a drawn pixel that
            // happens to match the window colour stays visible. pixel() reports full alpha for
            // this format, which lets it be compared with the key directly.
            if (qAlpha(art.pixel(x, y)) == 0)
                glyph.setPixel(x, y, TransparentKey);
            else if (glyph.pixel(x, y) == TransparentKey)
                glyph.setPixel(x, y, qRgb(0xFE, 0xFE, 0xFE)); // keep drawn white opaque
        }
    }
    return glyph;
}

QImage GlyphArt::globe()
{
    QImage image = transparentCanvas(16);
    QPainter painter(&image);
    prepare(painter);

    // Centred on a pixel centre so that the grid lines fall on whole pixels.
    const QPointF centre(7.5, 7.5);
    constexpr qreal Radius = 7;
    QRadialGradient sea(centre + QPointF(-2.5, -3), 9);
    sea.setColorAt(0, QColor(0x9E, 0xDB, 0xF7));
    sea.setColorAt(0.6, palette::Accent);
    sea.setColorAt(1, palette::AccentDeep);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sea);
    painter.drawEllipse(centre, Radius, Radius);

    // Meridians and parallels, clipped to the sphere.
    QPainterPath sphere;
    // The clip ends at radius 6.5, the middle of the rim drawn later. That one-pixel rim covers 6
    // to 7 and hides the line ends; clipping must be off by then, or its outer half would be cut
    // away.
    sphere.addEllipse(centre, Radius - 0.5, Radius - 0.5);
    painter.setClipPath(sphere);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
    painter.drawLine(QPointF(0, 7.5), QPointF(15, 7.5));
    painter.drawLine(QPointF(7.5, 0), QPointF(7.5, 15));
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    painter.drawEllipse(centre, 3.5, Radius);
    painter.drawLine(QPointF(0, 3.5), QPointF(15, 3.5));
    painter.drawLine(QPointF(0, 11.5), QPointF(15, 11.5));
    painter.setClipping(false);

    painter.setPen(QPen(palette::Ink, 1.0));
    painter.drawEllipse(centre, Radius - 0.5, Radius - 0.5);
    // Ends painting before the pixels are converted from premultiplied to plain alpha.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace skyrell::pictures
