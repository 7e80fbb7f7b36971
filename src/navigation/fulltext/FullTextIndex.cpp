#include "navigation/fulltext/FullTextIndex.h"

#include "navigation/fulltext/PageRanking.h"
#include "navigation/fulltext/PageSnippet.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>


namespace skyrell::fulltext {

namespace {

// A prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bindNull(int index) { sqlite3_bind_null(m_stmt, index); }
    void bindBlob(int index, const QByteArray &blob)
    {
        sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    }
    QByteArrayView blob(int column) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
    }
    void bindPointer(int index, void *pointer, const char *type) { sqlite3_bind_pointer(m_stmt, index, pointer, type, nullptr); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step()
    {
        m_rc = sqlite3_step(m_stmt);
        return m_rc;
    }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    QString text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_stmt, column));
    }
    QByteArray bytes(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

const char *const Schema = R"(
CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE documents(id INTEGER PRIMARY KEY, pdfFileName TEXT NOT NULL UNIQUE, pages INTEGER NOT NULL,
                       failure TEXT, hashes BLOB);
CREATE VIRTUAL TABLE pages USING fts5(body, doc UNINDEXED, page UNINDEXED,
                                      tokenize = 'unicode61 remove_diacritics 2');
)";

bool removeDatabaseFiles(const QString &path)
{
    bool removed = true;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = false;
    }
    return removed;
}

sqlite3 *openDatabase(const QString &path, int flags, QString *error)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return nullptr;
    }
    if (!PageRanking::registerFunction(db)) {
        setError(error, QStringLiteral("the index cannot rank pages"));
        sqlite3_close(db);
        return nullptr;
    }
    // The builder writes while the window searches, each on its own connection.
    sqlite3_busy_timeout(db, 2000);
    // The index is a cache: a commit need not reach the disk before the next
    // document is read, and the log keeps the file whole either way.
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return db;
}

} // namespace

FullTextIndex::FullTextIndex(sqlite3 *db) : m_db(db), m_lengths(db) {}

FullTextIndex::~FullTextIndex()
{
    sqlite3_close(m_db);
}

bool FullTextIndex::exec(const char *sql, QString *error) const
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    setError(error, QString::fromUtf8(message ? message : sqlite3_errmsg(m_db)));
    sqlite3_free(message);
    return false;
}

QString FullTextIndex::meta(const char *name) const
{
    Statement s(m_db, "SELECT value FROM meta WHERE name = ?1");
    if (!s.ok())
        return QString();
    s.bind(1, QString::fromLatin1(name));
    return s.step() == SQLITE_ROW ? s.text(0) : QString();
}

bool FullTextIndex::setMeta(const char *name, const QString &value, QString *error)
{
    Statement s(m_db, "INSERT OR REPLACE INTO meta(name, value) VALUES (?1, ?2)");
    if (!s.ok()) {
        setError(error, s.errorText());
        return false;
    }
    s.bind(1, QString::fromLatin1(name));
    s.bind(2, value);
    if (s.step() != SQLITE_DONE) {
        setError(error, s.errorText());
        return false;
    }
    return true;
}

std::unique_ptr<FullTextIndex> FullTextIndex::openForSearching(const QString &path, const QString &key, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        setError(error, QStringLiteral("there is no index yet"));
        return nullptr;
    }
    // One thread at a time uses a searching connection (interrupt() excepted,
    // which SQLite allows from any thread), so it needs no locking of its own.
    sqlite3 *db = openDatabase(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, error);
    if (!db)
        return nullptr;
    // Pages are read into the connection's own small cache, not mapped: a
    // mapped page costs a page fault the first time each connection touches
    // it, so every word searched for the first time paid for all its pages,
    // and the process grew by every page touched.
    std::unique_ptr<FullTextIndex> index(new FullTextIndex(db));
    if (index->meta("format") != QLatin1String(FormatName) || index->meta("key") != key) {
        setError(error, QStringLiteral("the index belongs to another disc or program"));
        return nullptr;
    }
    return index;
}

std::unique_ptr<FullTextIndex> FullTextIndex::openForBuilding(const QString &path, const QString &key, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path)) {
        std::unique_ptr<FullTextIndex> existing;
        if (sqlite3 *db = openDatabase(path, SQLITE_OPEN_READWRITE, nullptr))
            existing.reset(new FullTextIndex(db));
        // A damaged file may still answer the meta query; the check reads every page.
        if (existing && existing->meta("format") == QLatin1String(FormatName) && existing->meta("key") == key) {
            Statement check(existing->m_db, "PRAGMA quick_check");
            if (check.ok() && check.step() == SQLITE_ROW && check.text(0) == QLatin1String("ok")
                && existing->exec("PRAGMA journal_mode = WAL", nullptr))
                return existing;
        }
        existing.reset();
        removeDatabaseFiles(path);
    }
    sqlite3 *db = openDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db)
        return nullptr;
    std::unique_ptr<FullTextIndex> index(new FullTextIndex(db));
    if (!index->exec("PRAGMA journal_mode = WAL", error) || !index->exec("BEGIN", error)
        || !index->exec(Schema, error) || !index->setMeta("format", QString::fromLatin1(FormatName), error)
        || !index->setMeta("key", key, error) || !index->exec("COMMIT", error)) {
        index.reset();
        removeDatabaseFiles(path);
        return nullptr;
    }
    return index;
}

