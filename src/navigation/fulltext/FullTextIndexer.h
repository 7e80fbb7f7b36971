#pragma once

#include "navigation/fulltext/FullTextIndexBuild.h"
#include "navigation/fulltext/PageTextExtractor.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace skyrell::fulltext {

// Builds a set's index on a thread of its own, so the window never waits
// for it; progress and the outcome come back as signals on the owner's
// thread. One build at a time: starting another stops the one running.
class FullTextIndexer : public QObject {
    Q_OBJECT
public:
    explicit FullTextIndexer(QString extractorProgram = PageTextExtractor::defaultProgramPath(),
                             QObject *parent = nullptr);
    // Stops every build still running and waits for them: each hears the
    // stop between two steps, so the wait is short.
    ~FullTextIndexer() override;

    // `fresh` deletes the index first: one found damaged while searching.
    void start(const QString &indexPath, const QString &key, std::vector<IndexDocument> documents,
               bool fresh = false);
    // The same with the documents told on the build's thread, where a large
    // catalogue's rows can be walked without holding up the window. The
    // function is given the build's stop flag.
    void start(const QString &indexPath, const QString &key,
               std::function<std::shared_ptr<const IndexDocuments>(const std::atomic<bool> &stop)> documents,
               bool fresh = false);
    // Stops the running build; its documents done so far stay in the index,
    // and finished() reports it as cancelled.
    void cancel();
    // Stops the running build and drops its outcome: no finished() follows.
    // Returns at once; the build ends on its own thread soon after, and a
    // new build of the same index waits for it there, never here.
    void stop();
    bool isRunning() const { return m_job != nullptr; }

signals:
    void progress(int done, int total);
    void finished(const skyrell::fulltext::BuildSummary &summary);

private:
    struct Job;

    QString m_program;
    std::shared_ptr<Job> m_job;
    // Builds stopped but not yet ended, with the one running.
    std::vector<QThread *> m_threads;
};

} // namespace skyrell::fulltext

Q_DECLARE_METATYPE(skyrell::fulltext::BuildSummary)
