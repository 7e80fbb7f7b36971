#pragma once

class QImage;

namespace skyrell {

// Night mode's colours: lightness turned over while hue and saturation stay,
// so white paper goes black and black text white, yet a yellow taxiway stays
// yellow and a blue header blue (plain inversion would swap them for their
// complements). In HSL terms L becomes 1 - L; in RGB that is adding
// 1 - max - min to every channel, which is its own inverse.
namespace NightFilter {

unsigned int apply(unsigned int rgb);
// In place; an image that is not 32-bit RGB is converted to it first.
void apply(QImage &image);

} // namespace NightFilter

} // namespace skyrell
