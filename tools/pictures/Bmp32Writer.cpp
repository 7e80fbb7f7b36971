/*
 * Writes an image as a BMP stream: file header, info header, then pixels. The file overload opens
 * the target and passes it to the device overload, which needs a device already open for writing.
 */
#include "pictures/Bmp32Writer.h"

#include <QDataStream>
#include <QFile>
#include <QImage>

namespace skyrell::pictures {

bool Bmp32Writer::write(const QImage &image, QIODevice &device)
{
    if (image.isNull())
        return false;

    constexpr quint32 FileHeaderSize = 14;
    constexpr quint32 InfoHeaderSize = 40;
    constexpr quint32 PixelsPerMetre = 3780; // 96 dots per inch
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // Four bytes per pixel keep rows aligned without padding. A 32 × 32 image takes 4096 bytes,
    // 4150 with headers.
    const quint32 imageSize = quint32(pixels.width()) * quint32(pixels.height()) * 4;

    QDataStream out(&device);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(FileHeaderSize + InfoHeaderSize + imageSize) << quint16(0) << quint16(0)
        << quint32(FileHeaderSize + InfoHeaderSize);
    out << InfoHeaderSize << qint32(pixels.width()) << qint32(pixels.height()) << quint16(1)
        << quint16(32) << quint32(0) /* uncompressed */ << imageSize << qint32(PixelsPerMetre)
        << qint32(PixelsPerMetre) << quint32(0) << quint32(0);

    // The positive height in the header means bottom-up rows, so the last row goes first.
    for (int y = pixels.height() - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            out << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x]))
                << quint8(0xFF);
    }
    return out.status() == QDataStream::Ok;
}

bool Bmp32Writer::write(const QImage &image, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Written bytes may still sit in the file's buffer; flushing brings a late failure into the
    // result.
    return write(image, file) && file.flush();
}

} // namespace skyrell::pictures
