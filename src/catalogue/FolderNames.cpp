#include "catalogue/FolderNames.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace skyrell {

namespace {

// Names that compare equal ignoring case (QString::compare folds each code
// point on its own) share this key: a hash of their folded code points.
quint32 caseKey(QStringView name)
{
    quint32 hash = 2166136261u; // FNV-1a
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        c = c < 0x80 ? (c >= U'A' && c <= U'Z' ? c + 0x20 : c) : QChar::toCaseFolded(c);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (c >> shift) & 0xFF;
            hash *= 16777619u;
        }
    }
    return hash;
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
    Index index;
    QDirIterator it(listable(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        index.entries.push_back({caseKey(name), quint32(index.names.size()), quint32(name.size())});
        index.names += name;
    }
    index.names.squeeze();
    index.entries.shrink_to_fit();
    std::sort(index.entries.begin(), index.entries.end(), [&](const Entry &a, const Entry &b) {
        return a.key != b.key ? a.key < b.key : index.name(a) < index.name(b);
    });
    return index;
}

QStringList FolderNames::pick(const Index &names, const QString &name)
{
    const quint32 key = caseKey(name);
    const auto [first, last] = std::equal_range(names.entries.begin(), names.entries.end(), Entry{key, 0, 0},
                                                [](const Entry &a, const Entry &b) { return a.key < b.key; });
    // Names of another case key may share its hash.
    QStringList found;
    for (auto entry = first; entry != last; ++entry) {
        const QStringView candidate = names.name(*entry);
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            found.append(candidate.toString());
    }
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
        cached = m_folders.emplace(folder, std::move(listing));
    }
    return pick(cached->names, name);
}

int FolderNames::listings() const
{
    QMutexLocker lock(&m_mutex);
    return m_listings;
}

} // namespace skyrell
