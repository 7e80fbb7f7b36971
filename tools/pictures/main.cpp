// Draws the program's pictures and icons into a folder (normally
// src/resources/images). Not run by the build: its output is kept in the
// repository, so run it by hand after changing the artwork.

#include "pictures/PictureCatalogue.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace skyrell::pictures;

int main(int argc, char *argv[])
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: " << QFileInfo(args.value(0)).fileName() << " OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << '\n';
        return 1;
    }

    QString error;
    bool ok = PictureCatalogue::writeScalableIcon(folder, &error);
    if (!ok)
        err << error << '\n';
    for (const PictureFile &picture : PictureCatalogue::rasterPictures()) {
        if (!PictureCatalogue::write(picture, folder, &error)) {
            err << error << '\n';
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
