/*
 * Keeps one file per recorded release in a single folder and picks the earlier release to compare
 * with. The path is computed from set and release, so load, contains and markOpened go straight to
 * the file, while save and previous list a set's files through entries. There is no index: a
 * file's modification time stands for its last opening, and orders both the pruning in save and
 * the fallback in previous. Wherever a file is read, the names stored inside it are checked as
 * well.
 */
#include "catalogue/release/ReleaseHistory.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace skyrell::release {

namespace {

// The file names of a set's records start with the set's folder name, kept
// to plain letters so that no name can lead out of the history's folder.
QString namePrefix(const QString &set)
{
    QString name;
    // A dash in the set's name becomes an underscore too, so the closing dash marks the end of the
    // prefix, and no wildcard sign reaches the pattern in entries. "AIP-X" gives "AIP_X-", which
    // "AIP-*" does not match. Sets such as "A B" and "A_B" still share a prefix.
    for (const QChar c : set)
        name.append(c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_'));
    return name + QLatin1Char('-');
}

constexpr char Suffix[] = ".release";
// Enough for the set's name and the longest release text autorun.inf gives.
constexpr qint64 KeyBytes = 16384;

QByteArray readStart(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(KeyBytes);
}

} // namespace

QString ReleaseHistory::folderIn(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("releases"));
}

QString ReleaseHistory::pathOf(const QString &set, const QString &release) const
{
    // The line break keeps the two parts apart: without it, set "AB" with release "C" and set "A"
    // with release "BC" would give one key. A change to this scheme makes existing records
    // unfindable, as entries recomputes the path too.
    const QByteArray key = (set + QLatin1Char('\n') + release).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return QDir(m_folder).filePath(namePrefix(set) + QString::fromLatin1(hash) + QLatin1String(Suffix));
}

std::vector<ReleaseHistory::Entry> ReleaseHistory::entries(const QString &set) const
{
    std::vector<Entry> found;
    const QDir folder(m_folder);
    const QFileInfoList files = folder.entryInfoList({namePrefix(set) + QLatin1Char('*') + QLatin1String(Suffix)},
                                                     QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files) {
        const auto key = ReleaseRecord::peekKey(readStart(file.filePath()));
        // Another set whose name reads the same in plain letters, or a foreign file.
        if (!key || key->first != set || file.filePath() != pathOf(set, key->second))
            continue;
        found.push_back({key->second, file.filePath(), file.lastModified()});
    }
    return found;
}

bool ReleaseHistory::save(const ReleaseRecord &record, QString *error) const
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(m_folder));
    const QString path = pathOf(record.set, record.release);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
    // false and leaves the earlier record in place.
    file.write(record.serialize());
    if (!file.commit())
        return fail(file.errorString());
    // The set's records opened longest ago make way, never the one just written.
    std::vector<Entry> kept = entries(record.set);
    // The new file goes first whatever its time says, since file times can tie or lie in the
    // future. With 13 records, the one at index 12 is removed.
    std::sort(kept.begin(), kept.end(), [&](const Entry &a, const Entry &b) {
        if ((a.path == path) != (b.path == path))
            return a.path == path;
        return a.opened > b.opened;
    });
    for (size_t i = Kept; i < kept.size(); ++i)
        QFile::remove(kept[i].path);
    return true;
}

std::optional<ReleaseRecord> ReleaseHistory::load(const QString &set, const QString &release, QString *error) const
{
    QFile file(pathOf(set, release));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("there is no record of the release");
        return std::nullopt;
    }
    // Tested before readAll, so that an oversized file is not pulled into memory.
    if (file.size() > ReleaseRecord::MaxBytes) {
        if (error)
            *error = QStringLiteral("the release record is too large");
        return std::nullopt;
    }
    auto record = ReleaseRecord::deserialize(file.readAll(), error);
    // The file name holds only 16 hex digits of the hash, so the full names inside decide.
    if (record && (record->set != set || record->release != release)) {
        if (error)
            *error = QStringLiteral("the release record names another release");
        return std::nullopt;
    }
    return record;
}

bool ReleaseHistory::contains(const QString &set, const QString &release) const
{
    const auto key = ReleaseRecord::peekKey(readStart(pathOf(set, release)));
    return key && key->first == set && key->second == release;
}

void ReleaseHistory::markOpened(const QString &set, const QString &release) const
{
    QFile file(pathOf(set, release));
    // ExistingOnly avoids creating an empty file for a release without a record; ReadWrite, unlike
    // WriteOnly alone, opens without truncating it.
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

std::optional<QString> ReleaseHistory::previous(const QString &set, const QString &release) const
{
    const std::optional<QDate> date = effectiveDate(release);
    const Entry *byDate = nullptr;
    const Entry *byOpening = nullptr;
    std::optional<QDate> bestDate;
    const std::vector<Entry> all = entries(set);
    for (const Entry &entry : all) {
        if (entry.release == release)
            continue;
        const std::optional<QDate> when = effectiveDate(entry.release);
        // Two dated releases compete by date only, and one of the same or a later date is passed
        // over, not kept as a fallback. For 19 FEB 2026 against 25 DEC 2025, 22 JAN 2026 and 19
        // MAR 2026, the answer is 22 JAN 2026.
        if (date && when) {
            if (*when < *date && (!bestDate || *when > *bestDate || (*when == *bestDate && entry.opened > byDate->opened))) {
                bestDate = when;
                byDate = &entry;
            }
        } else if (!byOpening || entry.opened > byOpening->opened) {
            byOpening = &entry;
        }
    }
    if (byDate)
        return byDate->release;
    if (byOpening)
        return byOpening->release;
    return std::nullopt;
}

std::optional<QDate> ReleaseHistory::effectiveDate(const QString &release)
{
    static const QRegularExpression dayMonthYear(QStringLiteral(R"((?<!\d)(\d{1,2})\s+([A-Za-z]{3})[A-Za-z]*\.?\s+(\d{4})(?!\d))"));
    static const QRegularExpression iso(QStringLiteral(R"((?<!\d)(\d{4})-(\d{2})-(\d{2})(?!\d))"));
    static const QStringList months = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                       QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                       QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    QRegularExpressionMatch m = dayMonthYear.match(release);
    if (m.hasMatch()) {
        // An unknown word gives index -1 and so month 0, which is refused below, and the ISO form
        // is tried next. Only three letters are captured, so "February" is found as "feb".
        const int month = int(months.indexOf(m.captured(2).toLower())) + 1;
        const QDate date(m.captured(3).toInt(), month, m.captured(1).toInt());
        if (month > 0 && date.isValid())
            return date;
    }
    m = iso.match(release);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

} // namespace skyrell::release
