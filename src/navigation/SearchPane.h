#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace skyrell {

class CatalogueQuery;
class CatalogueTreeView;
class FullTextPane;

// The search pane's controls, as the window's design places them.
struct SearchPaneParts {
    QLineEdit *text = nullptr;
    QCheckBox *wholeWords = nullptr;
    QCheckBox *inDocumentText = nullptr;
    QAbstractButton *searchButton = nullptr;
    CatalogueTreeView *results = nullptr;
    FullTextPane *textResults = nullptr;
};

// Searching the open set: the text box, its modes and the two result lists.
// A catalogue search fills the result tree through the query; choosing a
// result asks the browse tree to take its ID over. In document text, the
// text results take the result tree's place.
class SearchPane : public QObject {
    Q_OBJECT
public:
    SearchPane(CatalogueQuery *query, const SearchPaneParts &parts, QObject *parent = nullptr);

    // Whether the search looks in the documents' text rather than titles and keywords.
    bool inDocumentText() const;
    // Runs the search in the box. A catalogue search waits, with the wait
    // cursor, for an index still being built; returns false when it found nothing.
    bool search();

signals:
    // The search button, or Enter in the box.
    void searchRequested();
    // A double-click or Enter on a catalogue result.
    void takeOverRequested(qint32 id);
    // A text result chosen: the page to show and the words to find on it.
    void textResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMode();
    void showResults();
    void chooseFocused();

    CatalogueQuery *m_query;
    SearchPaneParts m_parts;
};

} // namespace skyrell
