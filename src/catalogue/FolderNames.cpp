#include "catalogue/FolderNames.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace skyrell {

namespace {

// Names that compare equal ignoring case (QString::compare folds each code
// point on its own) share this key.
QString caseKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        const char32_t folded = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded)) {
            key.append(QChar(QChar::highSurrogate(folded)));
            key.append(QChar(QChar::lowSurrogate(folded)));
        } else {
            key.append(QChar(char16_t(folded)));
        }
    }
    return key;
}

QString listable(const QString &folder)
{
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

// A folder's modification time, or -1 when it is no folder.
qint64 modifiedTime(const QString &folder)
{
    const QFileInfo info(listable(folder));
    if (!info.isDir())
        return -1;
    return info.lastModified().toMSecsSinceEpoch();
}

// File systems keep modification times coarsely (a clock tick, two seconds
// on FAT): a folder changed this recently may change again without its time
// moving, so a listing made then is not kept past a miss.
constexpr qint64 SettleMs = 2500;

} // namespace

FolderNames::Index FolderNames::list(const QString &folder)
{
    Index names;
    QDirIterator it(listable(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        names[caseKey(name)].append(name);
    }
    for (QStringList &same : names)
        std::sort(same.begin(), same.end());
    return names;
}

QStringList FolderNames::pick(const Index &names, const QString &name)
{
    QStringList found = names.value(caseKey(name));
    found.removeIf([&](const QString &entry) { return entry.compare(name, Qt::CaseInsensitive) != 0; });
    return found;
}

QStringList FolderNames::listMatches(const QString &folder, const QString &name)
{
    return pick(list(folder), name);
}

QStringList FolderNames::matches(const QString &folder, const QString &name)
{
    const qint64 modified = modifiedTime(folder);
    if (modified < 0)
        return {};
    QMutexLocker lock(&m_mutex);
    auto cached = m_folders.find(folder);
    if (cached == m_folders.end() || !cached->settled || cached->modified != modified) {
        const qint64 listedAt = QDateTime::currentMSecsSinceEpoch();
        Listing listing;
        listing.modified = modified;
        listing.settled = listedAt - modified >= SettleMs;
        listing.names = list(folder);
        ++m_listings;
        cached = m_folders.insert(folder, std::move(listing));
    }
    return pick(cached->names, name);
}

int FolderNames::listings() const
{
    QMutexLocker lock(&m_mutex);
    return m_listings;
}

} // namespace skyrell
