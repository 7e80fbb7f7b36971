/*
 * Builds a text index for the open document set and searches it, keeping the slow work off the
 * window's thread. openSet starts a job that lists the set's documents, held as the future
 * m_documents, and at once starts the indexer. Both the build and the searches wait for that
 * future on their own threads. Their results come back through buildFinished and searchFinished,
 * which set the labels, the button and the result list. An empty m_indexPath means that no set is
 * open, and closeSet returns the pane to that state.
 */
#include "navigation/FullTextPane.h"

#include "navigation/fulltext/FullTextIndexer.h"
#include "navigation/fulltext/FullTextResultModel.h"
#include "navigation/fulltext/FullTextSearcher.h"
#include "navigation/TextResultDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace skyrell {

FullTextPane::FullTextPane(QWidget *parent)
    : QWidget(parent),
      m_indexer(new fulltext::FullTextIndexer(fulltext::PageTextExtractor::defaultProgramPath(), this)),
      m_searcher(new fulltext::FullTextSearcher(this)),
      m_model(new fulltext::FullTextResultModel(this))
{
    // With one thread, the listing for a newly opened set starts when the one before it has ended,
    // which its stop flag is there to hasten.
    m_documentsPool.setMaxThreadCount(1);
    setObjectName(QStringLiteral("FullTextPane"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("fullTextStatus"));
    m_status->setWordWrap(true);
    m_buildButton = new QToolButton(this);
    m_buildButton->setObjectName(QStringLiteral("fullTextBuildButton"));
    m_buildButton->hide();
    m_searchStatus = new QLabel(this);
    m_searchStatus->setObjectName(QStringLiteral("fullTextSearchStatus"));
    m_searchStatus->setWordWrap(true);
    m_results = new QListView(this);
    m_results->setObjectName(QStringLiteral("fullTextResults"));
    m_results->setModel(m_model);
    m_results->setItemDelegate(new TextResultDelegate(m_results));
    m_results->setResizeMode(QListView::Adjust);
    m_results->setUniformItemSizes(false);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setAlternatingRowColors(true);
    // Two filters are needed: key presses go to the list itself, mouse events to its viewport.
    m_results->installEventFilter(this);
    m_results->viewport()->installEventFilter(this);
    setFocusProxy(m_results);

    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_buildButton);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addLayout(statusRow);
    column->addWidget(m_searchStatus);
    column->addWidget(m_results, 1);

    connectIndexer();
    connect(m_searcher, &fulltext::FullTextSearcher::finished, this, &FullTextPane::searchFinished);
    // One button serves as Cancel, Resume and Retry. What it does depends on whether a build is
    // running, not on its label.
    connect(m_buildButton, &QToolButton::clicked, this, [this] {
        if (m_indexer->isRunning())
            cancelBuild();
        else
            startBuild(false);
    });
    connect(m_results, &QListView::activated, this, [this] { chooseCurrent(); });
    // Sets the first texts and hides the button. It uses the labels, the model, the indexer and
    // the searcher, so it must come after they are made.
    closeSet();
}

// The members are destroyed after this body, and a thread pool then waits for its running job. The
// stop flag set in closeSet lets that job end early.
FullTextPane::~FullTextPane()
{
    // Everything running hears its stop before anything waits for it.
    closeSet();
}

void FullTextPane::setExtractorProgram(const QString &program)
{
    // Deleting the old indexer also drops its signal connections, so the new one has to be
    // connected again. No build is started here.
    delete m_indexer;
    m_indexer = new fulltext::FullTextIndexer(program, this);
    connectIndexer();
}

void FullTextPane::connectIndexer()
{
    connect(m_indexer, &fulltext::FullTextIndexer::progress, this, &FullTextPane::buildProgress);
    connect(m_indexer, &fulltext::FullTextIndexer::finished, this, &FullTextPane::buildFinished);
}

QString FullTextPane::statusText() const
{
    return m_status->text();
}

QString FullTextPane::searchStatusText() const
{
    return m_searchStatus->text();
}

bool FullTextPane::isBuilding() const
{
    return m_indexer->isRunning();
}

bool FullTextPane::isSearching() const
{
    return m_searcher->isSearching();
}

