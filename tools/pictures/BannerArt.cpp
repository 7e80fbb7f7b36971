/*
 * Paints the banner's images at fixed pixel sizes on an opaque canvas in the window colour. left()
 * and strip() must agree on TileLeft and TileFoot, since the strip continues the tile from the row
 * where the left image ends. right() is independent of them and only sets text, shrinking it to
 * the width available.
 */
#include "pictures/BannerArt.h"

#include "pictures/AppIcon.h"
#include "pictures/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skyrell::pictures {

namespace {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(palette::Page);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
}

// The tile's colour at its foot is the strip's colour, so the two join.
const QColor TileTop = palette::AccentLight;
const QColor TileFoot = palette::Accent;

} // namespace

QImage BannerArt::left()
{
    QImage image = canvas(134, 90);
    QPainter painter(&image);
    prepare(painter);

    // The tile runs off the bottom edge to continue in the strip below.
    QPainterPath tile;
    // The tile reaches down to y = 108 on a canvas 90 high, so its lower rounded corners fall
    // outside and the sides are still straight at the cut. The gradient ends at 90 to reach the
    // foot colour there.
    tile.addRoundedRect(QRectF(TileLeft, 8, TileRight - TileLeft, 100), 9, 9);
    QLinearGradient sky(0, 8, 0, 90);
    sky.setColorAt(0, TileTop);
    sky.setColorAt(1, TileFoot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawPath(tile);

    // A soft highlight across the upper half.
    QLinearGradient sheen(0, 8, 0, 50);
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(sheen);
    painter.drawPath(tile.intersected([] {
        QPainterPath upper;
        upper.addRect(0, 0, 134, 50);
        return upper;
    }()));

    painter.save();
    constexpr qreal EmblemSize = 76;
    // Centres the emblem across the tile: (8 + 126 - 76) / 2 = 29, which puts its middle at x =
    // 67. It is drawn in a 32-unit space, hence the scale of 76 / 32.
    painter.translate((TileLeft + TileRight - EmblemSize) / 2, 11);
    painter.scale(EmblemSize / 32, EmblemSize / 32);
    AppIcon::emblem().paint(painter);
    painter.restore();
    return image;
}

QImage BannerArt::right()
{
    QImage image = canvas(296, 59);
    QPainter painter(&image);
    prepare(painter);

    constexpr qreal Margin = 12;
    const QRectF area(Margin, 0, 296 - 2 * Margin, 59);

    const QString brand = QStringLiteral("Skyrell ");
    // Cut by length, not by search: the title has to begin with the brand text, or the two drawn
    // pieces no longer spell it.
    const QString rest = ProductTitle.mid(brand.size());
    const QFont title = fittedFont(titleFont(25), ProductTitle, area.width());
    const QFontMetricsF metrics(title);
    const qreal baseline = 33;
    // Starts far enough left for the whole title to end at the right margin. The brand includes
    // its trailing space, so its advance also covers the gap before the rest.
    qreal x = area.right() - metrics.horizontalAdvance(ProductTitle);
    painter.setFont(title);
    painter.setPen(palette::AccentDeep);
    painter.drawText(QPointF(x, baseline), brand);
    x += metrics.horizontalAdvance(brand);
    painter.setPen(palette::Ink);
    painter.drawText(QPointF(x, baseline), rest);

    const QFont sub = fittedFont(textFont(11), Subtitle, area.width());
    painter.setFont(sub);
    painter.setPen(palette::SplitterLine);
    painter.drawText(QRectF(area.left(), 39, area.width(), 16), Qt::AlignRight | Qt::AlignVCenter,
                     Subtitle);
    return image;
}

QImage BannerArt::strip()
{
    QImage image = canvas(291, 18);
    QPainter painter(&image);
    prepare(painter);

    // A bar that leaves the tile's foot and fades into the window colour.
    QPainterPath bar;
    bar.moveTo(TileLeft, 0);
    bar.lineTo(291, 0);
    bar.lineTo(291, 14);
    bar.lineTo(TileLeft + 6, 14);
    bar.quadTo(TileLeft, 14, TileLeft, 8);
    bar.closeSubpath();
    QLinearGradient fade(0, 0, 291, 0);
    fade.setColorAt(0, TileFoot);
    // Solid up to 0.55 × 291, about x = 160, then fading. The caption is white, so a longer one
    // would run into the fade and lose contrast.
    fade.setColorAt(0.55, TileFoot);
    fade.setColorAt(1, palette::Page);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fade);
    painter.drawPath(bar);

    QFont caption = textFont(9, QFont::Bold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    painter.setFont(caption);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(TileLeft + 10, 0, 240, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("SKYRELL CD VIEWER"));
    return image;
}

} // namespace skyrell::pictures