bool FullTextIndex::remove(const QString &path)
{
    return removeDatabaseFiles(path);
}

bool FullTextIndex::isComplete() const
{
    return meta("complete") == QLatin1String("1");
}

QStringList FullTextIndex::recordedDocuments() const
{
    QStringList names;
    Statement s(m_db, "SELECT pdfFileName FROM documents ORDER BY id");
    if (!s.ok())
        return names;
    while (s.step() == SQLITE_ROW)
        names.append(s.text(0));
    return names;
}

bool FullTextIndex::isRecorded(const QString &pdfFileName) const
{
    Statement s(m_db, "SELECT 1 FROM documents WHERE pdfFileName = ?1");
    if (!s.ok())
        return false;
    s.bind(1, pdfFileName);
    return s.step() == SQLITE_ROW;
}

namespace {

// Page hashes as a blob: text and drawing of each page, 8 bytes each, big-endian.
QByteArray hashesBlob(const std::vector<release::PageHashes> &hashes)
{
    QByteArray blob(qsizetype(hashes.size()) * 16, Qt::Uninitialized);
    char *at = blob.data();
    for (const release::PageHashes &page : hashes) {
        qToBigEndian(page.text, at);
        qToBigEndian(page.drawing, at + 8);
        at += 16;
    }
    return blob;
}

} // namespace

bool FullTextIndex::addDocument(const QString &pdfFileName, const QStringList &pages, QString *error)
{
    return addDocument(pdfFileName, pages, {}, error);
}

bool FullTextIndex::addDocument(const QString &pdfFileName, const QStringList &pages,
                                const std::vector<release::PageHashes> &hashes, QString *error)
{
    // One transaction per document: a stopped build keeps whole documents only.
    // It takes the write lock at once, so that the check below sees the
    // work of another builder of the same index, whose document then stands.
    if (!exec("BEGIN IMMEDIATE", error))
        return false;
    const auto rollback = [this] {
        exec("ROLLBACK", nullptr);
        return false;
    };
    if (isRecorded(pdfFileName))
        return exec("COMMIT", error) || rollback();
    Statement doc(m_db, "INSERT INTO documents(pdfFileName, pages, failure, hashes) VALUES (?1, ?2, NULL, ?3)");
    if (!doc.ok()) {
        setError(error, doc.errorText());
        return rollback();
    }
    doc.bind(1, pdfFileName);
    doc.bind(2, qint64(pages.size()));
    if (!hashes.empty() && qsizetype(hashes.size()) == pages.size())
        doc.bindBlob(3, hashesBlob(hashes));
    else
        doc.bindNull(3);
    if (doc.step() != SQLITE_DONE) {
        setError(error, doc.errorText());
        return rollback();
    }
    const qint64 docId = sqlite3_last_insert_rowid(m_db);
    Statement page(m_db, "INSERT INTO pages(body, doc, page) VALUES (?1, ?2, ?3)");
    if (!page.ok()) {
        setError(error, page.errorText());
        return rollback();
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        page.bind(1, foldForIndex(pages[i]));
        page.bind(2, docId);
        page.bind(3, qint64(i));
        if (page.step() != SQLITE_DONE) {
            setError(error, page.errorText());
            return rollback();
        }
        page.reset();
    }
    return exec("COMMIT", error) || rollback();
}

bool FullTextIndex::addFailures(const std::vector<IndexFailure> &failures, QString *error)
{
    // Many at once in one transaction: a set with thousands of absent files
    // would otherwise wait for a commit each.
    if (failures.empty())
        return true;
    if (!exec("BEGIN IMMEDIATE", error))
        return false;
    Statement s(m_db, "INSERT OR IGNORE INTO documents(pdfFileName, pages, failure) VALUES (?1, 0, ?2)");
    if (!s.ok()) {
        setError(error, s.errorText());
        exec("ROLLBACK", nullptr);
        return false;
    }
    for (const IndexFailure &failure : failures) {
        s.bind(1, failure.pdfFileName);
        s.bind(2, failure.reason);
        if (s.step() != SQLITE_DONE) {
            setError(error, s.errorText());
            exec("ROLLBACK", nullptr);
            return false;
        }
        s.reset();
    }
    if (exec("COMMIT", error))
        return true;
    exec("ROLLBACK", nullptr);
    return false;
}

