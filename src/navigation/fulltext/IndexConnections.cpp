/*
 * Lends out open index connections and keeps returned ones idle for reuse. A connection is reused
 * only if the path, key, device and inode all match; otherwise it is closed and a new one opened.
 * The mutex guards the idle list alone, so opening and closing files does not hold up other
 * threads.
 */
#include "navigation/fulltext/IndexConnections.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace skyrell::fulltext {

namespace {

std::optional<IndexConnections::FileIdentity> identityOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return IndexConnections::FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

// A capacity of 0 or less becomes 1, which also keeps a negative number from turning into a huge
// size_t.
IndexConnections::IndexConnections(int capacity) : m_capacity(size_t(std::max(1, capacity))) {}

IndexConnections::~IndexConnections() = default;

IndexConnections::Open IndexConnections::take(const QString &path, const QString &key)
{
    // Taken before the open, so a file replaced meanwhile is never kept under the new one's identity.
    const std::optional<FileIdentity> identity = identityOf(path);
    if (!identity)
        return {};
    Open stale; // closed outside the lock
    {
        const std::lock_guard lock(m_mutex);
        const auto idle = std::find_if(m_idle.begin(), m_idle.end(), [&](const Idle &i) { return i.path == path; });
        if (idle != m_idle.end()) {
            Open found = std::move(idle->open);
            const bool same = idle->key == key && found.identity == *identity;
            // Removed whether it matches or not, so a connection lent out is never also in the
            // idle list.
            m_idle.erase(idle);
            if (same)
                return found;
            stale = std::move(found);
        }
    }
    return {FullTextIndex::openForSearching(path, key), *identity};
}

void IndexConnections::giveBack(Open open, const QString &path, const QString &key)
{
    // Declared before the lock, so it is destroyed after it: the connections close once the mutex
    // is free.
    std::vector<Idle> closed; // closed outside the lock
    const std::lock_guard lock(m_mutex);
    const auto same = std::find_if(m_idle.begin(), m_idle.end(), [&](const Idle &i) { return i.path == path; });
    if (same != m_idle.end()) {
        closed.push_back(std::move(*same));
        m_idle.erase(same);
    }
    m_idle.push_back({path, key, std::move(open)});
    // With capacity 1 and A idle, giving back B makes two entries, and A, at the front, is closed.
    while (m_idle.size() > m_capacity) {
        closed.push_back(std::move(m_idle.front()));
        m_idle.erase(m_idle.begin());
    }
}

int IndexConnections::idleCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_idle.size());
}

} // namespace skyrell::fulltext
