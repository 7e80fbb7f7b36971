#include "catalogue/DiscPaths.h"

#include "catalogue/FolderNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace skyrell::DiscPaths {

QString programFolder()
{
    return asFolder(QCoreApplication::applicationDirPath());
}

QString asFolder(const QString &path)
{
    QString folder = QDir::fromNativeSeparators(path);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

namespace {

// Regular files only: opening a FIFO waits for a writer, a device may never answer.
bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The entry of `folder` whose name equals `name` ignoring case; exact first.
QString matchEntry(const QString &folder, const QString &name, bool wantFolder, FolderNames *names)
{
    const QString exact = folder + name;
    const QFileInfo info(exact);
    if (wantFolder ? info.isDir() : info.isFile())
        return exact;
    const QStringList candidates = names ? names->matches(folder, name) : FolderNames::listMatches(folder, name);
    for (const QString &entry : candidates) {
        const QFileInfo candidate(folder + entry);
        if (wantFolder ? candidate.isDir() : candidate.isFile())
            return folder + entry;
    }
    return {};
}

// The file (or, with `wantFolder`, the folder) a path names, one component at a time.
QString resolve(const QString &path, bool wantFolder, FolderNames *names)
{
    if (path.isEmpty())
        return {};
    if (wantFolder ? QFileInfo(path).isDir() : isFile(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const bool last = i == parts.size() - 1;
        if (part.isEmpty()) {
            if (last && !wantFolder)
                return {}; // a trailing separator names a folder
            continue;
        }
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            current += part + QLatin1Char('/');
            continue;
        }
        const QString found = matchEntry(current, part, wantFolder || !last, names);
        if (found.isEmpty())
            return {};
        current = last ? found : found + QLatin1Char('/');
    }
    if (wantFolder)
        return QFileInfo(current).isDir() ? current : QString();
    return isFile(current) ? current : QString();
}

bool inside(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

// Compared as absolute paths: "./x" lies inside "./" though "x" does not start with ".".
QString absolute(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

QString resolveFile(const QString &path, FolderNames *names)
{
    return resolve(path, false, names);
}

QString resolveFolderInside(const QString &path, const QString &boundary, FolderNames *names)
{
    const QString found = resolve(path, true, names);
    if (found.isEmpty())
        return {};
    const QString real = QFileInfo(found).canonicalFilePath();
    if (real.isEmpty() || boundary.isEmpty())
        return real;
    // The boundary may itself be reached through a symlink (a mount point, say).
    const QString realBoundary = QFileInfo(boundary).canonicalFilePath();
    if (realBoundary.isEmpty() || (real != realBoundary && !inside(real, realBoundary)))
        return {};
    return real;
}

QString resolveFileInside(const QString &path, const QString &folder, const QString &boundary, FolderNames *names)
{
    if (folder.isEmpty() || !inside(absolute(path), absolute(folder)))
        return {};
    const QString found = resolveFile(path, names);
    if (found.isEmpty())
        return {};
    const QString real = QFileInfo(found).canonicalFilePath();
    const QString realBoundary = QFileInfo(boundary.isEmpty() ? folder : boundary).canonicalFilePath();
    if (real.isEmpty() || realBoundary.isEmpty() || !inside(real, realBoundary))
        return {};
    // A folder of the disc that leads elsewhere (a set's pdf folder, say)
    // holds nothing of the disc's, even where its files lead back.
    if (!boundary.isEmpty() && absolute(folder) != absolute(boundary)
        && resolveFolderInside(folder, boundary, names).isEmpty())
        return {};
    return real;
}

bool nameIsReadable(const QString &folder)
{
    return !folder.contains(QChar::ReplacementCharacter) || QFileInfo::exists(folder);
}

QString readError(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("not a file");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return {};
    return file.errorString();
}

QString fromCatalogueName(const QString &name)
{
    QString converted = name;
    converted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return converted;
}

} // namespace skyrell::DiscPaths