void FullTextPane::openSet(const QString &discFolder, const QString &set,
                           std::shared_ptr<const DocumentRowSource> rows, std::function<QString(const QString &)> resolve)
{
    // Closes the set before anything else, so that no path, key or result of the old set is left
    // if the method returns early.
    closeSet();
    if (m_cacheFolder.isEmpty()) {
        m_status->setText(tr("Searching in document text is not available: there is no cache folder."));
        return;
    }
    const fulltext::IndexKey key = fulltext::IndexKey::forSet(discFolder, set);
    m_indexPath = key.path(m_cacheFolder);
    m_key = key.text();
    m_set = key.set;
    m_release = key.release;
    m_rows = std::move(rows);
    // The flag is shared: the job holds its own reference, so closeSet can set it and let go while
    // the job still reads it.
    m_documentsStop = std::make_shared<std::atomic<bool>>(false);
    // The job captures its own rows, resolver and flag but not the pane, so it can outlast the set
    // it was started for.
    m_documents = QtConcurrent::run(&m_documentsPool, [rows = m_rows, resolve = std::move(resolve),
                                                       stop = m_documentsStop] {
        return std::make_shared<const fulltext::SetDocuments>(fulltext::setDocuments(rows, resolve, stop.get()));
    });
    // Does not wait for the listing; the build does that on its own thread.
    startBuild(false);
}

// Stops the work first and clears the state afterwards. It is also run when no set is open, by the
// constructor and at the start of openSet, so it must work on empty members.
void FullTextPane::closeSet()
{
    m_indexer->stop();
    m_searcher->cancel();
    if (m_documentsStop)
        *m_documentsStop = true;
    m_documentsStop.reset();
    m_indexPath.clear();
    m_key.clear();
    // A worker still telling the documents only reads the rows it holds itself.
    m_rows.reset();
    // Lets go of the future without waiting for it. A build or search that captured a copy can
    // still use its own.
    m_documents = {};
    m_documentCount = 0;
    m_model->clear();
    m_status->setText(tr("Choose a document set to search in its documents."));
    m_searchStatus->clear();
    m_buildButton->hide();
}

// Starts reading the documents of the open set, and does nothing without one. The button and a
// newly opened set pass false; true comes from searchFinished, when the index is damaged.
void FullTextPane::startBuild(bool fresh)
{
    if (m_indexPath.isEmpty())
        return;
    m_status->setText(tr("Reading the documents…"));
    m_buildButton->setText(tr("Cancel"));
    m_buildButton->setToolTip(tr("Stop reading the documents; searches cover those read so far"));
    m_buildButton->show();
    // The build's thread waits for the documents to be told, never the window.
    m_indexer->start(
        m_indexPath, m_key,
        [documents = m_documents](const std::atomic<bool> &) {
            // result() blocks until the listing has ended, which is why it is called inside this
            // function and not before the build starts.
            return std::shared_ptr<const fulltext::IndexDocuments>(documents.result());
        },
        fresh);
}

void FullTextPane::cancelBuild()
{
    // The label and button are left alone here; they change when buildFinished reports the end.
    m_indexer->cancel();
}

void FullTextPane::buildProgress(int done, int total)
{
    // Kept for the message about a stopped build: after a total of 40, a stop with 12 documents
    // read says "12 of 40".
    m_documentCount = total;
    m_status->setText(tr("Reading the documents: %1 of %2").arg(done).arg(total));
}

// Handles three ends of a build: failed, cancelled and complete. A failed one returns before the
// searcher is prepared; a cancelled one leaves a partial index that can be searched. Only a
// complete one sends indexComplete, and it checks that the listing is finished first, because
// result() would otherwise block the window.
void FullTextPane::buildFinished(const fulltext::BuildSummary &summary)
{
    if (!summary.ok) {
        m_status->setText(tr("The text index cannot be written: %1").arg(summary.error));
        m_buildButton->setText(tr("Retry"));
        m_buildButton->setToolTip(QString());
        return;
    }
    // The first search finds its connection open and its cache's memory in place.
    m_searcher->prepare(m_indexPath, m_key);
    if (summary.cancelled) {
        m_status->setText(tr("Reading stopped after %1 of %2 documents; searches cover those read.")
                              .arg(summary.documents)
                              .arg(m_documentCount));
        m_buildButton->setText(tr("Resume"));
        m_buildButton->setToolTip(tr("Read the remaining documents"));
        return;
    }
    m_buildButton->hide();
    // The build has waited for the documents to be told: they are there.
    if (m_rows && m_documents.isValid() && m_documents.isFinished())
        emit indexComplete(m_set, m_release, m_rows, m_documents.result(), m_indexPath, m_key);
    QString text = tr("%1 documents, %2 pages").arg(summary.documents).arg(summary.pages);
    if (!summary.failures.empty()) {
        text += tr("; %1 could not be read").arg(summary.failures.size());
        // A tooltip taller than the screen shows nothing useful: the first few and a count.
        constexpr size_t Named = 20;
        QStringList lines;
        // With 23 failures, 20 are named and the last line says "and 3 more".
        for (size_t i = 0; i < std::min(Named, summary.failures.size()); ++i)
            lines.append(tr("%1: %2").arg(summary.failures[i].pdfFileName, summary.failures[i].reason));
        if (summary.failures.size() > Named)
            lines.append(tr("and %1 more").arg(summary.failures.size() - Named));
        m_status->setToolTip(lines.join(QLatin1Char('\n')));
    } else {
        // Clears the list of failures an earlier build may have left.
        m_status->setToolTip(QString());
    }
    m_status->setText(text + QLatin1Char('.'));
}

