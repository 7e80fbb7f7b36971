#include "catalogue/DocumentPaths.h"

#include "catalogue/DiscPaths.h"

#include <QFileInfo>

namespace skyrell::DocumentPaths {

QString catalogueDocument(const QString &discFolder, const QString &set, const QString &pdfFileName)
{
    return discFolder + set + QStringLiteral("/pdf/") + DiscPaths::fromCatalogueName(pdfFileName);
}

QString standaloneName(int tag)
{
    switch (tag) {
    case 1:
        return QStringLiteral("Help");
    case 2:
        return QStringLiteral("News");
    case 3:
        return QStringLiteral("Validity");
    case 4:
        return QStringLiteral("Liability");
    case 5:
        return QStringLiteral("about");
    default:
        return {};
    }
}

QString standaloneDocument(const QString &discFolder, const QString &name)
{
    return discFolder + name + QStringLiteral(".pdf");
}

QString resolveCatalogueDocument(const QString &discFolder, const QString &set, const QString &pdfFileName,
                                 FolderNames *names)
{
    return DiscPaths::resolveFileInside(catalogueDocument(discFolder, set, pdfFileName),
                                        discFolder + set + QStringLiteral("/pdf"), discFolder, names);
}

QString resolveStandaloneDocument(const QString &discFolder, const QString &name)
{
    return DiscPaths::resolveFileInside(standaloneDocument(discFolder, name), discFolder);
}

QString readFailureMessage(const QString &path)
{
    const QString why = DiscPaths::readError(path);
    if (why.isEmpty())
        return {};
    return QStringLiteral("The file \"%1\" is on the disc but cannot be read: %2").arg(QFileInfo(path).fileName(), why);
}

} // namespace skyrell::DocumentPaths
