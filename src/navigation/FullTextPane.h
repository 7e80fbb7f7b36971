#pragma once

#include "catalogue/CatalogueRows.h"
#include "navigation/fulltext/FullTextSearch.h"

#include <QFuture>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListView;
class QToolButton;

namespace skyrell {

namespace fulltext {
class FullTextIndexer;
class FullTextResultModel;
class FullTextSearcher;
struct BuildSummary;
struct SearchOutcome;
} // namespace fulltext

// The search pane's third mode: finds a text in the pages of the open set's
// documents. It keeps the set's text index up to date in the background
// (reading progress, cancel and resume on its status line) and lists the
// pages found with the hits marked.
class FullTextPane : public QWidget {
    Q_OBJECT
public:
    explicit FullTextPane(QWidget *parent = nullptr);
    ~FullTextPane() override;

    // Where indexes are kept; empty leaves the mode without an index.
    void setCacheFolder(const QString &folder) { m_cacheFolder = folder; }
    void setExtractorProgram(const QString &program);

    // A set was opened: its index is reused, completed or built in the background.
    // The rows are read by column in a worker, never copied here.
    void openSet(const QString &discFolder, const QString &set, std::shared_ptr<const DocumentRowSource> rows,
                 std::function<QString(const QString &pdfFileName)> resolve);
    // The set was closed: the build and a search stop (neither is waited
    // for) and the results go.
    void closeSet();
    // Starts a search in the background; a newer one supersedes it.
    void search(const QString &text);

    void cancelBuild();
    bool isBuilding() const;
    bool isSearching() const;
    QListView *resultView() const { return m_results; }
    fulltext::FullTextResultModel *model() const { return m_model; }
    QString statusText() const;
    QString searchStatusText() const;

    // The term the document view should look for: the first phrase or word.
    static QString firstTerm(const QString &text);

signals:
    // The user chose a result (double-click, Enter; in a new tab Ctrl+Enter or
    // a middle-click); `words` is what was searched.
    void resultChosen(const skyrell::fulltext::FullTextResult &result, const QString &words, bool inNewTab);
    // The set's index holds every document now (read, or found unreadable),
    // with its pages' text hashes: the release can be recorded from it and
    // the documents, where each file is.
    void indexComplete(const QString &set, const QString &release, std::shared_ptr<const skyrell::DocumentRowSource> rows,
                       std::shared_ptr<const skyrell::fulltext::SetDocuments> documents, const QString &indexPath,
                       const QString &indexKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startBuild(bool fresh);
    void buildProgress(int done, int total);
    void buildFinished(const fulltext::BuildSummary &summary);
    void searchFinished(const fulltext::SearchOutcome &outcome);
    void chooseCurrent(bool inNewTab = false);
    void connectIndexer();

    QString m_cacheFolder;
    QString m_indexPath;
    QString m_key;
    QString m_set;
    QString m_release;
    std::shared_ptr<const DocumentRowSource> m_rows;
    // The open set's documents, told in a worker of our own; the flag stops it.
    QThreadPool m_documentsPool;
    std::shared_ptr<std::atomic<bool>> m_documentsStop;
    QFuture<std::shared_ptr<const fulltext::SetDocuments>> m_documents;
    int m_documentCount = 0;
    QString m_lastSearch;

    fulltext::FullTextIndexer *m_indexer;
    fulltext::FullTextSearcher *m_searcher;
    fulltext::FullTextResultModel *m_model;
    QLabel *m_status;
    QToolButton *m_buildButton;
    QLabel *m_searchStatus;
    QListView *m_results;
};

} // namespace skyrell