// Cancels the running search and empties the list before checking the text, so a refused or empty
// query does not leave old results on show. The text is kept first, as the status line and
// resultChosen use it later.
void FullTextPane::search(const QString &text)
{
    m_searcher->cancel();
    m_model->clear();
    m_lastSearch = text;
    if (m_indexPath.isEmpty()) {
        m_searchStatus->setText(tr("Choose a document set first."));
        return;
    }
    const fulltext::FullTextQuery query = fulltext::FullTextQuery::parse(text);
    // A refusal is checked before emptiness, so the user gets the query's own reason and not the
    // general hint.
    if (query.refusal != fulltext::FullTextQuery::Refusal::None) {
        m_searchStatus->setText(query.refusalText());
        return;
    }
    if (query.isEmpty()) {
        m_searchStatus->setText(tr("Type a word, or a phrase in quotes."));
        return;
    }
    m_searchStatus->setText(tr("Searching\u2026"));
    // The hits are told with the catalogue's rows on the search's thread;
    // it waits there for the documents to be told, if need be.
    m_searcher->start(m_indexPath, m_key, query, fulltext::ResultLimit,
                      [documents = m_documents](const std::vector<fulltext::PageHit> &hits) {
                          return fulltext::describeHits(hits, *documents.result());
                      });
}

// Shows a search's outcome. Without an index there are no results to show, and a damaged one
// starts a new build; both return before the list is touched.
void FullTextPane::searchFinished(const fulltext::SearchOutcome &outcome)
{
    using Status = fulltext::SearchOutcome::Status;
    if (outcome.status == Status::NoIndex) {
        m_searchStatus->setText(isBuilding() ? tr("No document has been read yet.") : tr("There is no text index."));
        return;
    }
    if (outcome.status == Status::Damaged) {
        // A damaged index is built again from the documents.
        m_searchStatus->setText(tr("The text index is damaged; the documents are read again."));
        startBuild(true);
        return;
    }
    m_model->setResults(outcome.results);
    const int count = m_model->rowCount();
    // Two totals matter here: the rows shown and the pages found. With 200 rows of 1500 pages it
    // says "The best 200 of" and the total, grouped as the locale does; with equal numbers it
    // gives just the count.
    QString status = count == 0 ? tr("No page holds \"%1\".").arg(m_lastSearch.trimmed())
                     : count == 1 ? tr("1 page found.")
                     : outcome.total > count ? tr("The best %1 of %L2 pages found.").arg(count).arg(outcome.total)
                                             : tr("%1 pages found.").arg(count);
    // Added to any of the texts above, including the one for no match, since a page not yet read
    // may still hold the words.
    if (isBuilding() || !outcome.complete)
        status += QLatin1Char(' ') + tr("Not every document has been read yet.");
    m_searchStatus->setText(status);
    // Makes the best-placed row current, so Enter opens it without a further step.
    if (count > 0)
        m_results->setCurrentIndex(m_model->index(0));
}

// The empty query is checked first, because first() needs a list with at least one term.
QString FullTextPane::firstTerm(const QString &text)
{
    const fulltext::FullTextQuery query = fulltext::FullTextQuery::parse(text);
    return query.isEmpty() ? QString() : query.terms.first();
}

// Without a current result there is a null pointer and nothing is sent. The search text passed on
// is the one the results belong to, which may differ from what has been typed since.
void FullTextPane::chooseCurrent(bool inNewTab)
{
    if (const fulltext::FullTextResult *result = m_model->result(m_results->currentIndex()))
        emit resultChosen(*result, m_lastSearch, inNewTab);
}

bool FullTextPane::eventFilter(QObject *watched, QEvent *event)
{
    // Enter chooses the focused result, as in the catalogue trees.
    if (watched == m_results && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseCurrent(static_cast<QKeyEvent *>(event)->modifiers().testFlag(Qt::ControlModifier));
            // Ends the event here; otherwise the list would send activated for the same Enter and
            // choose the result twice.
            return true;
        }
    }
    // A middle-click on a result opens it in a new tab.
    if (watched == m_results->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex hit = m_results->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::MiddleButton && hit.isValid()) {
            // Moves the focus first, because chooseCurrent takes the list's current row and not
            // the one clicked.
            m_results->setCurrentIndex(hit);
            chooseCurrent(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace skyrell
