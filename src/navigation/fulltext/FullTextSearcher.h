#pragma once

#include "navigation/fulltext/FullTextQuery.h"
#include "navigation/fulltext/FullTextSearch.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace skyrell::fulltext {

class IndexConnections;

// What a search found, or why it found nothing.
struct SearchOutcome {
    enum class Status { Found, NoIndex, Damaged };
    Status status = Status::Found;
    std::vector<FullTextResult> results;
    int total = 0;         // pages that hold the words, shown or not
    bool complete = false; // every document of the set had been read
};

// Runs text searches on threads of its own, so the window never waits for
// one. A newer search supersedes the one running: that one is interrupted
// inside SQLite and its outcome dropped.
class FullTextSearcher : public QObject {
    Q_OBJECT
public:
    // Tells the hits with the catalogue's rows; runs on the search's thread.
    using Describe = std::function<std::vector<FullTextResult>(const std::vector<PageHit> &hits)>;

    explicit FullTextSearcher(QObject *parent = nullptr);
    // Stops the running search and waits for its thread, which is brief.
    ~FullTextSearcher() override;

    void start(const QString &indexPath, const QString &key, const FullTextQuery &query, int limit,
               Describe describe);
    // Drops the running search: no finished() follows.
    void cancel();
    // Opens a connection to the index ahead of the first search and readies
    // it (FullTextIndex::warmUp), on the search threads; nothing when there is
    // no index yet.
    void prepare(const QString &indexPath, const QString &key);
    bool isSearching() const { return m_job != nullptr; }

signals:
    void finished(const skyrell::fulltext::SearchOutcome &outcome);

private:
    struct Job;

    std::shared_ptr<Job> m_job;
    std::shared_ptr<IndexConnections> m_connections;
    QThreadPool m_pool;
};

} // namespace skyrell::fulltext

Q_DECLARE_METATYPE(skyrell::fulltext::SearchOutcome)
