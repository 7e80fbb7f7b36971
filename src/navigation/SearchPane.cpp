#include "navigation/SearchPane.h"

#include "navigation/CatalogueTreeView.h"
#include "navigation/FullTextPane.h"
#include "navigation/core/CatalogueQuery.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace skyrell {

namespace {

// Every hit should be in sight; a very large result stays collapsed.
constexpr int MostResultsExpanded = 2000;

class WaitCursor {
public:
    explicit WaitCursor(bool wait) : m_wait(wait)
    {
        if (m_wait)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_wait)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_wait;
};

} // namespace

SearchPane::SearchPane(CatalogueQuery *query, const SearchPaneParts &parts, QObject *parent)
    : QObject(parent), m_query(query), m_parts(parts)
{
    m_parts.results->setCatalogueModel(new CatalogueTreeModel(this));
    m_parts.text->installEventFilter(this);
    connect(m_parts.searchButton, &QAbstractButton::clicked, this, &SearchPane::searchRequested);
    connect(m_parts.inDocumentText, &QCheckBox::toggled, this, &SearchPane::showMode);
    connect(m_query, &CatalogueQuery::opened, this, &SearchPane::showResults);
    connect(m_query, &CatalogueQuery::closed, m_parts.results->catalogueModel(), &CatalogueTreeModel::clear);
    connect(m_parts.results, &CatalogueTreeView::focusedIdChanged, m_query, &CatalogueQuery::setCurrentId);
    connect(m_parts.results, &CatalogueTreeView::dblClick, this, &SearchPane::chooseFocused);
    connect(m_parts.results, &CatalogueTreeView::keyUp, this, [this](int *key, Qt::KeyboardModifiers) {
        if (*key != Qt::Key_Return && *key != Qt::Key_Enter)
            return;
        *key = 0;
        chooseFocused();
    });
    connect(m_parts.textResults, &FullTextPane::resultChosen, this,
            [this](const fulltext::FullTextResult &result, const QString &words) {
                emit textResultChosen(result.pdfFileName, result.id, result.page, words);
            });
}

bool SearchPane::inDocumentText() const
{
    return m_parts.inDocumentText->isChecked();
}

bool SearchPane::search()
{
    if (inDocumentText()) {
        m_parts.textResults->search(m_parts.text->text());
        return true;
    }
    m_query->close();
    m_query->setSearch(m_parts.wholeWords->isChecked() ? SearchMode::WholeWords : SearchMode::Substring,
                       m_parts.text->text());
    {
        const WaitCursor wait(!m_query->ready());
        m_query->open();
    }
    return m_query->recordCount() != 0;
}

void SearchPane::showMode()
{
    const bool text = inDocumentText();
    m_parts.results->setVisible(!text);
    m_parts.textResults->setVisible(text);
    // Whole words apply to titles and keywords only.
    m_parts.wholeWords->setEnabled(!text);
}

void SearchPane::showResults()
{
    m_parts.results->catalogueModel()->setRows(m_query->rowView());
    if (m_query->recordCount() <= MostResultsExpanded)
        m_parts.results->expandAll();
    if (m_query->currentId() != 0)
        m_parts.results->focusId(m_query->currentId());
}

void SearchPane::chooseFocused()
{
    emit takeOverRequested(m_query->currentId());
}

bool SearchPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts.text) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Enter runs the search and never reaches the edit box.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit searchRequested();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
                if (inDocumentText())
                    m_parts.textResults->resultView()->setFocus(Qt::TabFocusReason);
                else
                    m_parts.results->setFocus(Qt::TabFocusReason);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace skyrell
