// Timings of the navigation core on a large generated catalogue: tree build,
// model load, marks of changes, incremental search and the catalogue search (next to SQLite's
// LIKE over the same rows when SQLite is available). Prints one line per case.

#include "navigation/core/CatalogueTree.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/core/ChangeMarks.h"
#include "navigation/core/IncrementalSearch.h"
#include "navigation/core/SearchIndex.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#ifdef SKYRELL_HAVE_SQLITE
#include <sqlite3.h>
#endif

using namespace skyrell;
using namespace Qt::StringLiterals;

namespace {

// IDs run from 1 to DocumentCount, so this is also the highest ID, and generate relies on that to
// make parents that name no row. The labels in main spell out 100,000 and 300,000 as text, so they
// have to change together with these constants.
constexpr int DocumentCount = 100'000;
constexpr int KeywordCount = 300'000;
// An odd number of runs makes the median a measured time: with 5, report takes the third smallest.
constexpr int Runs = 5;

struct Catalogue {
    std::vector<CatalogueRow> documents;
    std::vector<KeywordRow> keywords;
};

// The generator is passed by reference, so the words and the rows generate makes afterwards draw
// from one sequence. An extra draw here changes the whole catalogue.
QStringList vocabulary(std::mt19937 &random)
{
    // Pronounceable ASCII words, so SQLite's ASCII-only case folding gives the
    // same result counts as ours.
    static const char *const syllables[] = {"ar", "lan", "da", "kir", "u", "na", "ess", "gg", "ro",
                                            "chart", "ap", "proach", "vis", "by", "ta", "ble", "o", "rna"};
    QStringList words;
    std::uniform_int_distribution<int> count(1, 4);
    std::uniform_int_distribution<size_t> pick(0, std::size(syllables) - 1);
    for (int i = 0; i < 5000; ++i) {
        QString word;
        for (int s = count(random); s > 0; --s)
            word += QLatin1String(syllables[pick(random)]);
        // Words 0, 3, 6 and so on are upper case, so a search has to fold case to find all its
        // rows.
        words.append(i % 3 == 0 ? word.toUpper() : word);
    }
    return words;
}

// A catalogue like a large AIP: parts, sections, subsections and leaves, with
// some parents created after their children and a few broken parent values.
Catalogue generate()
{
    // The fixed seed gives the same catalogue on each run with the same standard library, so
    // timings can be compared. The distributions and std::shuffle may differ between library
    // implementations.
    std::mt19937 random(20240501);
    const QStringList words = vocabulary(random);
    std::uniform_int_distribution<qsizetype> word(0, words.size() - 1);
    auto phrase = [&](int length) {
        QStringList parts;
        for (int i = 0; i < length; ++i)
            parts.append(words[word(random)]);
        return parts.join(u' ');
    };

    Catalogue c;
    c.documents.reserve(DocumentCount);
    std::vector<qint32> groups;
    for (qint32 id = 1; id <= DocumentCount; ++id) {
        CatalogueRow row;
        row.id = id;
        // Groups stay empty until ID 7 is added, so IDs 1 to 7 are top-level rows, and ID 8 is the
        // first to get a parent. After that, each multiple of 500 starts a new top-level row. This
        // test comes first, so it wins for an ID such as 48,500, which is also a multiple of 97.
        if (groups.empty() || id % 500 == 0) {
            row.parent = std::nullopt;
        } else if (id % 97 == 0) {
            row.parent = id + 3; // a child before its parent
        } else if (id % 1001 == 0) {
            row.parent = DocumentCount + id; // names no row
        } else {
            // The parent is one of the latest 200 groups: with 450 groups, positions 250 to 449.
            // Testing the size first keeps the unsigned subtraction from wrapping while there are
            // fewer.
            std::uniform_int_distribution<size_t> g(groups.size() > 200 ? groups.size() - 200 : 0,
                                                    groups.size() - 1);
            row.parent = groups[g(random)];
        }
        // A row joins the groups only after its own parent is chosen, so it cannot draw itself.
        // The rows with a broken parent join too, as 1001 is a multiple of 7, so they can have
        // children.
        if (id % 7 == 0 || id % 500 == 0)
            groups.push_back(id);
        row.title = u"AD %1 "_s.arg(id % 37) + phrase(3 + id % 4);
        row.shortTitle = phrase(1);
        c.documents.push_back(std::move(row));
    }
    // Storage order is not ID order.
    std::shuffle(c.documents.begin(), c.documents.end(), random);

    // Documents are drawn with replacement: three keywords each on average, but some get none and
    // others more.
    std::uniform_int_distribution<qint32> doc(1, DocumentCount);
    c.keywords.reserve(KeywordCount);
    for (int i = 0; i < KeywordCount; ++i)
        c.keywords.push_back(KeywordRow{words[word(random)], doc(random)});
    return c;
}

// A chain of 100,000 rows, each naming the next higher ID as its parent: every
// row is placed by the second pass, and each placement asks "does the parent
// lie below me?" on an ever deeper tree.
std::vector<CatalogueRow> deepChain()
{
    std::vector<CatalogueRow> rows(DocumentCount);
    for (qint32 i = 0; i < DocumentCount; ++i) {
        rows[size_t(i)].id = i + 1;
        // The last row gets no parent, so ID 100,000 is the top of the chain and ID 1 lies 99,999
        // levels below it.
        if (i + 1 < DocumentCount)
            rows[size_t(i)].parent = i + 2;
        rows[size_t(i)].title = u"chain"_s;
    }
    return rows;
}

// Runs the step Runs times in a row with no warm-up run left out. Whatever a step changes stays
// for the next run and for later cases, so a step that needs a fixed starting state has to restore
// it itself.
void report(const char *what, const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s min %8.2f ms   median %8.2f ms\n", what, ms.front(), ms[ms.size() / 2]);
}

#ifdef SKYRELL_HAVE_SQLITE
class SqliteCatalogue {
public:
    explicit SqliteCatalogue(const Catalogue &c)
    {
        sqlite3_open(":memory:", &m_db);
        exec("CREATE TABLE Document (ID INTEGER PRIMARY KEY, Parent INTEGER, Title TEXT, ShortTitle TEXT,"
             " InsertedDate REAL, ValidDate REAL, ImageIndex INTEGER, PdfFileName TEXT, HtmFileName TEXT);"
             "CREATE TABLE Keyword (word TEXT, DocId INTEGER);");
        // One transaction around all the inserts spares SQLite a commit for each row.
        exec("BEGIN");
        sqlite3_stmt *insert = prepare("INSERT INTO Document (ID, Parent, Title, ShortTitle) VALUES (?1, ?2, ?3, ?4)");
        for (const CatalogueRow &r : c.documents) {
            sqlite3_bind_int(insert, 1, r.id);
            // Bindings survive sqlite3_reset, so a missing parent must be bound as NULL, or the
            // row would be stored with the parent of the row before it.
            r.parent ? sqlite3_bind_int(insert, 2, *r.parent) : sqlite3_bind_null(insert, 2);
            bindText(insert, 3, r.title);
            bindText(insert, 4, r.shortTitle);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        insert = prepare("INSERT INTO Keyword (word, DocId) VALUES (?1, ?2)");
        for (const KeywordRow &k : c.keywords) {
            bindText(insert, 1, k.word);
            k.docId ? sqlite3_bind_int(insert, 2, *k.docId) : sqlite3_bind_null(insert, 2);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
    }
    // sqlite3_close refuses to close while statements are open, which is why each prepared
    // statement is finalized where it was used.
    ~SqliteCatalogue() { sqlite3_close(m_db); }

    int search(const QString &text, SearchMode mode)
    {
        static const char *const columns =
            "SELECT ID, Parent, Title, ShortTitle, InsertedDate, ValidDate, ImageIndex FROM Document WHERE ";
        const SearchParameters p = searchParameters(text, mode);
        // The numbered placeholders must match the patterns bound below: the title patterns come
        // first and the keyword pattern takes the next number. Whole words use four title patterns
        // and ?5, a substring one and ?2.
        const QByteArray sql = mode == SearchMode::WholeWords
            ? QByteArray(columns) + "ShortTitle LIKE ?1 OR ShortTitle LIKE ?2 OR ShortTitle LIKE ?3 OR "
                  "ShortTitle LIKE ?4 OR Title LIKE ?1 OR Title LIKE ?2 OR Title LIKE ?3 OR Title LIKE ?4 "
                  "OR ID IN (SELECT DocId FROM Keyword WHERE word LIKE ?5) ORDER BY ID"
            : QByteArray(columns) + "ShortTitle LIKE ?1 OR Title LIKE ?1 "
                  "OR ID IN (SELECT DocId FROM Keyword WHERE word LIKE ?2) ORDER BY ID";
        sqlite3_stmt *query = prepare(sql.constData());
        int parameter = 1;
        for (const QString &pattern : p.titlePatterns)
            bindText(query, parameter++, pattern);
        bindText(query, parameter, p.keywordPattern);
        int rows = 0;
        // Stepping through to the end makes SQLite produce every matching row, though only their
        // number is kept.
        while (sqlite3_step(query) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(query);
        return rows;
    }

private:
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        return statement;
    }
    static void bindText(sqlite3_stmt *statement, int at, const std::optional<QString> &text)
    {
        if (!text) {
            sqlite3_bind_null(statement, at);
            return;
        }
        // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text, which is needed because a plain QString passed in becomes a temporary optional
        // that is gone before the statement is stepped.
        sqlite3_bind_text16(statement, at, text->utf16(), int(text->size() * 2), SQLITE_TRANSIENT);
    }

    sqlite3 *m_db = nullptr;
};
#endif

} // namespace

int main()
{
    const Catalogue catalogue = generate();
    std::printf("%d documents, %d keywords, best and median of %d runs\n\n", DocumentCount,
                KeywordCount, Runs);

    // The tree is dropped at once, so the time includes destroying it.
    report("tree build (100,000 rows)", [&] { CatalogueTree::build(catalogue.documents); });
    const std::vector<CatalogueRow> chain = deepChain();
    report("tree build (chain of 100,000, built bottom-up)", [&] { CatalogueTree::build(chain); });

    CatalogueTreeModel model;
    // The rows of the last run stay in the model, and the sort, mark and incremental search cases
    // below work on them.
    report("model setRows (100,000 rows)", [&] { model.setRows(catalogue.documents); });
    // Each run sorts twice, so that the next one starts again from column 0 ascending. The time
    // printed covers both sorts.
    report("model sort by ShortTitle descending", [&] {
        model.sort(1, Qt::DescendingOrder);
        model.sort(0, Qt::AscendingOrder);
    });
    // What the browse tree pays for marks of changes since an earlier
    // release: reading a row's mark as it paints, with and without marks.
    const auto readEveryMark = [&model] {
        // The time includes making a model index for each node, not just reading its mark.
        int marked = 0;
        for (const int node : model.tree().preOrder())
            marked += model.data(model.indexForNode(node), CatalogueTreeModel::ChangeRole).toInt() != 0;
        return marked;
    };
    report("change marks read for every row, none set", [&] { readEveryMark(); });
    for (const int changed : {1'000, 10'000}) {
        release::ReleaseChanges changes{u"AIP"_s, u"19 FEB 2026"_s, u"16 MAY 2024"_s, {}};
        // The step spreads the changes over all IDs: for 1,000 changes it is 100, giving 1, 101,
        // up to 99,901.
        for (qint32 id = 1; id <= DocumentCount && changes.changes.size() < changed; id += DocumentCount / changed) {
            release::DocumentChange change;
            change.id = id;
            change.pages = {1, 2};
            changes.changes.append(change);
        }
        const auto marks = std::make_shared<const ChangeMarks>(changes);
        const QByteArray count = QByteArray::number(changed);
        report(("change marks set, " + count + " rows changed").constData(), [&] {
            // Clearing first makes each run put the marks on a model without any; the second round
            // would otherwise start with those of the first. The marks themselves are built before
            // the timing starts.
            model.setChangeMarks(nullptr);
            model.setChangeMarks(marks);
        });
        int marked = 0;
        report(("change marks read for every row, " + count + " rows changed").constData(),
               [&] { marked = readEveryMark(); });
        std::printf("  rows marked, with their ancestors: %d\n", marked);
    }
    model.setChangeMarks(nullptr);

    // No syllable contains a z, nor does the "AD" number before each title, so nothing can match.
    report("incremental search, no match (walks every node)",
           [&] { findByPrefix(model, model.index(0, 0), 0, u"zzz"_s); });

    SearchIndex index;
    // Assigning to the outer variable keeps the last index for the searches below. From the second
    // run on, the time also includes dropping the previous index.
    report("search index build (100,000 rows, 300,000 keywords)",
           [&] { index = SearchIndex(catalogue.documents, catalogue.keywords); });

#ifdef SKYRELL_HAVE_SQLITE
    SqliteCatalogue sqlite(catalogue);
#endif
    // ARLANDA can be formed from the syllables ar, lan and da. In LIKE, % matches any run of
    // characters and _ exactly one, so the last two texts try wildcard matching.
    const QString texts[] = {u"chart"_s, u"ARLANDA"_s, u"zzz"_s, u"%a%a%a%a%a%b"_s, u"_ess%"_s};
    for (const SearchMode mode : {SearchMode::WholeWords, SearchMode::Substring}) {
        const char *modeName = mode == SearchMode::WholeWords ? "whole words" : "substring";
        for (const QString &text : texts) {
            size_t ours = 0;
            const QByteArray label = QByteArray(modeName) + " \"" + text.toUtf8() + "\"";
            report(("search " + label).constData(), [&] { ours = index.search(text, mode).size(); });
#ifdef SKYRELL_HAVE_SQLITE
            int theirs = 0;
            // This time includes making the patterns and preparing the statement, as search does
            // both on each call.
            report(("  SQLite LIKE " + label).constData(), [&] { theirs = sqlite.search(text, mode); });
            std::printf("  rows found: %zu here, %d by SQLite\n", ours, theirs);
#else
            std::printf("  rows found: %zu\n", ours);
#endif
        }
    }
    return 0;
}
