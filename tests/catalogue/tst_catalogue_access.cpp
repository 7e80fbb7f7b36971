/*
 * Checks how a catalogue database gets from its file into memory: a separate reader program turns
 * tables into a byte stream, a session parses that stream, and a connection and table present the
 * rows. Most tests take a fixture or write a database with the project's own writer, open it
 * through OpenCatalogue and look at the rows or at the error text. Others go a layer lower and
 * feed the session a recorded stream, or replace the reader by a shell script. A file that fails
 * to open must leave the table inactive and without rows.
 */
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueSession.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/JetDate.h"
#include "jetwriter/CatalogueTables.h"
#include "jetwriter/DatabaseWriter.h"
#include "support/CatalogueDamage.h"
#include "support/FixtureRows.h"
#include "support/SharedFiles.h"

#include <QDirIterator>
#include <array>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell;

namespace {

// A connection with its table, set up for one file but not yet opened. Tests call open() first and
// compare its text with the empty string; moveTo() and the members come after that.
struct OpenCatalogue {
    // The limits go to the reader program the connection runs, so a test can tighten them for a
    // single file.
    explicit OpenCatalogue(const QString &file, CatalogueReader::Limits limits = {})
        : connection(CatalogueReader(testsupport::readerProgram(), limits)), table(&connection)
    {
        connection.setDataSource(file);
    }
    // Connect and open the table as a set is opened; the error text on failure.
    QString open()
    {
        // The connection has to be open before the table, which takes its rows through it. Either
        // step may throw, and callers see both failures alike.
        try {
            connection.open();
            table.open();
        } catch (const CatalogueError &e) {
            // An error without a message still returns some text, because the empty string is what
            // callers take for success.
            return e.message().isEmpty() ? QStringLiteral("failed") : e.message();
        }
        return {};
    }
    // Moves the table to the row with this ID as the browse tree does; false when there is none.
    bool moveTo(qint32 id)
    {
        // A move to an unknown ID leaves the current row where it was, so having a current row
        // proves nothing; its ID has to be compared with the one asked for.
        table.moveToId(id);
        return table.currentRow() && table.currentRow()->id == id;
    }
    // The connection is declared before the table because the table is constructed with a pointer
    // to it. Members are destroyed in reverse order, so the connection also outlives the table.
    CatalogueConnection connection;
    CatalogueTable table;
};

// Small catalogues made by our own writer, some damaged afterwards the way a
// bad copy damages them. Document holds 37 rows and Keyword 23, numbers no
// system table holds, so their table definitions can be found by count.
constexpr quint32 DocumentRows = 37;
constexpr quint32 KeywordRows = 23;

// Makes a Document table with one row for each ID given, in that order. The other fields are the
// same in each row, so whether the catalogue opens depends on the IDs alone.
jet::TableData documentRowsWithIds(const QList<std::optional<qint32>> &ids)
{
    // Neither auto-numbered nor indexed, so any ID can be stored, Null included.
    jet::TableSpec spec = jet::documentTableSpec();
    spec.columns[0].autoNumber = false;
    spec.indexes.clear();
    jet::TableData table{spec, {}};
    for (const std::optional<qint32> &id : ids)
        table.rows.append({id, std::nullopt, QStringLiteral("row"), QString(), std::nullopt, std::nullopt, 0,
                           QStringLiteral("a.pdf"), std::nullopt});
    return table;
}

// Document with ID, Parent and ImageIndex of the given kinds, unindexed.
jet::TableData documentWithKinds(jet::ColumnType id, jet::ColumnType parent, jet::ColumnType image,
                                 const QList<std::array<qint64, 3>> &values)
{
    jet::TableSpec spec = jet::documentTableSpec();
    spec.indexes.clear();
    // The numbers are column positions in the Document table: 0 is ID, 1 is Parent and 6 is
    // ImageIndex. The rows appended below must follow the same order.
    const std::pair<int, jet::ColumnType> kinds[] = {{0, id}, {1, parent}, {6, image}};
    for (const auto &[column, type] : kinds) {
        spec.columns[column].type = type;
        spec.columns[column].autoNumber = false;
        // Only a text column needs a length of its own here; the numeric kinds are given 0.
        spec.columns[column].length = type == jet::ColumnType::Text ? 10 : 0;
    }
    jet::TableData table{spec, {}};
    for (const auto &[rowId, rowParent, rowImage] : values)
        table.rows.append({rowId, rowParent, QStringLiteral("row"), QString(), std::nullopt, std::nullopt, rowImage,
                           QStringLiteral("a.pdf"), std::nullopt});
    return table;
}

// The undamaged starting point: Document at index 0 and Keyword at index 1, positions that other
// tests rely on when they swap in a table of their own.
QList<jet::TableData> soundTables()
{
    QList<CatalogueRow> documents;
    for (qint32 id = 1; id <= qint32(DocumentRows); ++id) {
        CatalogueRow row;
        row.id = id;
        // Row 1 is the root and the other 36 rows are its children, so each Parent names a row
        // that exists.
        row.parent = id > 1 ? std::optional<qint32>(1) : std::nullopt;
        row.title = QStringLiteral("Title %1").arg(id);
        documents.append(row);
    }
    QList<KeywordRow> keywords;
    for (qint32 i = 0; i < qint32(KeywordRows); ++i)
        keywords.append({QStringLiteral("word%1").arg(i), 1 + i % qint32(DocumentRows)});
    return jet::catalogueTables(documents, keywords);
}

// Gives a date as text to the second, and a null string for an absent date, so that two optional
// dates can be compared and a mismatch is printed readably.
QString dateText(const std::optional<JetDate> &d)
{
    return d ? jetDateToDateTime(*d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

class TestCatalogueAccess : public QObject {
    Q_OBJECT

private slots:
    void readsEveryRowAsWritten_data();
    void readsEveryRowAsWritten();
    void sortsRowsByIdAndTellsNullFromEmpty();
    void failsToOpenWhatIsNoWholeCatalogue_data();
    void failsToOpenWhatIsNoWholeCatalogue();
    void refusesDamagedTables_data();
    void refusesDamagedTables();
    void integerFieldsTakeEveryIntegerWidth_data();
    void integerFieldsTakeEveryIntegerWidth();
    void opensWithoutKeywordTable();
    void survivesFilesThatBreakLibmdb_data();
    void survivesFilesThatBreakLibmdb();
    void rejectsOtherAccessFiles();
    void movesCurrentRowOnlyToARowFound();
    void closingConnectionClosesTable();
    void rejectsMalformedStreams();
    void repeatedTextsReadBackAsWritten();
    void stopsAReaderThatMakesNoProgress_data();
    void stopsAReaderThatMakesNoProgress();
    void streamsATableLargerThanTheReadersMemory();
    void refusesToOpenWithoutAFile();
    void opensAPathThatHoldsSemicolons();
};

void TestCatalogueAccess::readsEveryRowAsWritten_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char *name : {"sample", "memo-long", "flat", "empty"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every value of the reference catalogues comes back as the independent
// writer stored it: Null apart from "", memos longer than 16 KiB whole,
// uncompressed and compressed texts, dates with times.
void TestCatalogueAccess::readsEveryRowAsWritten()
{
    REQUIRE_SHARED();
    QFETCH(QString, fixture);
    OpenCatalogue cat(testsupport::fixture(fixture) + QStringLiteral("/data.mdb"));
    QCOMPARE(cat.open(), QString());

    const std::optional<testsupport::FixtureRows> described = testsupport::fixtureRows(fixture);
    QVERIFY(described);
    // The equal count matters as much as the loop below: the loop finds each described row, but
    // only the count would show a row too many.
    QCOMPARE(size_t(cat.table.rowCount()), described->documents.size());
    for (const CatalogueRow &e : described->documents) {
        QVERIFY(cat.moveTo(e.id));
        // The current row is fetched again after each move, since the move is what changes it.
        const CatalogueRow &row = *cat.table.currentRow();
        QCOMPARE(row.parent, e.parent);
        QCOMPARE(row.title, e.title);
        QCOMPARE(row.shortTitle, e.shortTitle);
        QCOMPARE(row.imageIndex, e.imageIndex);
        QCOMPARE(row.pdfFileName, e.pdfFileName);
        QCOMPARE(row.htmFileName, e.htmFileName);
        QCOMPARE(dateText(row.insertedDate), dateText(e.insertedDate));
        QCOMPARE(dateText(row.validDate), dateText(e.validDate));
    }
}

void TestCatalogueAccess::sortsRowsByIdAndTellsNullFromEmpty()
{
    REQUIRE_SHARED();
    OpenCatalogue cat(testsupport::fixture("sample/data.mdb"));
    QCOMPARE(cat.open(), QString());
    const auto rows = CatalogueSchema::documentRows(*cat.connection.table(QStringLiteral("Document")),
                                                    CatalogueSchema::DocumentColumns::All);
    // Sorting is checked on the rows as the schema hands them out, before the table adds its idea
    // of a current row.
    QVERIFY(std::is_sorted(rows.begin(), rows.end(),
                           [](const CatalogueRow &a, const CatalogueRow &b) { return a.id < b.id; }));
    // After opening, the current row is the one with the lowest ID, without any move.
    QCOMPARE(cat.table.currentRow()->id, rows.front().id);

    // Rows 382 and 383 differ only in how the title is missing: the first holds Null, an optional
    // without a value, the second an optional that holds an empty text.
    QVERIFY(cat.moveTo(382));
    QVERIFY(!cat.table.currentRow()->title.has_value());
    QVERIFY(cat.moveTo(383));
    QCOMPARE(cat.table.currentRow()->title, std::optional<QString>(QString()));
    QVERIFY(cat.moveTo(384));
    QCOMPARE(cat.table.pdfFileNameText(), QString()); // Null reads as empty text
    QVERIFY(cat.moveTo(375));
    // The backslash comes back as stored; this accessor does not turn it into a slash.
    QCOMPARE(cat.table.pdfFileNameText(), QStringLiteral("charts\\AD2_ESSA_APDC.pdf"));
}

void TestCatalogueAccess::failsToOpenWhatIsNoWholeCatalogue_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing column") << testsupport::fixture("missing-column/data.mdb");
    QTest::newRow("wrong column type") << testsupport::fixture("wrong-type/data.mdb");
    QTest::newRow("text file") << testsupport::fixture("not-a-database/data.mdb");
    QTest::newRow("truncated table list") << testsupport::fixture("truncated/data.mdb");
    QTest::newRow("rows missing") << testsupport::fixture("truncated-rows/data.mdb");
    QTest::newRow("no such file") << testsupport::fixture("nothing-here/data.mdb");
    // The names with an @ are no paths but marks: the test function builds the folder or the empty
    // file in its own temporary directory.
    QTest::newRow("a folder") << QStringLiteral("@folder");
    QTest::newRow("empty file") << QStringLiteral("@empty");
    QTest::newRow("no Document table") << testsupport::corpus("mdb/jackcess__test2V2003.mdb");
}

void TestCatalogueAccess::failsToOpenWhatIsNoWholeCatalogue()
{
    REQUIRE_SHARED();
    QFETCH(QString, file);
    QTemporaryDir dir;
    if (file == QLatin1String("@folder")) {
        file = dir.filePath("data.mdb");
        // A directory with the name of a database: the path exists, but it cannot be read as a
        // file.
        QVERIFY(QDir().mkpath(file));
    } else if (file == QLatin1String("@empty")) {
        file = dir.filePath("data.mdb");
        QFile f(file);
        // Opening for writing creates the file with no bytes in it. It is closed at the end of
        // this block, before the catalogue is opened.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    OpenCatalogue cat(file);
    // The failure may come from the connection or from the table; only that there is one, with a
    // text, is checked.
    QVERIFY(!cat.open().isEmpty());
    QVERIFY(!cat.table.active());
    QCOMPARE(cat.table.rowCount(), 0);
}

void TestCatalogueAccess::refusesDamagedTables_data()
{
    QTest::addColumn<QList<jet::TableData>>("tables");
    // The declared row count to look for in the finished file and the one to put in its place.
    // Equal numbers, as in 0 and 0, leave the file as written.
    QTest::addColumn<quint32>("countFrom");
    QTest::addColumn<quint32>("countTo");
    QTest::addColumn<bool>("opens");

    QTest::newRow("sound") << soundTables() << 0u << 0u << true;
    QTest::newRow("Document declares fewer rows") << soundTables() << DocumentRows << 20u << false;
    QTest::newRow("Document declares no rows") << soundTables() << DocumentRows << 0u << false;
    QTest::newRow("Document declares more rows") << soundTables() << DocumentRows << 60u << false;
    QTest::newRow("Keyword declares fewer rows") << soundTables() << KeywordRows << 10u << false;
    // One row more than the 23 stored is already enough for a refusal.
    QTest::newRow("Keyword declares more rows") << soundTables() << KeywordRows << 24u << false;

    QList<jet::TableData> nullId = soundTables();
    nullId[0] = documentRowsWithIds({1, std::nullopt, 3});
    QTest::newRow("Null ID") << nullId << 0u << 0u << false;
    QList<jet::TableData> repeated = soundTables();
    // ID 2 stands in the second and the fourth row, so the repeat is not between neighbours and
    // shows only when the whole column is compared.
    repeated[0] = documentRowsWithIds({1, 2, 3, 2});
    QTest::newRow("repeated ID") << repeated << 0u << 0u << false;
    QList<jet::TableData> distinct = soundTables();
    // Neither a missing index nor rows out of ID order counts as damage; only Null and repeated
    // IDs do.
    distinct[0] = documentRowsWithIds({3, 1, 2});
    QTest::newRow("unindexed, distinct IDs") << distinct << 0u << 0u << true;
}

// A damaged count, a Null or a repeated ID refuses the whole catalogue: a
// damaged file never shows as a sound one with rows missing or made up.
void TestCatalogueAccess::refusesDamagedTables()
{
    QFETCH(QList<jet::TableData>, tables);
    QFETCH(quint32, countFrom);
    QFETCH(quint32, countTo);
    QFETCH(bool, opens);

    jet::DatabaseWriter writer;
    for (const jet::TableData &table : tables)
        QVERIFY(writer.addTable(table));
    QString error;
    // The database is built in memory first, so that the count can be changed in its bytes before
    // anything reaches the disk.
    std::optional<QByteArray> image = writer.build(&error);
    QVERIFY2(image, qPrintable(error));
    // The writer itself stores true counts, so a wrong one has to be patched in afterwards. The
    // patch must report success, or the row would test an undamaged file.
    if (countFrom != countTo)
        QVERIFY(testsupport::patchRowCount(*image, countFrom, countTo));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("data.mdb")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*image);
    // Closing flushes the bytes to disk; the reader is another process and would not see what is
    // still in this file object's buffer.
    file.close();

    OpenCatalogue cat(file.fileName());
    const QString failure = cat.open();
    // One comparison serves both kinds of row: a sound file must give no error text, a damaged one
    // must give some.
    QVERIFY2(failure.isEmpty() == opens, qPrintable(failure));
    if (!opens) {
        QVERIFY(!cat.table.active());
        QCOMPARE(cat.table.rowCount(), 0);
    }
}

void TestCatalogueAccess::integerFieldsTakeEveryIntegerWidth_data()
{
    using jet::ColumnType;
    QTest::addColumn<jet::TableData>("document");
    QTest::addColumn<bool>("opens");

    // 200 and 255 do not fit a signed byte. Read with a sign they would come back as -56 and -1,
    // so these rows show that Byte is taken as unsigned.
    const QList<std::array<qint64, 3>> rows{{1, 0, 0}, {200, 1, 255}, {7, 200, 3}};
    QTest::newRow("Byte") << documentWithKinds(ColumnType::Byte, ColumnType::Byte, ColumnType::Byte, rows) << true;
    // Integer is signed and two bytes wide: -300 checks the sign and 32767 the upper end of the
    // range.
    QTest::newRow("Integer") << documentWithKinds(ColumnType::Integer, ColumnType::Integer, ColumnType::Integer,
                                                  {{1, 0, -300}, {200, 1, 32767}, {7, 200, 3}})
                             << true;
    QTest::newRow("mixed") << documentWithKinds(ColumnType::Integer, ColumnType::Long, ColumnType::Byte, rows) << true;
    // The refused kinds have no rows at all, so the refusal must rest on the column's type and not
    // on a value that fails to convert.
    QTest::newRow("text ID") << documentWithKinds(ColumnType::Text, ColumnType::Long, ColumnType::Long, {}) << false;
    QTest::newRow("floating Parent") << documentWithKinds(ColumnType::Long, ColumnType::Double, ColumnType::Long, {})
                                     << false;
    QTest::newRow("yes/no ImageIndex") << documentWithKinds(ColumnType::Long, ColumnType::Long, ColumnType::Boolean, {})
                                       << false;
}

// ID, Parent and ImageIndex are integer fields, which read any integer
// width with its sign as stored; other kinds stay refused.
void TestCatalogueAccess::integerFieldsTakeEveryIntegerWidth()
{
    QFETCH(jet::TableData, document);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.mdb"));
    QString error;
    // The Document table under test is paired with an empty Keyword table, taken from position 1
    // of the standard pair.
    QVERIFY2(jet::DatabaseWriter::writeTables({document, jet::catalogueTables({}, {}).at(1)}, file, true, &error),
             qPrintable(error));

    OpenCatalogue cat(file);
    const QString failure = cat.open();
    QVERIFY2(failure.isEmpty() == opens, qPrintable(failure));
    if (!opens)
        return;
    QCOMPARE(cat.table.rowCount(), int(document.rows.size()));
    for (const jet::Row &expected : document.rows) {
        // Expected values come from the same row objects that were written, by the column
        // positions 0, 1 and 6 used in documentWithKinds().
        const qint64 id = std::get<qint64>(expected[0].data());
        QVERIFY(cat.moveTo(qint32(id)));
        // value() throws on Null, so this also checks that a stored Parent of 0 comes back as the
        // number 0 and not as Null.
        QCOMPARE(qint64(cat.table.currentRow()->parent.value()), std::get<qint64>(expected[1].data()));
        QCOMPARE(qint64(cat.table.currentRow()->imageIndex.value()), std::get<qint64>(expected[6].data()));
    }
}

void TestCatalogueAccess::opensWithoutKeywordTable()
{
    REQUIRE_SHARED();
    OpenCatalogue cat(testsupport::fixture("no-keyword-table/data.mdb"));
    QCOMPARE(cat.open(), QString());
    QCOMPARE(cat.table.rowCount(), 10);
    // A missing Keyword table is no error: the connection opens and gives a null pointer for it,
    // which users of the table must expect. A missing Document table, by contrast, refuses the
    // file.
    QVERIFY(cat.connection.table(QStringLiteral("Keyword")) == nullptr);
}

void TestCatalogueAccess::survivesFilesThatBreakLibmdb_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : {"jackcess__test2V2003.mut004.mdb", "jackcess__test2V2003.mut081.mdb",
                             "jackcess__test2V2003.mut225.mdb"})
        QTest::newRow(name) << testsupport::corpus(QStringLiteral("mdb-damaged/") + QLatin1String(name));
}

// These files crash libmdb or make it allocate without bound; the reader runs
// apart from us, so all we see is a failure to open.
void TestCatalogueAccess::survivesFilesThatBreakLibmdb()
{
    REQUIRE_SHARED();
    QFETCH(QString, file);
    CatalogueReader::Limits limits;
    // A limit of 0 means none and has to stay so. Otherwise it becomes 512 MiB, computed in 64
    // bits: 512 shifted left by 20 is 536,870,912 bytes.
    if (limits.memoryBytes > 0) // none in sanitized builds
        limits.memoryBytes = qint64(512) << 20;
    // A file that sends the library into an endless loop ends after five seconds of processor
    // time.
    limits.cpuSeconds = 5;
    OpenCatalogue cat(file, limits);
    QVERIFY(!cat.open().isEmpty());
    QVERIFY(!cat.connection.connected());
}

// Real Access files of every version, none of them a catalogue: each fails
// cleanly, whatever libmdb makes of it.
void TestCatalogueAccess::rejectsOtherAccessFiles()
{
    REQUIRE_SHARED();
    QDirIterator it(testsupport::corpus("mdb"), {"*.mdb", "*.accdb"}, QDir::Files);
    int seen = 0;
    while (it.hasNext()) {
        // A new connection and table for each file, so no state of one failure carries over to the
        // next.
        OpenCatalogue cat(it.next());
        QVERIFY2(!cat.open().isEmpty(), qPrintable(it.filePath()));
        ++seen;
    }
    // Without this count an empty or misplaced folder would pass, as the loop would have checked
    // nothing.
    QVERIFY(seen > 10);
}

void TestCatalogueAccess::movesCurrentRowOnlyToARowFound()
{
    REQUIRE_SHARED();
    OpenCatalogue cat(testsupport::fixture("flat/data.mdb"));
    QCOMPARE(cat.open(), QString());
    // The spy is attached after opening, so that only the moves below are counted.
    QSignalSpy moved(&cat.table, &CatalogueTable::currentRowChanged);
    QVERIFY(cat.moveTo(15));
    QCOMPARE(cat.table.currentRow()->id, 15);
    QCOMPARE(moved.size(), 1);
    // The signal carries the index of the new row, not its ID.
    QCOMPARE(moved.at(0).at(0).toInt(), cat.table.currentIndex());
    QVERIFY(!cat.moveTo(999));
    QCOMPARE(cat.table.currentRow()->id, 15);
    cat.table.moveToId(15);
    // Still one signal: neither the failed move to 999 nor the move to the row already current has
    // announced a change.
    QCOMPARE(moved.size(), 1);
}

void TestCatalogueAccess::closingConnectionClosesTable()
{
    REQUIRE_SHARED();
    OpenCatalogue cat(testsupport::fixture("flat/data.mdb"));
    QCOMPARE(cat.open(), QString());
    QSignalSpy closed(&cat.table, &CatalogueTable::closed);
    cat.connection.close();
    // The table reports the closing once, though it was the connection that was closed.
    QCOMPARE(closed.size(), 1);
    QVERIFY(!cat.table.active());
    QCOMPARE(cat.table.rowCount(), 0);
    QCOMPARE(cat.table.currentRow(), nullptr);
    // With no current row the accessor still gives an empty text, so callers need no check of
    // their own.
    QCOMPARE(cat.table.pdfFileNameText(), QString());
}

// Whatever a broken reader writes, the parser rejects it without reading
// past the end or reserving what the stream cannot hold.
void TestCatalogueAccess::rejectsMalformedStreams()
{
    REQUIRE_SHARED();
    QProcess p;
    // The reader is run directly to record a genuine stream, with the database first and then the
    // tables wanted, in the order they are to come.
    p.start(testsupport::readerProgram(),
            {testsupport::fixture("sample/data.mdb"), QStringLiteral("Document"), QStringLiteral("Keyword")});
    QVERIFY(p.waitForFinished());
    const QByteArray good = p.readAllStandardOutput();
    QByteArray hugeCount = good;
    // The offset adds up the 8 bytes of "SKYCAT1" and its newline, the T, a two-byte name length,
    // the 8 letters of "Document" and the C: index 20, the low byte of the column count. It now
    // claims at least 255 columns, which the stream does not hold.
    hugeCount[8 + 1 + 2 + 8 + 1] = char(0xFF); // the column count of the first table

    // The session parses the stream as the pipe delivers it: whatever the
    // chunks, the same rows, and the same refusals.
    CatalogueSession whole;
    QVERIFY2(whole.parse(good), qPrintable(whole.error()));
    const auto expected = CatalogueSchema::documentRows(*whole.table("Document"), CatalogueSchema::DocumentColumns::All);
    const auto expectedKeywords = CatalogueSchema::keywordRows(*whole.table("Keyword"));
    // Two empty lists would compare equal below and prove nothing.
    QVERIFY(!expected.empty());
    QVERIFY(!expectedKeywords.empty());
    // Chunks of 1 byte cut each longer field apart, chunks of 7 cut at shifting places, and 4096
    // is closer to the size of a real read.
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), qsizetype(4096)}) {
        CatalogueSession session;
        QVERIFY2(session.parse(good, chunk), qPrintable(session.error()));
        QCOMPARE(CatalogueSchema::documentRows(*session.table("Document"), CatalogueSchema::DocumentColumns::All),
                 expected);
        QCOMPARE(CatalogueSchema::keywordRows(*session.table("Keyword")), expectedKeywords);
    }
    for (const qsizetype chunk : {qsizetype(0), qsizetype(5)}) {
        // The cut stays below the full size, so each stream tried is incomplete, starting with the
        // empty one. Steps of 7 reach different places within the records without trying each
        // length.
        for (qsizetype cut = 0; cut < good.size(); cut += 7) {
            CatalogueSession session;
            QVERIFY(!session.parse(good.left(cut), chunk));
            QVERIFY(!session.error().isEmpty());
            // A refused stream gives out no table, not even one that had arrived whole before the
            // cut.
            QCOMPARE(session.table("Document"), nullptr);
        }
        CatalogueSession trailing;
        // A single byte after a complete stream is refused too.
        QVERIFY(!trailing.parse(good + 'Z', chunk));
        QCOMPARE(trailing.error(), QStringLiteral("the catalogue stream has trailing data"));
        CatalogueSession huge;
        QVERIFY(!huge.parse(hugeCount, chunk));
    }
}

