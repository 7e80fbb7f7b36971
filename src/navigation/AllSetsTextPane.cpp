/*
 * Runs a text search over several sets on a one-thread pool and brings the results back to the
 * window's thread through queued calls. Results that show unread documents put their sets in a
 * queue, which the indexer works through one at a time; each set read is searched again and its
 * group replaced. A serial number, raised by each search and each clear, lets late results be
 * recognised and dropped. The lists, the model and the counters are touched only on the window's
 * thread, while the workers get copies.
 */
#include "navigation/AllSetsTextPane.h"

#include "catalogue/DocumentPaths.h"
#include "catalogue/FolderNames.h"
#include "navigation/TextResultDelegate.h"
#include "navigation/fulltext/IndexConnections.h"
#include "navigation/fulltext/FullTextIndexBuild.h"
#include "navigation/fulltext/FullTextIndexer.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace skyrell {

AllSetsTextPane::AllSetsTextPane(QWidget *parent)
    : QWidget(parent),
      m_indexer(new fulltext::FullTextIndexer(fulltext::PageTextExtractor::defaultProgramPath(), this)),
      m_model(new fulltext::AllSetsTextModel(this))
{
    // One for each of a disc's up to six sets.
    m_connections = std::make_shared<fulltext::IndexConnections>(6);
    setObjectName(QStringLiteral("AllSetsTextPane"));
    // One search at a time: each asks the sets one after another.
    m_pool.setMaxThreadCount(1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("allSetsTextStatus"));
    m_status->setWordWrap(true);
    m_results = new QTreeView(this);
    m_results->setObjectName(QStringLiteral("TreeListAllSetsText"));
    m_results->setModel(m_model);
    m_results->setHeaderHidden(true);
    // The pages take the width: a set's caption is the only level above them.
    m_results->setIndentation(12);
    m_results->setItemDelegate(new TextResultDelegate(m_results));
    m_results->setUniformRowHeights(false);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setAlternatingRowColors(true);
    // Key presses arrive at the view but mouse events at its viewport, so both are filtered.
    m_results->installEventFilter(this);
    m_results->viewport()->installEventFilter(this);
    setFocusProxy(m_results);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(m_status);
    column->addWidget(m_results, 1);
    m_status->hide();

    connectIndexer();
    connect(m_results, &QTreeView::doubleClicked, this, [this] { chooseCurrent(false); });
}

AllSetsTextPane::~AllSetsTextPane()
{
    // The serial and the indexer are dealt with first; the pool's own destructor then waits for a
    // running search, and calls still queued to this object are discarded with it.
    clear();
}

void AllSetsTextPane::setExtractorProgram(const QString &program)
{
    delete m_indexer;
    m_indexer = new fulltext::FullTextIndexer(program, this);
    // The connections of the old indexer went with it, so the new one needs its own.
    connectIndexer();
}

void AllSetsTextPane::connectIndexer()
{
    connect(m_indexer, &fulltext::FullTextIndexer::progress, this, &AllSetsTextPane::readProgress);
    connect(m_indexer, &fulltext::FullTextIndexer::finished, this, &AllSetsTextPane::readFinished);
}

bool AllSetsTextPane::isReading() const
{
    return m_reading != nullptr;
}

void AllSetsTextPane::clear()
{
    // A search under way is not interrupted; the new serial makes its results stale when they
    // arrive.
    ++m_serial;
    m_indexer->stop();
    // Without a current reading, readProgress and readFinished ignore anything the stopped build
    // still reports.
    m_reading.reset();
    m_toRead.clear();
    m_sets.clear();
    m_model->clear();
    showStatus(QString());
}

void AllSetsTextPane::showStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

QString AllSetsTextPane::statusText() const
{
    // isHidden is used because isVisible would also be false whenever the pane itself is not on
    // screen.
    return m_status->isHidden() ? QString() : m_status->text();
}

