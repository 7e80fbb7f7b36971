#pragma once

#include "catalogue/release/ReleaseRecord.h"

#include <QDate>
#include <QString>

#include <optional>

namespace skyrell::release {

// The records of the releases a user has opened, one file per set and
// release in a folder of the per-user data folder, the last Kept opened of
// each set. Files are replaced atomically; one that is damaged or foreign
// reads as absent and is written anew by the next recording; a folder that
// cannot be written only means nothing is recorded.
class ReleaseHistory {
public:
    explicit ReleaseHistory(QString folder) : m_folder(std::move(folder)) {}

    // The history's folder inside a per-user data folder.
    static QString folderIn(const QString &dataFolder);

    QString folder() const { return m_folder; }
    QString pathOf(const QString &set, const QString &release) const;

    // Writes the record (it counts as opened now) and drops the set's
    // records opened longest ago beyond Kept.
    bool save(const ReleaseRecord &record, QString *error = nullptr) const;
    std::optional<ReleaseRecord> load(const QString &set, const QString &release, QString *error = nullptr) const;
    // Whether a record of the release is there (its start is sound; the
    // rest is checked when it is loaded).
    bool contains(const QString &set, const QString &release) const;
    // The release was opened again: it counts as opened now.
    void markOpened(const QString &set, const QString &release) const;

    // The recorded release of the set that `release` is compared with: the
    // latest one before it by effective date; where dates cannot be ordered
    // (either names none), the one opened last.
    std::optional<QString> previous(const QString &set, const QString &release) const;

    // The date a release's Date text names ("19 FEB 2026", "2026-02-19"), if any.
    static std::optional<QDate> effectiveDate(const QString &release);

    static constexpr int Kept = 12;

private:
    struct Entry {
        QString release;
        QString path;
        QDateTime opened;
    };
    std::vector<Entry> entries(const QString &set) const;

    QString m_folder;
};

} // namespace skyrell::release
