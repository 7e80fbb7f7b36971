#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <vector>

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
    // A folder may hold tens of thousands of entries: their names are kept
    // one after another in one text, and looked up by a hash of their
    // case-folded form, rather than each in strings of its own.
    struct Entry {
        quint32 key = 0;    // the hash of the case-folded name
        quint32 offset = 0; // in Index::names
        quint32 length = 0;
    };
    struct Index {
        QString names;
        std::vector<Entry> entries; // by key, then by name
        QStringView name(const Entry &entry) const { return QStringView(names).mid(entry.offset, entry.length); }
    };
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
