#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace skyrell {

// A disc found on this computer, as the choice list shows it.
struct FoundDisc {
    // Ending in '/'.
    QString folder;
    // The volume's label: the mount point's last name (/media/USER/LABEL).
    QString label;
    // From the disc's autorun.inf; empty when it has none.
    QString releaseDate;
};

// Looks for discs where a desktop puts them: mounted file systems under
// /media, /run/media and /mnt, removable media (iso9660, udf) mounted
// anywhere, and the disc folder last used. Widget-free; the mount table
// comes through a seam so that tests can feed their own.
class DiscFinder {
public:
    // The last disc used, in the per-user configuration folder.
    static constexpr const char *LastDiscFileName = "LastDisc";
    // A path is far shorter; a larger file is damaged and ignored.
    static constexpr qint64 MaxLastDiscSize = 16 * 1024;
    // Far more than any mount table; reading stops there.
    static constexpr qint64 MaxMountTableSize = 4 * 1024 * 1024;

    // The mount table in the form of /proc/self/mountinfo; empty when it cannot be read.
    using MountTable = std::function<QByteArray()>;

    // `configFolder` holds the last disc used; empty for none.
    DiscFinder(MountTable mountTable, QString configFolder);
    // This system's mount table.
    static MountTable systemMountTable();

    // Whether a folder holds a disc: an autorun.inf or at least one set's catalogue.
    static bool isDisc(const QString &folder);
    // The mount points in a mountinfo text where a disc may be, in the table's order.
    static QStringList candidateMounts(const QByteArray &mountInfo);

    // Every disc found, the last one used first, each once.
    std::vector<FoundDisc> find() const;

    // The disc folder last used, or empty (none, or a damaged file).
    QString lastDisc() const;
    // Keeps `folder` as the last disc used; false when it cannot be written.
    bool rememberDisc(const QString &folder) const;

    static FoundDisc describe(const QString &folder);

private:
    MountTable m_mountTable;
    QString m_configFolder;
};

} // namespace skyrell
