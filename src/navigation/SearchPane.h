#pragma once

#include "controls/Panel.h"

#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QToolButton;

namespace skyrell {

class CatalogueTreeView;
class FullTextPane;
class OpenSet;

// Searching the open set, the panel pSearch: the text box, its modes and the
// two result lists, at the design's pixels. A catalogue search fills the
// result tree through the set's query; choosing a result asks the browse
// tree to take its ID over. In document text, the text results take the
// result tree's place.
class SearchPane : public Panel {
    Q_OBJECT
public:
    // `tell` shows the user a plain message box.
    SearchPane(OpenSet *set, std::function<void(const QString &message)> tell, QWidget *parent);

    // Whether the search looks in the documents' text rather than titles and keywords.
    bool inDocumentText() const;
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
    CatalogueTreeView *results() const { return m_results; }
    FullTextPane *textResults() const { return m_textResults; }

signals:
    // The search button, or Enter in the box.
    void searchRequested();
    // A double-click or Enter on a catalogue result.
    // With `inNewTab` (Ctrl+Enter, a middle-click) the document opens in a new tab as well.
    void takeOverRequested(qint32 id, bool inNewTab = false);
    // A text result chosen: the page to show and the words to find on it.
    void textResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words, bool inNewTab = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showMode();
    void showResults();
    void choose(const QModelIndex &row, bool inNewTab);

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
};

} // namespace skyrell
