#pragma once

#include "navigation/core/AllSetsCatalogues.h"
#include "navigation/fulltext/AllSetsTextSearch.h"

#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <deque>
#include <memory>

class QLabel;
class QTreeView;

namespace skyrell {

namespace fulltext {
class FullTextIndexer;
struct BuildSummary;
} // namespace fulltext

// The search pane's text search over every set: each set's text index is
// asked in turn beside the window and the pages found are listed under the
// set's caption, in the selector's order. A set whose documents have not all
// been read yet says so in its group and is read in the background, one set
// at a time, with its progress there; its pages join the list once it is read.
class AllSetsTextPane : public QWidget {
    Q_OBJECT
public:
    explicit AllSetsTextPane(QWidget *parent = nullptr);
    ~AllSetsTextPane() override;

    void setCacheFolder(const QString &folder) { m_cacheFolder = folder; }
    void setExtractorProgram(const QString &program);

    // Searches the text of `sets` on the disc; `notSearched` names the sets
    // whose catalogues could not be read. A newer search replaces this one.
    void search(const QString &text, const QString &discFolder, const std::vector<AllSetsCatalogues::Searchable> &sets,
                const QStringList &notSearched);
    // Another disc: the search and the reading stop (neither is waited for) and the results go.
    void clear();
    // A line over the results (the catalogues being read, say); empty hides it.
    void showStatus(const QString &text);
    QString statusText() const;
    bool isSearching() const { return m_searching > 0; }
    bool isReading() const;

    QTreeView *resultView() const { return m_results; }
    fulltext::AllSetsTextModel *model() const { return m_model; }

signals:
    // A page chosen (double-click, Enter; in a new tab Ctrl+Enter or a
    // middle-click): its set's folder, the page and what was searched.
    void resultChosen(const QString &set, const skyrell::fulltext::FullTextResult &result, const QString &words,
                      bool inNewTab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Reading {
        fulltext::SetText set;
        bool fresh = false;
    };

    void found(std::vector<fulltext::SetTextFound> sets);
    void showFoundStatus();
    void readNext();
    void readProgress(int done, int total);
    void readFinished(const fulltext::BuildSummary &summary);
    void searchAgain(const fulltext::SetText &set);
    void chooseCurrent(bool inNewTab);
    void connectIndexer();

    QString m_cacheFolder;
    QString m_disc;
    QString m_text;
    fulltext::FullTextQuery m_query;
    QStringList m_notSearched;
    std::vector<fulltext::SetText> m_sets;
    // Sets to read, in the selector's order, and the one being read.
    std::deque<Reading> m_toRead;
    std::unique_ptr<Reading> m_reading;
    // A newer search's results replace an older one's.
    quint64 m_serial = 0;
    int m_searching = 0;
    // A connection kept for each set's index: the next search finds its cache
    // and pages' lengths in place.
    std::shared_ptr<fulltext::IndexConnections> m_connections;
    // The sets are searched one after another here, never on the window's thread.
    QThreadPool m_pool;

    fulltext::FullTextIndexer *m_indexer;
    fulltext::AllSetsTextModel *m_model;
    QLabel *m_status;
    QTreeView *m_results;
};

} // namespace skyrell
