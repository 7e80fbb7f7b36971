#pragma once

#include "navigation/fulltext/FullTextIndex.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace skyrell::fulltext {

// Searching connections kept from one search to the next, one per index file.
// A new connection starts with an empty cache and without the pages'
// lengths, which costs a common word more than its search. A search takes
// a connection and gives it back when done; an index made anew under the same
// name (a rebuild) is never searched through a connection to the old file.
class IndexConnections {
public:
    // Tells one file from another made under the same name.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };
    struct Open {
        std::unique_ptr<FullTextIndex> index; // null when there is no index of the key
        FileIdentity identity;
    };

    // Keeps at most `capacity` idle connections, the oldest given back going first.
    explicit IndexConnections(int capacity);
    ~IndexConnections();
    IndexConnections(const IndexConnections &) = delete;
    IndexConnections &operator=(const IndexConnections &) = delete;

    // The idle connection to the index, when it is still that file's and of
    // that key; otherwise a new one.
    Open take(const QString &path, const QString &key);
    void giveBack(Open open, const QString &path, const QString &key);
    int idleCount() const;

private:
    struct Idle {
        QString path;
        QString key;
        Open open;
    };
    mutable std::mutex m_mutex;
    std::vector<Idle> m_idle; // the oldest given back first
    size_t m_capacity;
};

} // namespace skyrell::fulltext
