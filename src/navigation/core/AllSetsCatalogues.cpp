/*
 * Reads and indexes a disc's sets one after another, then searches the finished indexes together.
 * Loading lists the sets once and picks the first unfinished one; its session is either shared by
 * the owner or read by the opener, and both ways lead to a worker that builds the index. The
 * result is posted back to this object's thread, stored, and the next set begins. The entries and
 * the current position change in that thread alone, and a generation number tells results for an
 * earlier disc from current ones.
 */
#include "navigation/core/AllSetsCatalogues.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueOpener.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueSession.h"
#include "catalogue/DocumentSets.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace skyrell {

namespace {

// Both pointers stay null when a set can't be indexed; indexBuilt judges by the index.
struct Indexed {
    std::shared_ptr<const SearchIndex> index;
    std::shared_ptr<const DocumentRowSource> rows;
};

// Null when the catalogue lacks a table or a declared column, or is not whole.
Indexed indexOf(const std::shared_ptr<const CatalogueSession> &session)
{
    if (!session || !session->ok())
        return {};
    const SessionTable *documents = session->table(QStringLiteral("Document"));
    const SessionTable *keywords = session->table(QStringLiteral("Keyword"));
    if (!documents || !documents->present || !keywords || !keywords->present)
        return {};
    // A catalogue error ends here as an empty result, so one bad set is marked failed and the
    // others still load.
    try {
        CatalogueSchema::requireWhole(*documents);
        CatalogueSchema::requireWhole(*keywords);
        // Every column too, for telling the text search's hits by their rows.
        return {std::make_shared<const SearchIndex>(
                    CatalogueSchema::documentView(session, *documents, CatalogueSchema::DocumentColumns::Declared),
                    CatalogueSchema::keywordView(session, *keywords)),
                CatalogueSchema::documentView(session, *documents, CatalogueSchema::DocumentColumns::All)};
    } catch (const CatalogueError &) {
        return {};
    }
}

} // namespace

AllSetsCatalogues::AllSetsCatalogues(CatalogueReader reader, OpenSession openSession, QObject *parent)
    : QObject(parent), m_reader(std::move(reader)), m_openSession(std::move(openSession))
{
    m_opener = new CatalogueOpener(m_reader, this);
    // Reading fills the first half of a set's share: 80 percent read is reported as 40. Indexing
    // starts at 50.
    connect(m_opener, &CatalogueOpener::progress, this, [this](int percent) { reportProgress(percent / 2); });
    connect(m_opener, &CatalogueOpener::finished, this, &AllSetsCatalogues::catalogueRead);
    // One thread, so a job left from an earlier disc finishes before the new disc's first index is
    // built.
    m_pool.setMaxThreadCount(1);
}

AllSetsCatalogues::~AllSetsCatalogues()
{
    // An index still being built ends on its own; its result is dropped.
    ++m_generation;
}

void AllSetsCatalogues::setDiscFolder(const QString &discFolder)
{
    // Raising the generation makes an index still on its way stale. Resetting m_current below does
    // the same for a late catalogue, which catalogueRead then ignores. Nothing is read until
    // load() is called.
    ++m_generation;
    m_opener->cancel();
    m_sets.clear();
    m_listed = false;
    m_current = -1;
    m_disc = discFolder;
}

void AllSetsCatalogues::load()
{
    // Failed sets count as done, so they are not tried again until the disc is set anew. When all
    // is loaded, this returns without emitting loadedAll.
    if (m_current >= 0 || loaded())
        return;
    if (!m_listed) {
        m_listed = true;
        for (const int tag : DocumentSets::displayOrder()) {
            const DocumentSet *set = DocumentSets::forTag(tag);
            if (set && DocumentSets::isAvailable(m_disc, *set))
                m_sets.push_back({QString::fromLatin1(set->folder), QString::fromLatin1(set->caption), {}, {}, false});
        }
    }
    next();
}

bool AllSetsCatalogues::loaded() const
{
    // The check on m_current matters after a missing catalogue file: the last entry is then
    // already done, but the queued next() has yet to run. A disc without sets counts as loaded
    // once listed.
    return m_listed && m_current < 0
           && std::all_of(m_sets.begin(), m_sets.end(), [](const Entry &e) { return e.done(); });
}

int AllSetsCatalogues::percent() const
{
    if (m_sets.empty())
        return 0;
    const auto done = std::count_if(m_sets.begin(), m_sets.end(), [](const Entry &e) { return e.done(); });
    // Whole sets only, rounded down: 3 of 7 gives 42.
    return int(done * 100 / qsizetype(m_sets.size()));
}

QStringList AllSetsCatalogues::failedSets() const
{
    QStringList failed;
    for (const Entry &entry : m_sets) {
        if (entry.failed)
            failed << entry.caption;
    }
    return failed;
}

