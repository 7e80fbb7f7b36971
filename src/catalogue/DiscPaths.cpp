#include "catalogue/DiscPaths.h"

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
QString matchEntry(const QString &folder, const QString &name, bool wantFolder)
{
    const QString exact = folder + name;
    const QFileInfo info(exact);
    if (wantFolder ? info.isDir() : info.isFile())
        return exact;
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QDir::Filters filters =
        (wantFolder ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Sorted, so that the choice among several matches is stable.
    for (const QString &entry : dir.entryList(filters, QDir::Name)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0
            && (wantFolder || isFile(folder + entry)))
            return folder + entry;
    }
    return {};
}

} // namespace

QString resolveFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (isFile(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const bool last = i == parts.size() - 1;
        if (part.isEmpty()) {
            if (last)
                return {}; // a trailing separator names a folder
            continue;
        }
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            current += part + QLatin1Char('/');
            continue;
        }
        const QString found = matchEntry(current, part, !last);
        if (found.isEmpty())
            return {};
        current = last ? found : found + QLatin1Char('/');
    }
    return isFile(current) ? current : QString();
}

namespace {

bool inside(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

} // namespace

QString resolveFileInside(const QString &path, const QString &folder, const QString &boundary)
{
    // Compared as absolute paths: "./x" lies inside "./" though "x" does not start with ".".
    const auto absolute = [](const QString &p) { return QDir::cleanPath(QDir::current().absoluteFilePath(p)); };
    if (folder.isEmpty() || !inside(absolute(path), absolute(folder)))
        return {};
    const QString found = resolveFile(path);
    if (found.isEmpty())
        return {};
    const QString real = QFileInfo(found).canonicalFilePath();
    // The boundary may itself be reached through a symlink (a mount point, say).
    const QString realBoundary = QFileInfo(boundary.isEmpty() ? folder : boundary).canonicalFilePath();
    if (real.isEmpty() || realBoundary.isEmpty() || !inside(real, realBoundary))
        return {};
    return real;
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
