#pragma once

#include <QString>

class QImage;
class QIODevice;

namespace skyrell::pictures {

// Qt's own BMP writer always produces 24 bits per pixel; this one writes the
// 32-bit form (uncompressed, bottom-up rows, the fourth byte fully opaque).
class Bmp32Writer
{
public:
    static bool write(const QImage &image, QIODevice &device);
    static bool write(const QImage &image, const QString &fileName);
};

} // namespace skyrell::pictures