// Texts that repeat down a column are kept once; each row still reads its
// own, beside texts that do not repeat, whatever the chunks the stream comes in.
void TestCatalogueAccess::repeatedTextsReadBackAsWritten()
{
    QList<CatalogueRow> documents;
    // "AD" and "ad" differ only in case, and the empty text and Null stand side by side: four
    // values that must not be merged when repeats are shared.
    const std::optional<QString> shortTitles[] = {QStringLiteral("AD"), QStringLiteral("ad"), QString(), std::nullopt, QStringLiteral("ENR 1.1")};
    for (qint32 id = 1; id <= 400; ++id) {
        CatalogueRow row;
        row.id = id;
        row.title = QStringLiteral("Title %1").arg(id); // past a quarter of the rows, no longer looked at
        row.shortTitle = shortTitles[id % 5];
        // Two rows in three share the seven names doc0.pdf to doc6.pdf; each third row has a name
        // of its own with a letter outside ASCII.
        row.pdfFileName = id % 3 ? QStringLiteral("doc%1.pdf").arg(id % 7) : QStringLiteral("ünique %1.pdf").arg(id);
        row.htmFileName = id % 2 ? std::optional<QString>(QStringLiteral("x")) : std::nullopt;
        documents.append(row);
    }
    QList<KeywordRow> keywords;
    const std::optional<QString> words[] = {QStringLiteral("kw1"), QStringLiteral("KW1"), QStringLiteral("kw2"), QString(), std::nullopt};
    // Each eleventh keyword occurs once, the others take turns among five words. The targets run
    // from 1 to 400 and then start again, so 600 keywords reach up to ID 200 twice.
    for (qint32 i = 0; i < 600; ++i)
        keywords.append({i % 11 ? words[i % 5] : QStringLiteral("once %1").arg(i), 1 + i % 400});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.mdb"));
    QString error;
    QVERIFY2(jet::writeCatalogue(file, documents, keywords, true, &error), qPrintable(error));
    QProcess p;
    p.start(testsupport::readerProgram(), {file, QStringLiteral("Document"), QStringLiteral("Keyword")});
    QVERIFY(p.waitForFinished());
    const QByteArray stream = p.readAllStandardOutput();

    for (const qsizetype chunk : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
        CatalogueSession session;
        QVERIFY2(session.parse(stream, chunk), qPrintable(session.error()));
        const auto read = CatalogueSchema::documentRows(*session.table("Document"), CatalogueSchema::DocumentColumns::All);
        // The rows were written in ascending ID order, so the sorted result can be compared with
        // the list as a whole.
        QCOMPARE(QList<CatalogueRow>(read.begin(), read.end()), documents);
        const auto readKeywords = CatalogueSchema::keywordRows(*session.table("Keyword"));
        QCOMPARE(QList<KeywordRow>(readKeywords.begin(), readKeywords.end()), keywords);
    }
}

