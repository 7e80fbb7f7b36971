/*
 * Recolours an image in place for night mode, one pixel at a time, after bringing it to a 32-bit
 * format so that a scan line can be read as an array of QRgb.
 */
#include "viewer/pdfview/NightFilter.h"

#include <QImage>

namespace skyrell::NightFilter {

void apply(QImage &image)
{
    // Tiles are opaque, so premultiplied pixels are plain ones.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = apply(line[x]);
    }
}

} // namespace skyrell::NightFilter