void AllSetsTextPane::search(const QString &text, const QString &discFolder,
                             const std::vector<AllSetsCatalogues::Searchable> &sets, const QStringList &notSearched)
{
    // Raised before any of the early returns, so that a refused or empty text also retires the
    // search before it.
    const quint64 serial = ++m_serial;
    m_model->clear();
    m_toRead.clear();
    m_text = text;
    m_notSearched = notSearched;
    // On the same disc a set being read goes on, since its index serves the new search too. Only
    // the queue is dropped, and found fills it again.
    if (m_disc != discFolder) {
        m_indexer->stop();
        m_reading.reset();
        m_disc = discFolder;
    }
    if (m_cacheFolder.isEmpty()) {
        showStatus(tr("Searching in document text is not available: there is no cache folder."));
        return;
    }
    m_query = fulltext::FullTextQuery::parse(text);
    if (m_query.refusal != fulltext::FullTextQuery::Refusal::None) {
        showStatus(m_query.refusalText());
        return;
    }
    if (m_query.isEmpty()) {
        showStatus(tr("Type a word, or a phrase in quotes."));
        return;
    }
    m_sets.clear();
    for (const AllSetsCatalogues::Searchable &set : sets) {
        const fulltext::IndexKey key = fulltext::IndexKey::forSet(discFolder, set.set);
        m_sets.push_back({set.set, set.caption, key.path(m_cacheFolder), key.text(), set.rows});
    }
    showStatus(tr("Searching\u2026"));
    ++m_searching;
    // The sets and the query are captured by value, so a newer search can replace the members
    // while this one runs. With one thread, the newer search waits until this one is through.
    m_pool.start([this, serial, sets = m_sets, query = m_query, connections = m_connections] {
        std::vector<fulltext::SetTextFound> found;
        for (const fulltext::SetText &set : sets)
            found.push_back(fulltext::searchSetText(set, query, fulltext::ResultLimit, connections.get()));
        QMetaObject::invokeMethod(this, [this, serial, found = std::move(found)]() mutable {
            // Counted down for stale results too, or isSearching would stay true after a search
            // was replaced.
            --m_searching;
            if (serial == m_serial)
                this->found(std::move(found));
        }, Qt::QueuedConnection);
    });
}

// Takes the results of the current serial only, so sets[i] and m_sets[i] are the same set: every
// change of m_sets comes with a new serial.
void AllSetsTextPane::found(std::vector<fulltext::SetTextFound> sets)
{
    // The sets to read once more, in the selector's order; the one being read goes on.
    for (size_t i = 0; i < sets.size(); ++i) {
        // The set being read is not queued twice, as readFinished will search it again anyway. A
        // damaged index is marked to be read afresh.
        if (sets[i].needsReading() && !(m_reading && m_reading->set.set == sets[i].set))
            m_toRead.push_back({m_sets[i], sets[i].status == fulltext::SetTextFound::Status::Damaged});
    }
    // The names are gathered first because the results are moved into the model, and the notes can
    // only be put on groups it already holds.
    std::vector<QString> unread;
    for (const fulltext::SetTextFound &set : sets) {
        if (set.needsReading())
            unread.push_back(set.set);
    }
    m_model->setSets(std::move(sets));
    for (const QString &set : unread)
        m_model->setNote(set, tr("documents not read yet"));
    m_results->expandAll();
    showFoundStatus();
    // The first page found takes the focus the keys move from.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex group = m_model->index(row, 0);
        if (m_model->rowCount(group) > 0) {
            m_results->setCurrentIndex(m_model->index(0, 0, group));
            break;
        }
    }
    // If a set is being read, readFinished moves on to the queue instead.
    if (!m_reading)
        readNext();
}

void AllSetsTextPane::showFoundStatus()
{
    const int count = m_model->resultCount();
    QString status = count == 0 ? tr("Not found in any set.")
                     : count == 1 ? tr("1 page found.")
                                  : tr("%1 pages found.").arg(count);
    // "Not found in any set" is a final answer, so it waits until nothing is being read, queued or
    // searched. Callers must therefore update the queue and m_searching before they call this.
    if (count == 0 && (m_reading || !m_toRead.empty() || m_searching > 0))
        status = tr("Not found in the documents read so far.");
    if (!m_notSearched.isEmpty())
        status += QLatin1Char(' ') + tr("Not searched: %1.").arg(m_notSearched.join(QStringLiteral(", ")));
    showStatus(status);
}

