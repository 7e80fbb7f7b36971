#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QDir;

namespace skyrell::pictures {

enum class Encoding { Bmp32, Bmp24, Jpeg, Png };

struct PictureFile
{
    QString fileName;
    QSize size;
    Encoding encoding;
    std::function<QImage()> render;
};

// Every picture the program ships, with the form it must have on disk.
class PictureCatalogue
{
public:
    static QList<PictureFile> rasterPictures();
    static QString scalableIconName();

    // Renders and writes into `folder`; on failure returns false and says why.
    static bool write(const PictureFile &picture, const QDir &folder, QString *error);
    static bool writeScalableIcon(const QDir &folder, QString *error);
};

} // namespace skyrell::pictures
