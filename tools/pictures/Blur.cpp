/*
 * Blurs by running a box average along rows and then columns, three times over. Each pass slides a
 * window along one line and writes back in place.
 */
#include "pictures/Blur.h"

#include <QImage>

#include <array>
#include <vector>

namespace skyrell::pictures {

namespace {

// One box-blur pass along rows (or columns, when `vertical`), on premultiplied pixels.
void boxPass(QImage &image, int radius, bool vertical)
{
    const int lines = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    const int window = 2 * radius + 1;
    // Holds the untouched line, because the window still needs old values behind the pixel being
    // overwritten.
    std::vector<QRgb> source(length);
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb & {
            return vertical ? reinterpret_cast<QRgb *>(image.scanLine(i))[line]
                            : reinterpret_cast<QRgb *>(image.scanLine(line))[i];
        };
        for (int i = 0; i < length; ++i)
            source[i] = pixel(i);
        std::array<int, 4> sum{};
        auto add = [&](int i, int sign) {
            // Pixels beyond the edge count as transparent while the divisor stays the same, so
            // borders fade: with radius 2, an opaque line starts at 3 × 255 / 5 = 153.
            if (i < 0 || i >= length)
                return;
            const QRgb p = source[i];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

// The size stays the same and colour spreads up to 3 × radius pixels each way, so radius 4 needs a
// clear margin of 12.
QImage blurred(const QImage &image, int radius)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius < 1)
        return result;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(result, radius, false);
        boxPass(result, radius, true);
    }
    return result;
}

} // namespace skyrell::pictures