bool FullTextIndex::addFailure(const QString &pdfFileName, const QString &reason, QString *error)
{
    return addFailures({{pdfFileName, reason}}, error);
}

bool FullTextIndex::markComplete(QString *error)
{
    if (!setMeta("complete", QStringLiteral("1"), error))
        return false;
    // A finished index is one file; a reader still open keeps the log, which is harmless.
    exec("PRAGMA wal_checkpoint(TRUNCATE)", nullptr);
    return true;
}

QHash<QString, std::vector<release::PageHashes>> FullTextIndex::pageHashes() const
{
    QHash<QString, std::vector<release::PageHashes>> documents;
    Statement s(m_db, "SELECT pdfFileName, pages, hashes FROM documents WHERE failure IS NULL AND hashes IS NOT NULL");
    if (!s.ok())
        return documents;
    while (s.step() == SQLITE_ROW) {
        const QByteArrayView blob = s.blob(2);
        if (blob.size() != s.integer(1) * 16)
            continue;
        std::vector<release::PageHashes> pages(size_t(blob.size() / 16));
        for (size_t p = 0; p < pages.size(); ++p) {
            pages[p].text = qFromBigEndian<quint64>(blob.data() + p * 16);
            pages[p].drawing = qFromBigEndian<quint64>(blob.data() + p * 16 + 8);
        }
        documents.insert(s.text(0), std::move(pages));
    }
    return documents;
}

IndexContents FullTextIndex::contents() const
{
    IndexContents contents;
    Statement s(m_db, "SELECT pdfFileName, pages, failure FROM documents ORDER BY id");
    if (!s.ok())
        return contents;
    while (s.step() == SQLITE_ROW) {
        ++contents.documents;
        contents.pages += int(s.integer(1));
        if (!s.isNull(2))
            contents.failures.push_back({s.text(0), s.text(2)});
    }
    return contents;
}

void FullTextIndex::warmUp() const
{
    m_lengths.update();
    // The connection's cache holds 2 MB (SQLite's default): 512 of the index's blocks of up to 4 kB.
    exec("SELECT sum(length(block)) FROM (SELECT block FROM pages_data LIMIT 512)", nullptr);
}

void FullTextIndex::interrupt()
{
    sqlite3_interrupt(m_db);
}

bool FullTextIndex::search(const FullTextQuery &query, int limit, std::vector<PageHit> &hits, QString *error,
                           int *total) const
{
    hits.clear();
    if (total)
        *total = 0;
    if (query.isEmpty())
        return true;
    const QString match = query.matchExpression();
    // One read transaction for the pass and the pages shown: each statement
    // would otherwise take and drop the file's locks, and a writer's commit
    // in between could show pages the count did not see.
    if (!exec("BEGIN", error))
        return false;
    const auto endRead = qScopeGuard([this] {
        if (!exec("COMMIT", nullptr))
            exec("ROLLBACK", nullptr);
    });
    // Pages added since the last search (by a build still going) join the
    // lengths once read; the ranking reads them when a match makes it worth it.
    if (m_lengths.isRead())
        m_lengths.update();
    // One pass over the match counts it and keeps the best pages; snippets
    // are made for the pages shown only.
    PageRanking ranking(limit, &m_lengths);
    Statement pass(m_db, "SELECT skyrell_rank(pages, ?2) FROM pages WHERE pages MATCH ?1");
    if (!pass.ok()) {
        setError(error, pass.errorText());
        return false;
    }
    pass.bind(1, match);
    pass.bindPointer(2, &ranking, PageRanking::PointerType);
    int rc;
    while ((rc = pass.step()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        setError(error, pass.errorText());
        return false;
    }
    // The pages shown are read by their rowid alone: a match again would
    // seek through every phrase's pages for each.
    Statement shown(m_db, "SELECT d.pdfFileName, h.page, h.body FROM"
                          " (SELECT doc, page, body FROM pages WHERE rowid = ?1) AS h"
                          " JOIN documents AS d ON d.id = h.doc");
    const PageSnippet snippets(m_db);
    if (!shown.ok() || !snippets.isValid()) {
        setError(error, shown.ok() ? QStringLiteral("the index's words cannot be read") : shown.errorText());
        return false;
    }
    for (const PageRanking::Page &page : ranking.takeBest()) {
        shown.bind(1, page.rowid);
        rc = shown.step();
        if (rc == SQLITE_ROW) {
            const QByteArray snippet = snippets.make(shown.bytes(2), page.hits);
            hits.push_back({shown.text(0), int(shown.integer(1)), QString::fromUtf8(snippet), -page.bm25});
        } else if (rc != SQLITE_DONE) {
            hits.clear();
            setError(error, shown.errorText());
            return false;
        }
        shown.reset();
    }
    if (total)
        *total = int(ranking.matched());
    return true;
}

} // namespace skyrell::fulltext