void AllSetsTextPane::readNext()
{
    // The finished reading is dropped even when the queue is empty, which is what makes isReading
    // false.
    m_reading.reset();
    if (m_toRead.empty())
        return;
    m_reading = std::make_unique<Reading>(std::move(m_toRead.front()));
    m_toRead.pop_front();
    const fulltext::SetText &set = m_reading->set;
    m_model->setNote(set.set, tr("reading the documents\u2026"));
    // The documents are told on the build's thread, the disc's folders listed once for the set.
    auto folders = std::make_shared<FolderNames>();
    // The function gets copies of the rows, the disc and the folder because it runs on another
    // thread, while a new search may change the members.
    m_indexer->start(
        set.indexPath, set.key,
        [rows = set.rows, disc = m_disc, folder = set.set, folders](const std::atomic<bool> &stop) {
            return std::make_shared<const fulltext::SetDocuments>(fulltext::setDocuments(
                rows,
                [&](const QString &name) {
                    return DocumentPaths::resolveCatalogueDocument(disc, folder, name, folders.get());
                },
                &stop));
        },
        m_reading->fresh);
}

void AllSetsTextPane::readProgress(int done, int total)
{
    if (m_reading)
        m_model->setNote(m_reading->set.set, tr("reading the documents: %1 of %2").arg(done).arg(total));
}

void AllSetsTextPane::readFinished(const fulltext::BuildSummary &summary)
{
    if (!m_reading)
        return;
    // Copied because readNext destroys the reading it belongs to.
    const fulltext::SetText set = m_reading->set;
    // A failed set keeps its note and is not queued again here; the next set is read all the same.
    if (!summary.ok)
        m_model->setNote(set.set, tr("the text index cannot be written: %1").arg(summary.error));
    else
        searchAgain(set);
    // The status comes last: by then searchAgain has raised m_searching and readNext has set the
    // next reading, so an empty result still reads as provisional.
    readNext();
    showFoundStatus();
}

// Asks one set again with the query current now, which may be newer than the one that had it read.
// The serial is not raised, so results of the running search stay valid.
void AllSetsTextPane::searchAgain(const fulltext::SetText &set)
{
    const quint64 serial = m_serial;
    ++m_searching;
    m_pool.start([this, serial, set, query = m_query, connections = m_connections] {
        fulltext::SetTextFound found = fulltext::searchSetText(set, query, fulltext::ResultLimit, connections.get());
        QMetaObject::invokeMethod(this, [this, serial, found = std::move(found)]() mutable {
            // Lowered before showFoundStatus, so that the last set to come back can turn the
            // status into the final one.
            --m_searching;
            if (serial != m_serial)
                return;
            const QString folder = found.set;
            const bool unread = found.needsReading();
            m_model->replaceSet(std::move(found));
            // A set that still has unread documents only says so. Queuing it here could read it
            // over and over when a document can't be read.
            m_model->setNote(folder, unread ? tr("not every document read yet") : QString());
            m_results->expandAll();
            showFoundStatus();
        }, Qt::QueuedConnection);
    });
}

void AllSetsTextPane::chooseCurrent(bool inNewTab)
{
    const QModelIndex current = m_results->currentIndex();
    // A set's caption has no result, so choosing it does nothing. The text goes out as typed, not
    // as parsed.
    if (const fulltext::FullTextResult *result = m_model->result(current))
        emit resultChosen(m_model->setOf(current), *result, m_text, inNewTab);
}

bool AllSetsTextPane::eventFilter(QObject *watched, QEvent *event)
{
    // Enter chooses the focused page, as in the other result lists.
    if (watched == m_results && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on a caption is not taken here and passes on to the view.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_model->result(m_results->currentIndex())) {
            chooseCurrent(key->modifiers().testFlag(Qt::ControlModifier));
            return true;
        }
    }
    // A middle-click on a page opens it in a new tab.
    if (watched == m_results->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex hit = m_results->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::MiddleButton && m_model->result(hit)) {
            // chooseCurrent works on the current index, so the page hit must become current first.
            m_results->setCurrentIndex(hit);
            chooseCurrent(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace skyrell
