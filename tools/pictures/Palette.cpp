/*
 * Makes the fonts for the pictures, sized in pixels. Title and text fonts name the same two
 * families in opposite order, each serving as the other's fallback.
 */
#include "pictures/Palette.h"

#include <QFontMetricsF>

namespace skyrell::pictures {

namespace {
QFont makeFont(const QStringList &families, int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
} // namespace

QFont titleFont(int pixelSize, QFont::Weight weight)
{
    return makeFont({QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")}, pixelSize, weight);
}

QFont textFont(int pixelSize, QFont::Weight weight)
{
    return makeFont({QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")}, pixelSize, weight);
}

QFont fittedFont(QFont font, const QString &text, qreal maxWidth)
{
    // Stops at 6 pixels, so very long text can still exceed the width. A font sized in points
    // reports -1 here and comes back unchanged.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > maxWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace skyrell::pictures
