#pragma once

#include "navigation/fulltext/FullTextIndexBuild.h"
#include "navigation/fulltext/PageTextExtractor.h"

#include <QObject>

#include <functional>
#include <memory>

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
    // Stops a build still running.
    ~FullTextIndexer() override;

    // `fresh` deletes the index first: one found damaged while searching.
    void start(const QString &indexPath, const QString &key, std::vector<IndexDocument> documents,
               bool fresh = false);
    // The same with the documents told on the build's thread, where a large
    // catalogue's rows can be walked without holding up the window.
    void start(const QString &indexPath, const QString &key,
               std::function<std::vector<IndexDocument>()> documents, bool fresh = false);
    // Stops the running build; its documents done so far stay in the index,
    // and finished() reports it as cancelled.
    void cancel();
    // Stops the running build and drops its outcome: no finished() follows.
    // Waits only for the running helper to end and one transaction to close.
    void stop() { stopAndWait(); }
    bool isRunning() const { return m_job != nullptr; }

signals:
    void progress(int done, int total);
    void finished(const skyrell::fulltext::BuildSummary &summary);

private:
    struct Job;
    void stopAndWait();

    QString m_program;
    std::shared_ptr<Job> m_job;
    QThread *m_thread = nullptr;
};

} // namespace skyrell::fulltext

Q_DECLARE_METATYPE(skyrell::fulltext::BuildSummary)
