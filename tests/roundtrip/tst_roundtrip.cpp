/*
 * Writes catalogues to a Jet database in a temporary directory, reads them back through
 * CatalogueConnection and checks that the rows return unchanged. A Shape carries both what to
 * write and what to expect. The one test opens the file as a table sorted by ID and as a search
 * that matches any text, then compares the rows of each with the Shape. Shapes with a table or
 * column missing, or a column of the wrong type, check that opening is refused with a
 * CatalogueError.
 */
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueTable.h"
#include "jetwriter/CatalogueTables.h"
#include "jetwriter/DatabaseWriter.h"
#include "navigation/core/CatalogueQuery.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace skyrell;

namespace {

// What a catalogue of one shape holds, and how the viewer must take it.
struct Shape {
    // These rows are also what the test expects back, so they are filled in even when tables is
    // what gets written, unless the table is to be refused.
    QList<CatalogueRow> documents;
    QList<KeywordRow> keywords;
    QList<jet::TableData> tables; // when set, written instead of the two catalogue tables
    // False means that open() must throw a CatalogueError; the rows are then not compared.
    bool tableOpens = true;
    bool queryOpens = true;
};
} // namespace
// The macro has to stand at global scope, so the unnamed namespace is closed before it and opened
// again after.
Q_DECLARE_METATYPE(Shape)

namespace {

// Short title and PDF name default to plain texts, so a row holds Null there only when it asks for
// it.
CatalogueRow row(qint32 id, std::optional<qint32> parent, std::optional<QString> title,
                 std::optional<QString> shortTitle = QString("s"), std::optional<QString> pdf = QString("a.pdf"))
{
    CatalogueRow r;
    r.id = id;
    r.parent = parent;
    r.title = std::move(title);
    r.shortTitle = std::move(shortTitle);
    r.pdfFileName = std::move(pdf);
    return r;
}

// Every column filled, dates with a time of day, and then every column Null.
QList<CatalogueRow> fullAndNullRows()
{
    CatalogueRow full = row(1, 0, "Title", "Short", "doc.pdf");
    full.insertedDate = jet::toJetDate(QDateTime(QDate(2026, 2, 19), QTime(13, 45, 10)));
    // Jet counts days from 30 December 1899, and before that day the time still counts away from
    // zero: 06:00 on the 29th is -1.25, not -0.75.
    full.validDate = jet::toJetDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    full.imageIndex = -7;
    full.htmFileName = "doc.htm";
    CatalogueRow null;
    null.id = 2;
    return {full, null};
}

// Removes the column and its cell in each row by the same index, so the other cells stay under
// their own columns. It works on a copy because the caller's table serves several shapes. The
// column must exist, as the index is used unchecked.
jet::TableData withoutColumn(const jet::TableData &table, const QString &column)
{
    jet::TableData copy = table;
    const int index = copy.spec.columnIndex(column);
    copy.spec.columns.removeAt(index);
    for (jet::Row &r : copy.rows)
        r.removeAt(index);
    return copy;
}

// A sound catalogue of these rows.
Shape catalogue(QList<CatalogueRow> documents, QList<KeywordRow> keywords = {})
{
    Shape shape;
    shape.documents = std::move(documents);
    shape.keywords = std::move(keywords);
    return shape;
}

// Returns an empty path when writing fails. dir must outlive the use of the path, since
// QTemporaryDir deletes its contents when destroyed.
QString writeCatalogue(const QTemporaryDir &dir, const Shape &shape)
{
    const QList<jet::TableData> tables =
        shape.tables.isEmpty() ? jet::catalogueTables(shape.documents, shape.keywords) : shape.tables;
    const QString path = dir.filePath("data.mdb");
    return jet::DatabaseWriter::writeTables(tables, path, true) ? path : QString();
}

// Quotes tell an empty text from Null. Texts are cut to 40 characters, so the title's full length
// is printed too, with -1 for Null; long memo titles could look alike without it.
QString describe(const CatalogueRow &r)
{
    const auto t = [](const std::optional<QString> &s) { return s ? '"' + s->left(40) + '"' : QString("Null"); };
    return QString("ID %1 parent %2 title %3 (%4 chars) short %5 pdf %6")
        .arg(r.id)
        .arg(r.parent ? QString::number(*r.parent) : "Null", t(r.title))
        .arg(r.title ? r.title->size() : -1)
        .arg(t(r.shortTitle), t(r.pdfFileName));
}

// The rows as the window's views read them.
std::vector<CatalogueRow> wholeRows(const DocumentRowSource &source)
{
    std::vector<CatalogueRow> rows;
    for (int i = 0; i < source.rowCount(); ++i)
        rows.push_back(source.row(i));
    return rows;
}

// The one comparison: every value of every row, Null apart from "".
template<typename Row>
void compareRows(const std::vector<Row> &got, QList<Row> want, const char *what)
{
    // Checked first so that the indexing below stays in range. QVERIFY2 and QFAIL return from this
    // function alone, so a caller must ask QTest::currentTestFailed() before going on.
    QVERIFY2(got.size() == size_t(want.size()),
             qPrintable(QString("%1: %2 rows, want %3").arg(what).arg(got.size()).arg(want.size())));
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (!(got[size_t(i)] == want[i])) {
            // describe() takes a CatalogueRow, so this branch must not be compiled for keyword
            // rows.
            if constexpr (std::is_same_v<Row, CatalogueRow>)
                QFAIL(qPrintable(QString("%1 row %2:\n got  %3\n want %4")
                                     .arg(what).arg(i).arg(describe(got[size_t(i)]), describe(want[i]))));
            else
                QFAIL(qPrintable(QString("%1 row %2 differs").arg(what).arg(i)));
        }
    }
}

} // namespace

