/*
 * Composes the paths of a disc's PDF documents and resolves them to canonical paths of existing
 * files. The composing functions join strings without looking at the disc. The resolving ones pass
 * the result to DiscPaths::resolveFileInside, which ignores letter case where needed, checks the
 * limits and answers with an empty string on failure.
 */
#include "catalogue/DocumentPaths.h"

#include "catalogue/DiscPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace skyrell::DocumentPaths {

QString catalogueDocument(const QString &discFolder, const QString &set, const QString &pdfFileName)
{
    // No separator is added after discFolder, so it must end in '/': "/d/", "aip" and "x\y.pdf"
    // give "/d/aip/pdf/x/y.pdf".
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

QString resolveLinkedDocument(const QString &discFolder, const QString &fromDocument, const QString &target)
{
    QString name = target.trimmed();
    if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        name = QUrl(name).toLocalFile();
    // Documents made on Windows name each other with backslashes.
    name = DiscPaths::fromCatalogueName(name);
    if (name.isEmpty())
        return {};
    const QString base = QFileInfo(fromDocument).absolutePath();
    // "../../aic/pdf/x.pdf" in "/d/aip/pdf/y.pdf" leads to "/d/aic/pdf/x.pdf", which passes while
    // the disc folder is the limit.
    const QString path = QDir::isAbsolutePath(name) ? name : QDir(base).filePath(name);
    // Without a disc, the document's own folder is as far as a link may reach.
    return DiscPaths::resolveFileInside(path, discFolder.isEmpty() ? base : discFolder);
}

QString readFailureMessage(const QString &path)
{
    const QString why = DiscPaths::readError(path);
    if (why.isEmpty())
        return {};
    // Both values go into one arg() call, so a "%2" inside a file name is not replaced.
    return QStringLiteral("The file \"%1\" is on the disc but cannot be read: %2").arg(QFileInfo(path).fileName(), why);
}

} // namespace skyrell::DocumentPaths
