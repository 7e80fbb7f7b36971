#pragma once

#include "catalogue/CatalogueRows.h"
#include "catalogue/release/ReleaseChanges.h"
#include "navigation/fulltext/FullTextSearch.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace skyrell {

// Records each opened set's release in the per-user history once the set's
// text index has read its documents (the index keeps every page's text
// hash), then compares it with the release recorded before it. The pages'
// drawings, which cost several times their text, are read here, after the
// search is ready, by one extraction program at a lower priority, and only
// when the release has no record of the same text yet. All of it runs on a
// pool of its own; the window only hears changesFound, and nothing when
// there is no earlier release, nothing changed, or the history cannot be
// read or written.
class ReleaseChangeWatch : public QObject {
    Q_OBJECT
public:
    explicit ReleaseChangeWatch(QObject *parent = nullptr);
    // Work under way hears its stop flag; what it wrote stays whole (QSaveFile).
    ~ReleaseChangeWatch() override;

    // The history's folder (ReleaseHistory::folderIn the per-user data
    // folder); empty records nothing.
    void setHistoryFolder(const QString &folder) { m_folder = folder; }
    QString historyFolder() const { return m_folder; }

    // The set's text index is complete: record the release from its rows,
    // the index's text hashes and the documents' drawings, and compare it
    // with the one before. `documents` tells where each file is.
    void indexReady(const QString &set, const QString &release, std::shared_ptr<const DocumentRowSource> rows,
                    std::shared_ptr<const fulltext::SetDocuments> documents, const QString &indexPath,
                    const QString &indexKey);
    // The set was closed: work under way ends at its next step, and what it
    // found is dropped; a record it wrote stays whole.
    void stop();
    bool isBusy() const { return m_running > 0; }
    // The page text program that draws the pages (tests give another).
    void setExtractorProgram(const QString &program) { m_program = program; }

signals:
    void changesFound(const skyrell::release::ReleaseChanges &changes);
    // The recording and comparison of the set's release ended (with or without changes).
    void finished();

private:
    struct Job;

    QString m_folder;
    QString m_program;
    QThreadPool m_pool;
    std::shared_ptr<Job> m_job;
    int m_running = 0;
};

} // namespace skyrell

Q_DECLARE_METATYPE(skyrell::release::ReleaseChanges)