// A new case needs just a new row in the data slot, since the one test handles sound and broken
// shapes alike.
class TestRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void readsBackIdentically_data();
    void readsBackIdentically();
};

void TestRoundTrip::readsBackIdentically_data()
{
    QTest::addColumn<Shape>("shape");

    QTest::newRow("every column, then every column Null") << catalogue(fullAndNullRows(), {{"k", 1}, {std::nullopt, std::nullopt}});
    // Null and empty texts trade places between rows 1 and 2. The keyword for 777 belongs to no
    // document and must still be read back.
    QTest::newRow("Null and empty texts")
        << catalogue({row(1, std::nullopt, std::nullopt, "", std::nullopt), row(2, 1, "", std::nullopt, ""),
                      row(3, 1, "a", "ab", "abc")},
                     {{"", 1}, {std::nullopt, 2}, {"ab", 3}, {"abc", 777}});
    QTest::newRow("no rows") << catalogue({});

    const QString nonAscii = QString::fromUtf8("Örebro – Åre/Östersund ÆØÅ æøå ŁĄŻ ΑΒΓ Ж €");
    // The symbols and bold letters take two UTF-16 units each, a pair that must not be split or
    // lost.
    const QString beyondBmp = QString::fromUtf8("\U0001F6EB Take-off 𝐀𝐈𝐏 \U0001F6EC");
    QTest::newRow("non-ASCII and characters beyond the BMP")
        << catalogue({row(1, std::nullopt, nonAscii, "Ö", "ö.pdf"), row(2, 1, beyondBmp, "\U0001F6EB", "𝐀.pdf"),
                      row(3, 1, QString(255, QChar(0xE9)), QString(50, QChar(0x4E2D)))},
                     {{nonAscii, 1}, {beyondBmp, 2}, {"\U0001F6EB", 2}});

    // Rows stored out of ID order come back sorted by the table.
    QTest::newRow("stored out of ID order")
        << catalogue({row(460, 352, "parent"), row(205, 460, "b"), row(206, 460, "a"), row(-5, std::nullopt, "neg"),
                      row(2147483647, 0, "max")},
                     {{"z", 206}, {"a", 205}});

    // Memo titles longer than 16 KiB and than a 4 KiB page.
    {
        Shape memo;
        // The first title has a marker after 20,000 characters, so a cut would show. The third is
        // 3,000 surrogate pairs, which is 6,000 units or 12,000 bytes in UTF-16.
        memo.documents = {row(1, std::nullopt, QString(20000, 'x') + "end"),
                          row(2, std::nullopt, QString(5000, QChar(0xD6))),
                          row(3, std::nullopt, QString::fromUtf8("\U0001F6EB").repeated(3000)),
                          row(4, std::nullopt, std::nullopt)};
        QList<jet::TableData> tables = jet::catalogueTables(memo.documents, {});
        // A reference into tables, so the type must be changed before tables is copied into
        // memo.tables.
        jet::ColumnSpec &title = tables[0].spec.columns[tables[0].spec.columnIndex("Title")];
        title.type = jet::ColumnType::Memo;
        title.length = 0;
        memo.tables = tables;
        QTest::newRow("memo titles beyond 16 KiB and a page") << memo;
    }

    {
        Shape large;
        large.documents.reserve(100'000);
        // Written in falling ID order, so the table has to sort. IDs above 100 get i / 100 as
        // parent, 250 going under 2, and each third document has no PDF name. The odd IDs give
        // 50,000 keywords: 500 different words, 100 times each.
        for (qint32 i = 100'000; i >= 1; --i) {
            large.documents.append(row(i, i > 100 ? std::optional(i / 100) : std::nullopt,
                                       QString("Document %1 – Ö").arg(i), QString::number(i % 7),
                                       i % 3 ? std::optional(QString("D%1.pdf").arg(i)) : std::nullopt));
            if (i % 2)
                large.keywords.append({QString("kw%1").arg(i % 1000), i});
        }
        QTest::newRow("100,000 rows with keywords") << large;
    }

    // Index 0 is the Document table and 1 the Keyword table; the shapes below each spoil or drop
    // one of them.
    const QList<jet::TableData> sound = jet::catalogueTables({row(1, std::nullopt, "a")}, {{"a", 1}});
    {
        Shape missing{{}, {}, {withoutColumn(sound[0], "ShortTitle"), sound[1]}, false, false};
        QTest::newRow("Document without ShortTitle") << missing;
    }
    {
        jet::TableData wrong = sound[0];
        jet::ColumnSpec &parent = wrong.spec.columns[wrong.spec.columnIndex("Parent")];
        parent = {"Parent", jet::ColumnType::Text, 50, true, false};
        // The cell becomes text together with its column, so the row still fits its own table and
        // the type is all that differs.
        wrong.rows[0][wrong.spec.columnIndex("Parent")] = QString("11");
        QTest::newRow("Parent of the wrong type") << Shape{{}, {}, {wrong, sound[1]}, false, false};
    }
    // The table gets by without keywords but the search does not. The document is listed because
    // the opened table is still compared.
    QTest::newRow("no Keyword table") << Shape{{row(1, std::nullopt, "a")}, {}, {sound[0]}, true, false};
    QTest::newRow("no Document table") << Shape{{}, {}, {sound[1]}, false, false};
}

void TestRoundTrip::readsBackIdentically()
{
    QFETCH(Shape, shape);
    QTemporaryDir dir;
    const QString file = writeCatalogue(dir, shape);
    QVERIFY(!file.isEmpty());

    CatalogueConnection connection{CatalogueReader(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-catalogue-reader"))};
    connection.setDataSource(file);
    // Stands outside the try blocks: a broken shape is expected to be refused by table.open() and
    // query.open(), not here.
    connection.open();

    CatalogueTable table(&connection);
    bool tableOpened = true;
    try {
        table.open();
    } catch (const CatalogueError &) {
        tableOpened = false;
    }
    QCOMPARE(tableOpened, shape.tableOpens);

    CatalogueQuery query(&connection);
    // The expected result below counts each non-Null text as a match, even an empty one, so % must
    // act as a wildcard here and not as a literal percent sign.
    query.setSearch(SearchMode::Substring, "%");
    bool queryOpened = true;
    // Tried even when the table was refused, so that both outcomes are checked before the early
    // return.
    try {
        query.open();
    } catch (const CatalogueError &) {
        queryOpened = false;
    }
    QCOMPARE(queryOpened, shape.queryOpens);
    if (!tableOpened)
        return;

    // The table gives the rows in ID order, every value as written.
    QList<CatalogueRow> byId = shape.documents;
    // IDs compare as signed numbers: 460, 205, 206, -5, 2147483647 becomes -5, 205, 206, 460,
    // 2147483647.
    std::stable_sort(byId.begin(), byId.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    compareRows(wholeRows(*table.rowView()), byId, "Document");
    if (QTest::currentTestFailed())
        return;
    // A missing Keyword table is accepted only for shapes that bring their own tables.
    if (!shape.tables.isEmpty() && !connection.table("Keyword"))
        return;
    // Keywords in storage order.
    compareRows(CatalogueSchema::keywordRows(*connection.table("Keyword")), shape.keywords, "Keyword");
    if (QTest::currentTestFailed())
        return;

    // The search declares seven columns: the file names are not reachable.
    QList<CatalogueRow> found;
    for (CatalogueRow r : byId) {
        const bool keywordMatch = std::any_of(shape.keywords.begin(), shape.keywords.end(),
                                              [&](const KeywordRow &k) { return k.docId == r.id && k.word; });
        // A document is expected once however many keywords it has. One with neither title nor
        // short title needs a non-Null keyword: in the first shape, document 2 has none and is
        // left out, so the search must give document 1 alone.
        if (r.title || r.shortTitle || keywordMatch) {
            r.pdfFileName.reset();
            r.htmFileName.reset();
            found.append(r);
        }
    }
    compareRows(wholeRows(*query.rowView()), found, "search result");
}

// Sets up a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
