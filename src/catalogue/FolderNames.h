#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace skyrell {

// The entry names of the folders a set's documents are looked up in. A
// catalogue names tens of thousands of documents; each name that is not
// found as written is matched against its folder listed once, and listed
// again only after the folder changed, rather than against a listing of its
// own. One is kept per set; it may be shared between threads.
class FolderNames {
public:
    // The entries of `folder` (a path ending in '/', or empty for the current
    // folder) whose names equal `name` without regard to letter case, sorted
    // by name so that the choice among several is stable. Of any kind: the
    // caller asks for the kind it wants.
    QStringList matches(const QString &folder, const QString &name);

    // The same from a listing made for this one call, for a name looked up once.
    static QStringList listMatches(const QString &folder, const QString &name);

    // How many times a folder was listed.
    int listings() const;

private:
    // Names by their case-folded form.
    using Index = QHash<QString, QStringList>;
    struct Listing {
        qint64 modified = 0; // the folder's modification time, in ms
        bool settled = false;
        Index names;
    };

    static Index list(const QString &folder);
    static QStringList pick(const Index &names, const QString &name);

    mutable QMutex m_mutex;
    QHash<QString, Listing> m_folders;
    int m_listings = 0;
};

} // namespace skyrell
