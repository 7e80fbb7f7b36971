/*
 * Holds the table of raster pictures and turns its entries into files. Each entry pairs a file
 * name, a pixel size and an encoding with a drawing function, so listing the pictures draws
 * nothing until write() calls render. The SVG icon has no entry in the table and goes through its
 * own writer. Both writers return false and put the reason in `error`, which they dereference
 * without a test, so callers must pass a valid pointer.
 */
#include "pictures/PictureCatalogue.h"

#include "pictures/AppIcon.h"
#include "pictures/BannerArt.h"
#include "pictures/Bmp32Writer.h"
#include "pictures/GlyphArt.h"
#include "pictures/StartArt.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

namespace skyrell::pictures {

namespace {
constexpr int JpegQuality = 95; // high enough that text edges stay clean
}

QList<PictureFile> PictureCatalogue::rasterPictures()
{
    // The sizes repeat what the drawing functions hard-code: StartArt::left() creates 432 × 94
    // itself. Change both together, or write() rejects the picture.
    return {
        {QStringLiteral("skyrell-viewer.png"), {32, 32}, Encoding::Png, &GlyphArt::windowIcon},
        {QStringLiteral("banner-left.bmp"), {134, 90}, Encoding::Bmp32, &BannerArt::left},
        {QStringLiteral("banner-right.jpg"), {296, 59}, Encoding::Jpeg, &BannerArt::right},
        {QStringLiteral("strip.jpg"), {291, 18}, Encoding::Jpeg, &BannerArt::strip},
        {QStringLiteral("start-left.jpg"), {432, 94}, Encoding::Jpeg, &StartArt::left},
        {QStringLiteral("start-right.jpg"), {480, 580}, Encoding::Jpeg, &StartArt::right},
        {QStringLiteral("search.bmp"), {20, 20}, Encoding::Bmp24, &GlyphArt::searchGlyph},
        {QStringLiteral("globe.png"), {16, 16}, Encoding::Png, &GlyphArt::globe},
    };
}

QString PictureCatalogue::scalableIconName()
{
    return QStringLiteral("skyrell-viewer.svg");
}

bool PictureCatalogue::write(const PictureFile &picture, const QDir &folder, QString *error)
{
    const QImage image = picture.render();
    // Tested before any file is opened, so a wrongly sized drawing leaves an earlier file as it
    // was.
    if (image.size() != picture.size) {
        *error = QStringLiteral("%1: drawn at %2 × %3 instead of %4 × %5")
                     .arg(picture.fileName)
                     .arg(image.width())
                     .arg(image.height())
                     .arg(picture.size.width())
                     .arg(picture.size.height());
        return false;
    }

    const QString path = folder.filePath(picture.fileName);
    if (picture.encoding == Encoding::Bmp32) {
        // QSaveFile replaces the target only on commit(), so a failed write keeps the previous
        // file.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && Bmp32Writer::write(image, file) && file.commit())
            return true;
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }

    QImageWriter writer(path);
    switch (picture.encoding) {
    case Encoding::Jpeg:
        writer.setFormat("jpeg");
        writer.setQuality(JpegQuality);
        writer.setOptimizedWrite(true);
        break;
    case Encoding::Bmp24:
        writer.setFormat("bmp");
        break;
    case Encoding::Png:
        writer.setFormat("png");
        break;
    // Already handled above; listed so that the switch covers each enumerator.
    case Encoding::Bmp32:
        break;
    }
    if (writer.write(image))
        return true;
    *error = QStringLiteral("%1: %2").arg(path, writer.errorString());
    return false;
}

bool PictureCatalogue::writeScalableIcon(const QDir &folder, QString *error)
{
    QSaveFile file(folder.filePath(scalableIconName()));
    // QIODevice::write returns the byte count or -1, hence the comparison with 0.
    if (file.open(QIODevice::WriteOnly)
        && file.write(AppIcon::art(AppIcon::Tile::Rounded).toSvg()) >= 0 && file.commit())
        return true;
    *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return false;
}

} // namespace skyrell::pictures
