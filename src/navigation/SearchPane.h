#pragma once

#include "controls/Panel.h"

#include <QPointer>
#include "navigation/core/SearchIndex.h"

#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QToolButton;

namespace skyrell {

class AllSetsCatalogues;
class AllSetsTextPane;
class CatalogueTree;
class CatalogueTreeView;
class SetGroupedRows;
class FullTextPane;
class OpenSet;

// Searching the open set, the panel pSearch: the text box, its modes and the
// two result lists, at the design's pixels. A catalogue search fills the
// result tree through the set's query; choosing a result asks the browse
// tree to take its ID over. In document text, the text results take the
// result tree's place. Over all sets, a tree of its own lists each set's
// rows under its caption, the sets read in the background meanwhile.
class SearchPane : public Panel {
    Q_OBJECT
public:
    // `tell` shows the user a plain message box.
    SearchPane(OpenSet *set, std::function<void(const QString &message)> tell, QWidget *parent);

    // Whether the search looks in the documents' text rather than titles and keywords.
    bool inDocumentText() const;
    // Whether a search looks in every set on the disc.
    bool inAllSets() const;
    // Runs the search in the box. A catalogue search searches the whole
    // catalogue: it waits, with the wait cursor, for a set still being read
    // and for its index, and tells the user when it found nothing.
    void search();

    // Shows another list (what changed since an earlier release) in the
    // result area, in place of the results, until the next search or change
    // of mode or hideList(). The pane places it the first time.
    void showList(QWidget *list);
    void hideList();
    QWidget *shownList() const;

    // Its controls in the order Tab visits them.
    QLineEdit *textBox() const { return m_text; }
    QCheckBox *wholeWordsBox() const { return m_wholeWords; }
    QCheckBox *inDocumentTextBox() const { return m_inDocumentText; }
    QCheckBox *allSetsBox() const { return m_allSets; }
    CatalogueTreeView *results() const { return m_results; }
    CatalogueTreeView *allSetsResults() const { return m_allSetsResults; }
    // "Reading catalogues… N %" while the sets are read; what a search over
    // them found nothing in, or could not read, after.
    QString allSetsStatusText() const;
    FullTextPane *textResults() const { return m_textResults; }
    AllSetsTextPane *allSetsTextResults() const { return m_allSetsTextResults; }

signals:
    // The search button, or Enter in the box.
    void searchRequested();
    // A double-click or Enter on a catalogue result.
    // With `inNewTab` (Ctrl+Enter, a middle-click) the document opens in a new tab as well.
    void takeOverRequested(qint32 id, bool inNewTab = false);
    // A text result chosen: the page to show and the words to find on it.
    void textResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words, bool inNewTab = false);
    // A double-click or Enter on a row found over all sets: the set's folder,
    // the row's ID, and whether it is a document (a row without children).
    void allSetsResultChosen(const QString &set, qint32 id, bool document, bool inNewTab = false);
    // A page found in the text of any set: its set's folder, the row naming its
    // document, the page to show and the words to find on it.
    void allSetsTextResultChosen(const QString &set, qint32 id, const QString &pdfFileName, int page,
                                 const QString &words, bool inNewTab = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showMode();
    void showResults();
    void choose(const QModelIndex &row, bool inNewTab);
    void searchAllSets();
    void showAllSetsResults();
    void showAllSetsFound(std::shared_ptr<const SetGroupedRows> rows, std::shared_ptr<CatalogueTree> tree);
    void showAllSetsStatus(const QString &text);
    // "Reading catalogues… N %" over both lists over all sets.
    void showReadingStatus(const QString &text);
    void chooseInAllSets(const QModelIndex &row, bool inNewTab);

    OpenSet *m_set;
    std::function<void(const QString &)> m_tell;
    QLabel *m_caption = nullptr;
    QToolButton *m_searchButton = nullptr;
    CatalogueTreeView *m_results = nullptr;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_wholeWords = nullptr;
    QCheckBox *m_inDocumentText = nullptr;
    FullTextPane *m_textResults = nullptr;
    QPointer<QWidget> m_list;
    QCheckBox *m_allSets = nullptr;
    CatalogueTreeView *m_allSetsResults = nullptr;
    QLabel *m_allSetsStatus = nullptr;
    AllSetsCatalogues *m_allCatalogues = nullptr;
    AllSetsTextPane *m_allSetsTextResults = nullptr;
    // Whether the search over all sets looks in the documents' text.
    bool m_allSetsInText = false;
    std::shared_ptr<const SetGroupedRows> m_allSetsRows;
    // A search over all sets waiting for them to be read.
    bool m_allSetsSearchPending = false;
    // The searches over all sets run here, a newer one's rows replacing an older one's.
    QThreadPool m_allSetsPool;
    // Where such a search has the sets searched side by side.
    QThreadPool m_allSetsSearchPool;
    quint64 m_allSetsSerial = 0;
    SearchMode m_allSetsMode = SearchMode::WholeWords;
    QString m_allSetsText;
};

} // namespace skyrell
