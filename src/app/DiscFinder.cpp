/*
 * Collects the folders that may hold a disc, tests them, and describes those that pass. find()
 * puts the remembered folder ahead of the mount points parsed from the mount table, then drops
 * duplicates and places isDisc() rejects. The remembered folder is a small file that
 * rememberDisc() writes and lastDisc() reads, and the two must agree on its form: one absolute
 * path on one line. Unreadable input gives an empty result, so a search can go on with what is
 * left.
 */
#include "app/DiscFinder.h"

#include "catalogue/AutorunInfo.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentSets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace skyrell {

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes in paths as octal escapes.
QString unescapeMountPath(const QByteArray &field)
{
    QByteArray path;
    path.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash and three octal digits stand for one byte: "My\040Disc" gives code 32, a
        // blank, and so "My Disc". The length test makes sure three characters follow the
        // backslash.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            // Digits that are not octal, or a value past \377 that no byte can hold, leave the
            // backslash in the path as it stands.
            if (ok && digits.size() == 3 && code < 256) {
                path.append(char(code));
                i += 3;
                continue;
            }
        }
        path.append(field[i]);
    }
    // Decoded after the bytes are joined, so a character of several bytes is read whole.
    return QFile::decodeName(path);
}

bool underFolder(const QString &path, const QString &folder)
{
    // The added slash keeps "/mnt2" from counting as a folder under "/mnt".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

DiscFinder::DiscFinder(MountTable mountTable, QString configFolder)
    : m_mountTable(std::move(mountTable)), m_configFolder(std::move(configFolder))
{
}

DiscFinder::MountTable DiscFinder::systemMountTable()
{
    return [] {
        QFile file(QStringLiteral("/proc/self/mountinfo"));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        // A file of /proc gives its text a page at a time, and tells no size.
        QByteArray table;
        // The size is tested before each piece is read, so the result can pass the limit by less
        // than one 64 KB piece.
        while (table.size() < MaxMountTableSize) {
            const QByteArray piece = file.read(64 * 1024);
            if (piece.isEmpty())
                break;
            table += piece;
        }
        return table;
    };
}

bool DiscFinder::isDisc(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString disc = DiscPaths::asFolder(folder);
    // One file test settles most of it; the document sets are gone through when there is no
    // autorun.inf.
    if (DiscPaths::fileExists(AutorunInfo::pathOnDisc(disc)))
        return true;
    const auto &sets = DocumentSets::all();
    return std::any_of(sets.begin(), sets.end(),
                       [&disc](const DocumentSet &set) { return DocumentSets::isAvailable(disc, set); });
}

QStringList DiscFinder::candidateMounts(const QByteArray &mountInfo)
{
    // Removable media: optical discs and their images, wherever they are mounted.
    static const QList<QByteArray> discFileSystems = {"iso9660", "udf"};
    QStringList mounts;
    for (const QByteArray &line : mountInfo.split('\n')) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        // The optional fields begin at index 6, so the search for the separator starts there. In
        // "36 35 11:0 / /media/X ro - iso9660 /dev/sr0 ro" the dash is at 6 and the type at 7.
        // Without a dash the type stays empty, and the mount can still qualify by its place.
        const qsizetype dash = fields.indexOf("-", 6);
        const QByteArray type = dash > 0 && dash + 1 < fields.size() ? fields[dash + 1] : QByteArray();
        const QString mount = unescapeMountPath(fields[4]);
        if (!mount.startsWith(QLatin1Char('/')))
            continue;
        const bool desktopPlace = underFolder(mount, QStringLiteral("/media"))
                                  || underFolder(mount, QStringLiteral("/run/media"))
                                  || underFolder(mount, QStringLiteral("/mnt"));
        if ((desktopPlace || discFileSystems.contains(type)) && !mounts.contains(mount))
            mounts << mount;
    }
    return mounts;
}

FoundDisc DiscFinder::describe(const QString &folder)
{
    FoundDisc disc;
    disc.folder = DiscPaths::asFolder(folder);
    disc.label = QDir(folder).dirName();
    disc.releaseDate = AutorunInfo::loadFromDisc(disc.folder).releaseDate();
    return disc;
}

std::vector<FoundDisc> DiscFinder::find() const
{
    QStringList places;
    // First in the list, so it is also first in the result, and its path is the one kept when the
    // mount table names the same disc.
    if (const QString last = lastDisc(); !last.isEmpty())
        places << last;
    // Calling an empty std::function would throw, so a finder without a mount table uses the
    // remembered folder alone.
    if (m_mountTable)
        places << candidateMounts(m_mountTable());
    std::vector<FoundDisc> found;
    QStringList seen;
    for (const QString &place : places) {
        // The same disc reached by two paths (a link, a bind mount) is offered once.
        const QString real = QFileInfo(place).canonicalFilePath();
        // canonicalFilePath() is empty for a path that does not exist, which drops a remembered
        // disc that is no longer mounted. The disc test comes last as it looks into the folder.
        if (real.isEmpty() || seen.contains(real) || !isDisc(place))
            continue;
        seen << real;
        found.push_back(describe(place));
    }
    return found;
}

QString DiscFinder::lastDisc() const
{
    if (m_configFolder.isEmpty())
        return {};
    QFile file(QDir(m_configFolder).filePath(QLatin1String(LastDiscFileName)));
    // An oversized file is refused whole, since a path cut off at the limit could name another
    // folder.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxLastDiscSize)
        return {};
    const QByteArray data = file.read(MaxLastDiscSize).trimmed();
    // One absolute path, one line; anything else is not ours.
    if (data.isEmpty() || data.contains('\n') || data.contains('\0') || !data.startsWith('/'))
        return {};
    return QString::fromUtf8(data);
}

bool DiscFinder::rememberDisc(const QString &folder) const
{
    if (m_configFolder.isEmpty() || folder.isEmpty())
        return false;
    if (!QDir().mkpath(m_configFolder))
        return false;
    // QSaveFile writes to a temporary file and replaces the old one in commit(), so a failed write
    // leaves the earlier path in place and makes commit() return false.
    QSaveFile file(QDir(m_configFolder).filePath(QLatin1String(LastDiscFileName)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Made absolute because lastDisc() refuses text that does not begin with '/'; the newline is
    // trimmed there.
    file.write(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8() + '\n');
    return file.commit();
}

} // namespace skyrell
