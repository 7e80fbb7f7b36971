#pragma once

#include <QRgb>

#include <algorithm>

class QImage;

namespace skyrell {

// Night mode's colours: lightness turned over while hue and saturation stay,
// so white paper goes black and black text white, yet a yellow taxiway stays
// yellow and a blue header blue (plain inversion would swap them for their
// complements). In HSL terms L becomes 1 - L; in RGB that is adding
// 1 - max - min to every channel, which is its own inverse.
namespace NightFilter {

// Inline: the render thread runs it over every pixel it lays on paper.
inline unsigned int apply(unsigned int rgb)
{
    const int r = qRed(rgb);
    const int g = qGreen(rgb);
    const int b = qBlue(rgb);
    const int shift = 255 - std::max({r, g, b}) - std::min({r, g, b});
    return qRgba(r + shift, g + shift, b + shift, qAlpha(rgb));
}

// In place; an image that is not 32-bit RGB is converted to it first.
void apply(QImage &image);

} // namespace NightFilter

} // namespace skyrell