void TestCatalogueAccess::stopsAReaderThatMakesNoProgress_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("idleMilliseconds");
    QTest::addColumn<int>("cpuSeconds");
    QTest::addColumn<int>("tables"); // -1: refused
    QTest::addColumn<int>("rows");   // of the last table
    QTest::addColumn<int>("withinMilliseconds");

    // With exec the sleep replaces the shell and becomes the reader process itself; stopping the
    // reader then leaves no child behind that holds the pipe open.
    QTest::newRow("silent") << QByteArray("exec /bin/sleep 600") << 500 << 60 << -1 << 0 << 8000;
    QTest::newRow("silent after a start") << QByteArray("printf 'SKYCAT1\\n'; exec /bin/sleep 600") << 500 << 60
                                          << -1 << 0 << 8000;
    QTest::newRow("silent in the middle of a row")
        << QByteArray("printf 'SKYCAT1\\nT\\001\\000XC\\001\\000\\002\\000ID\\001\\004\\003\\000\\000\\000R\\001\\007';"
                      " exec /bin/sleep 600")
        << 1000 << 60 << -1 << 0 << 10'000;
    // The idle limit of a minute is far beyond the 8 seconds allowed, so only the limit of one
    // second of processor time can end this one in time.
    QTest::newRow("spins without output") << QByteArray("while :; do :; done") << 60'000 << 1 << -1 << 0 << 8000;
    // Longer in all than the idle limit, but never silent for that long.
    QTest::newRow("slow but steady")
        << QByteArray("printf 'SKYCAT1\\n'; for i in 1 2 3 4 5 6; do /bin/sleep 0.2; printf 'T\\001\\000XM'; done; "
                      "printf Z")
        << 700 << 60 << 6 << 0 << 10'000;
    // A table whose rows come over seconds, cut anywhere, as a busy drive delivers them.
    QTest::newRow("rows in pieces over seconds")
        << QByteArray("printf 'SKYCAT1\\nT\\001\\000XC\\001\\000\\002\\000ID\\001\\004\\003\\000\\000\\000';"
                      " for piece in 'R\\001\\007' '\\000\\000\\000R' '\\001\\010\\000\\000\\000R\\001' "
                      "'\\011\\000\\000' '\\000E\\003\\000' '\\000\\000Z'; do /bin/sleep 0.6; printf \"$piece\"; done")
        << 2000 << 60 << 1 << 3 << 30'000;
}