void AllSetsCatalogues::next()
{
    // Cleared before the scan, so loaded() is already true for whoever receives loadedAll.
    m_current = -1;
    for (int i = 0; i < int(m_sets.size()); ++i) {
        if (!m_sets[size_t(i)].done()) {
            m_current = i;
            break;
        }
    }
    if (m_current < 0) {
        emit loadedAll();
        return;
    }
    const Entry &entry = m_sets[size_t(m_current)];
    reportProgress(0);
    // A shared session skips the opener and goes straight to indexing.
    if (auto session = m_openSession ? m_openSession(entry.folder) : nullptr) {
        indexSet(std::move(session));
        return;
    }
    const QString file = DocumentSets::catalogueFile(m_disc, entry.folder);
    if (file.isEmpty()) {
        m_sets[size_t(m_current)].failed = true;
        // Not from inside load(): its caller hears of the end by the signal.
        QMetaObject::invokeMethod(this, &AllSetsCatalogues::next, Qt::QueuedConnection);
        return;
    }
    m_opener->start(file, CatalogueConnection::tables());
}

void AllSetsCatalogues::catalogueRead(const std::shared_ptr<const CatalogueSession> &session)
{
    if (m_current < 0)
        return;
    indexSet(session);
}

void AllSetsCatalogues::indexSet(std::shared_ptr<const CatalogueSession> session)
{
    reportProgress(50);
    // Copied here for the worker to carry along, since the members may have moved on by the time
    // it finishes.
    const quint64 generation = m_generation;
    const int entry = m_current;
    // The views sort the rows by ID and the index folds every text: both in the worker.
    m_indexing = QtConcurrent::run(&m_pool, [this, generation, entry, session = std::move(session)]() mutable {
        Indexed indexed = indexOf(session);
        // Gives up the worker's own hold on the session before the result is posted.
        session.reset();
        QMetaObject::invokeMethod(this, [this, generation, entry, indexed = std::move(indexed)]() mutable {
            indexBuilt(generation, entry, std::move(indexed.index), std::move(indexed.rows));
        }, Qt::QueuedConnection);
    });
}

void AllSetsCatalogues::indexBuilt(quint64 generation, int entry, std::shared_ptr<const SearchIndex> index,
                                   std::shared_ptr<const DocumentRowSource> rows)
{
    // The entry number alone is not enough: an index for set 0 of the old disc could arrive while
    // set 0 of the new one is being read, and just the generation differs.
    if (generation != m_generation || entry != m_current)
        return;
    Entry &set = m_sets[size_t(entry)];
    set.index = std::move(index);
    set.rows = std::move(rows);
    // Either way the entry is now done. Without this, next() would pick a set with a null index
    // again and again.
    set.failed = !set.index;
    next();
}

void AllSetsCatalogues::reportProgress(int percentOfCurrent)
{
    if (m_sets.empty())
        return;
    const auto done = std::count_if(m_sets.begin(), m_sets.end(), [](const Entry &e) { return e.done(); });
    // Counts the current set's part too: with 3 of 8 done and the fourth at 50, (300 + 50) / 8
    // gives 43.
    emit progress(int((done * 100 + percentOfCurrent) / qsizetype(m_sets.size())));
}

std::vector<AllSetsCatalogues::Searchable> AllSetsCatalogues::searchable() const
{
    // The copies share ownership of the indexes and rows, so a search can go on using them after
    // the disc is changed. Failed sets have no index and are left out.
    std::vector<Searchable> sets;
    for (const Entry &entry : m_sets) {
        if (entry.index)
            sets.push_back({entry.folder, entry.caption, entry.index, entry.rows});
    }
    return sets;
}

std::shared_ptr<const SetGroupedRows> AllSetsCatalogues::search(const std::vector<Searchable> &sets,
                                                                const QString &text, SearchMode mode,
                                                                QThreadPool *pool)
{
    std::vector<SetGroupedRows::Group> groups;
    if (!pool) {
        for (const Searchable &set : sets)
            groups.push_back({set.set, set.caption, set.index->searchRows(text, mode)});
        return std::make_shared<const SetGroupedRows>(std::move(groups));
    }
    std::vector<QFuture<std::shared_ptr<const SearchResultRows>>> found;
    // Each task holds its own reference to the index and copies of the text and mode.
    for (const Searchable &set : sets)
        found.push_back(QtConcurrent::run(pool, [index = set.index, text, mode] { return index->searchRows(text, mode); }));
    // Results are taken in the order of the sets, whichever search ends first, and result() blocks
    // until that one is ready. A set gets its group even if nothing was found in it.
    for (size_t i = 0; i < sets.size(); ++i)
        groups.push_back({sets[i].set, sets[i].caption, found[i].result()});
    return std::make_shared<const SetGroupedRows>(std::move(groups));
}

} // namespace skyrell