// The reader is stopped when it stalls or spins, however long a reader that
// keeps writing takes, while the stream is parsed as it comes.
void TestCatalogueAccess::stopsAReaderThatMakesNoProgress()
{
    QFETCH(QByteArray, script);
    QFETCH(int, idleMilliseconds);
    QFETCH(int, cpuSeconds);
    QFETCH(int, tables);
    QFETCH(int, rows);
    QFETCH(int, withinMilliseconds);

    QTemporaryDir dir;
    QFile program(dir.filePath(QStringLiteral("reader")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n" + script + "\n");
    // The script must be closed before it is run: its text has to be on disk, and Linux refuses to
    // execute a file that is still open for writing.
    program.close();
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    CatalogueReader::Limits limits;
    limits.idleMilliseconds = idleMilliseconds;
    limits.cpuSeconds = cpuSeconds;
    const CatalogueReader reader(program.fileName(), limits);
    QElapsedTimer timer;
    timer.start();
    CatalogueSession session;
    // The scripts ignore their arguments, so x.mdb need not exist. The result must be true exactly
    // where the table expects a count of tables and not -1.
    QVERIFY2(session.read(reader, QStringLiteral("x.mdb"), {"X"}) == (tables >= 0), qPrintable(session.error()));
    // The bound is generous for a slow machine but far below the 600 seconds the silent scripts
    // would sleep.
    QVERIFY(timer.elapsed() < withinMilliseconds);
    if (tables >= 0) {
        QCOMPARE(session.table(QStringLiteral("X"))->rowCount(), tables == 1 ? rows : 0);
        // The rows hold 7, 8 and 9, written in octal as 007, 010 and 011. The four bytes of the 9
        // are split over two pieces, so reading it back shows that the pieces were joined
        // correctly.
        if (rows > 0)
            QCOMPARE(session.table(QStringLiteral("X"))->integer(0, rows - 1), std::optional<qint32>(9));
    } else {
        // The text must blame the reader program, as opposed to the malformed stream it leaves
        // behind when stopped.
        QVERIFY(session.error().contains(QStringLiteral("the catalogue reader")));
    }
}

// The reader hands its rows on as it reads them: a table whose stream is as
// large as the address space the reader may use is read whole.
void TestCatalogueAccess::streamsATableLargerThanTheReadersMemory()
{
    // Where no limit applies there is nothing to exceed, and the test would pass without showing
    // anything.
    if (CatalogueReader::Limits().memoryBytes == 0)
        QSKIP("sanitized builds run the reader without an address-space limit");
    constexpr int Rows = 240;
    constexpr int TitleLength = 50'000; // a memo of 100 KB, stored and streamed: 24 MB in all
    jet::TableSpec spec = jet::documentTableSpec();
    // Column 2 is the title. A Jet text column holds at most 255 characters, so 50,000 need a
    // memo.
    spec.columns[2].type = jet::ColumnType::Memo;
    spec.columns[2].length = 0;
    jet::TableData documents{spec, {}};
    for (int id = 1; id <= Rows; ++id) {
        // 49,999 equal letters and a final é make 50,000 characters. The é marks the end, so a
        // title cut short shows in its last character as well as in its length.
        const QString title = QString(TitleLength - 1, QChar(u'a' + id % 26)) + QChar(u'é');
        documents.rows.append({id, std::nullopt, title, QStringLiteral("s%1").arg(id), std::nullopt, std::nullopt, 0,
                               QStringLiteral("a.pdf"), std::nullopt});
    }
    jet::TableData keywords{jet::keywordTableSpec(), {{QStringLiteral("w"), 1}}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.mdb"));
    QString error;
    QVERIFY2(jet::DatabaseWriter::writeTables({documents, keywords}, file, true, &error), qPrintable(error));

    CatalogueReader::Limits limits;
    // 24 MiB is 25,165,824 bytes, hardly more than the 24,000,000 bytes of titles. A reader that
    // gathered the table before writing would run out of room.
    limits.memoryBytes = qint64(24) << 20; // the reader's own code and libraries take half
    OpenCatalogue cat(file, limits);
    QCOMPARE(cat.open(), QString());
    QCOMPARE(cat.table.rowCount(), Rows);
    // The last row is the one to look at, since it arrives after all the others have passed
    // through.
    QVERIFY(cat.moveTo(Rows));
    QCOMPARE(cat.table.currentRow()->title->size(), TitleLength);
    QCOMPARE(cat.table.currentRow()->title->back(), QChar(u'é'));
    // The short title follows the memo in the same row, so it also shows that reading went on at
    // the right place after 100 KB.
    QCOMPARE(cat.table.currentRow()->shortTitle, std::optional<QString>(QStringLiteral("s%1").arg(Rows)));
}

void TestCatalogueAccess::refusesToOpenWithoutAFile()
{
    CatalogueConnection connection(CatalogueReader(testsupport::readerProgram()));
    // No data source has been set. The failure has to be a CatalogueError, the type
    // OpenCatalogue::open() catches, not some other exception.
    QVERIFY_THROWS_EXCEPTION(CatalogueError, connection.open());
}

// A folder name may hold what a connection string uses as syntax; the path is
// kept as a path.
void TestCatalogueAccess::opensAPathThatHoldsSemicolons()
{
    QTemporaryDir dir;
    // Split at its semicolons, this name would yield a second data source, /nowhere, and the open
    // would fail or reach the wrong file.
    const QString folder = dir.filePath(QStringLiteral("AIP; Data Source=/nowhere;x=1"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/data.mdb");
    QString error;
    QVERIFY2(jet::DatabaseWriter::writeTables(soundTables(), file, true, &error), qPrintable(error));

    CatalogueConnection connection(CatalogueReader(testsupport::readerProgram()));
    CatalogueTable table(&connection);
    connection.setDataSource(file);
    QCOMPARE(connection.dataSource(), file);
    // Nothing catches an error here, so a CatalogueError from either call fails the test.
    connection.open();
    table.open();
    QCOMPARE(table.rowCount(), int(DocumentRows));
}

// Creates a QCoreApplication and no GUI, so these tests run without a display.
QTEST_GUILESS_MAIN(TestCatalogueAccess)
#include "tst_catalogue_access.moc"
