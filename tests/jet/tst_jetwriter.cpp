/*
 * Checks that tables written to a Jet 4 file come back from libmdb with the same names, columns,
 * indexes and values, and that bad input is refused with a telling message. Catalogue rows or a
 * JSON description become TableData, writeTables puts them into a file in a temporary folder,
 * readTable loads that file, and compareRows or a comparison with a reference file judges the
 * result. writeTables hands back either a path or an error text marked with "!", so a test looks
 * at that mark before it opens the file.
 */
#include "jetwriter/CatalogueTables.h"
#include "jetwriter/DatabaseWriter.h"
#include "jetwriter/JsonDescription.h"
#include "MdbReadBack.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace skyrell;
using namespace skyrell::jet;

namespace {

// The macro must expand to a string literal, because it is joined to "/fixtures" at compile time.
const QString kFixtures = QStringLiteral(SKYRELL_SHARED_DIR "/fixtures");

// Turns a value given to the writer into the QVariant kind that ReadTable delivers, so that
// sameValue can compare the two sides directly.
QVariant expected(const Value &v)
{
    // Null becomes an invalid QVariant, while an empty string below becomes a valid one holding
    // "". That difference is what lets the comparison tell them apart.
    if (v.isNull())
        return {};
    if (const auto *i = std::get_if<qint64>(&v.data()))
        return *i;
    if (const auto *d = std::get_if<double>(&v.data()))
        return *d;
    if (const auto *s = std::get_if<QString>(&v.data()))
        return *s;
    if (const auto *b = std::get_if<QByteArray>(&v.data()))
        return *b;
    return {};
}

// Null equals only Null. In Qt 6 isNull() looks at the variant itself and not at the string
// inside, so a stored QString() counts as a value and differs from Null.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Doubles, which include the dates, get a small tolerance. As dates count days, 1e-9 is about
    // 0.09 milliseconds, so a lost second still fails.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return qAbs(a.toDouble() - b.toDouble()) < 1e-9;
    return a == b;
}

// Every row and value of the table as libmdb reads it, in storage order.
void compareRows(const ReadTable &read, const TableData &table)
{
    // The check macros return from this function only. A failure is recorded for the running test,
    // but the caller goes on with its next statement.
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.declaredRows, unsigned(table.rows.size()));
    // Equal row counts are established first, since the loops below index both lists with the same
    // r.
    QCOMPARE(read.rows.size(), table.rows.size());
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        for (qsizetype c = 0; c < table.spec.columns.size(); ++c) {
            const QVariant want = expected(table.rows[r][c]);
            const QVariant got = read.rows[r][c];
            // The message carries the null flags because Null and "" both print as nothing. Row
            // numbers in it start at 1.
            if (!sameValue(got, want))
                QFAIL(qPrintable(QStringLiteral("%1 row %2 column %3: got %4 (null %5), want %6 (null %7)")
                                     .arg(table.spec.name).arg(r + 1).arg(table.spec.columns[c].name)
                                     .arg(got.toString().left(80)).arg(got.isNull())
                                     .arg(want.toString().left(80)).arg(want.isNull())));
        }
    }
}

// Returns the path of the written file, or "!" followed by the writer's error. The file lives in
// the caller's temporary folder, which is removed when dir is destroyed, so dir must outlive every
// use of the path.
QString writeTables(const QTemporaryDir &dir, const QList<TableData> &tables, const QString &name = "data.mdb")
{
    DatabaseWriter writer;
    QString error;
    for (const TableData &t : tables) {
        // A refused table ends the run before write() is reached, so rejectsBadInput can expect an
        // empty folder.
        if (!writer.addTable(t, &error))
            return QStringLiteral("!") + error;
    }
    const QString path = dir.filePath(name);
    // The false means an existing file is not replaced; neverOverwritesUnlessTold covers both
    // settings.
    if (!writer.write(path, false, &error))
        return QStringLiteral("!") + error;
    return path;
}

// Builds a row with every column set except HtmFileName, which stays Null. Only ID, parent and
// title vary freely; the short title, image and PDF name follow from the ID, so a mixed-up row
// shows in several columns.
CatalogueRow document(qint32 id, std::optional<qint32> parent, std::optional<QString> title)
{
    CatalogueRow row;
    row.id = id;
    row.parent = parent;
    row.title = title;
    row.shortTitle = QStringLiteral("S%1").arg(id);
    row.insertedDate = 45384.0;
    // The half is noon, so this column carries a time of day even where InsertedDate is a whole
    // day.
    row.validDate = 45428.5;
    // The remainder keeps the sign of the ID: 301 gives 1, but -5 gives -2, so a negative number
    // is written here too.
    row.imageIndex = id % 3;
    row.pdfFileName = QStringLiteral("doc%1.pdf").arg(id);
    return row;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is no test itself: it
// fills the table from which the slot of the same name without the suffix is run, once per row.
class TestJetWriter : public QObject {
    Q_OBJECT

private slots:
    void catalogueValuesRoundTrip();
    void catalogueSchemaAndIndex();
    void longMemoValues();
    void manyRows();
    void brokenShapes_data();
    void brokenShapes();
    void fixtureRoundTrip_data();
    void fixtureRoundTrip();
    void mdbToolsAcceptFile();
    void rejectsBadInput_data();
    void rejectsBadInput();
    void neverOverwritesUnlessTold();
    void rejectsBadJson_data();
    void rejectsBadJson();
};

// Puts one awkward value after another into both tables and expects the same values back in the
// same order. Parents 0 and 888 and keyword target 777 belong to no document here, so this also
// shows that the writer takes references to missing rows.
void TestJetWriter::catalogueValuesRoundTrip()
{
    QList<CatalogueRow> docs;
    docs << document(301, std::nullopt, QStringLiteral("GEN Part 1 – General"));
    docs << document(302, 0, QStringLiteral("Örebro ÅÄÖ åäö"));          // Latin-1: compressed
    docs << document(303, 301, QStringLiteral("Ελληνικά и русский"));     // outside Latin-1: UTF-16
    docs << document(304, 301, QStringLiteral("Pair \U0001D400 and \U0001F600")); // surrogate pairs
    docs << document(305, 301, QString());                                // "" kept apart from Null
    docs << document(306, 301, std::nullopt);
    // 255 characters is the most a Title takes; rejectsBadInput shows that 256 are refused.
    docs << document(307, 888, QString(255, QLatin1Char('x')));           // full length
    docs << document(-5, 306, QStringLiteral("ab"));                       // too short to compress
    CatalogueRow bare;
    // The largest 32-bit signed integer, at the upper edge of the Long column.
    bare.id = 2147483647;
    docs << bare;                                                          // every other column Null
    docs[1].htmFileName = QStringLiteral("AD2_ESSA.htm");
    // The fraction .52375 of a day is 45252 seconds, which is 12:34:12.
    docs[1].insertedDate = 45384.52375; // with a time of day
    docs[2].insertedDate = -1.25;       // before 1899-12-30

    // Besides ordinary pairs this has an empty keyword, a Null keyword and a Null ID, since both
    // Keyword columns may be Null.
    QList<KeywordRow> keys{{QStringLiteral("ESSA"), 301}, {QString(), 302}, {std::nullopt, 303},
                           {QStringLiteral("Göteborg"), 777}, {QStringLiteral("50%"), std::nullopt}};

    QTemporaryDir dir;
    // The result holds Document at index 0 and Keyword at index 1; the tests in this file rely on
    // that order.
    const QList<TableData> tables = catalogueTables(docs, keys);
    const QString path = writeTables(dir, tables);
    QVERIFY2(!path.startsWith('!'), qPrintable(path));
    compareRows(readTable(path, "Document"), tables[0]);
    compareRows(readTable(path, "Keyword"), tables[1]);
}

// Checks the structure rather than the values: system tables, the exact column list of Document,
// its primary key and the indexes of MSysObjects.
void TestJetWriter::catalogueSchemaAndIndex()
{
    QList<CatalogueRow> docs;
    // The IDs are out of order on purpose, so that storage order and key order differ and the
    // checks on the first and last row can tell which one was kept.
    for (int id : {5, 3, 9, 1})
        docs << document(id, std::nullopt, QStringLiteral("T%1").arg(id));
    QTemporaryDir dir;
    const QString path = writeTables(dir, catalogueTables(docs, {}));
    QVERIFY2(!path.startsWith('!'), qPrintable(path));

    const QStringList names = readTableNames(path);
    for (const char *t : {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships", "Document", "Keyword"})
        QVERIFY2(names.contains(QLatin1String(t)), t);

    const ReadTable doc = readTable(path, "Document");
    QVERIFY(doc.ok);
    // Name, type and size in bytes. Text takes two bytes per character in Jet 4, so 510 stands for
    // 255 characters and 100 for 50.
    const QList<std::tuple<QString, int, int>> columns = {
        {"ID", int(ColumnType::Long), 4},         {"Parent", int(ColumnType::Long), 4},    {"Title", int(ColumnType::Text), 510},
        {"ShortTitle", int(ColumnType::Text), 100},  {"InsertedDate", int(ColumnType::DateTime), 8}, {"ValidDate", int(ColumnType::DateTime), 8},
        {"ImageIndex", int(ColumnType::Long), 4}, {"PdfFileName", int(ColumnType::Text), 100}, {"HtmFileName", int(ColumnType::Text), 100}};
    // Comes before the loop because the loop indexes doc.columns by the length of the expected
    // list.
    QCOMPARE(doc.columns.size(), columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        QCOMPARE(doc.columns[i].name, std::get<0>(columns[i]));
        QCOMPARE(doc.columns[i].type, std::get<1>(columns[i]));
        QCOMPARE(doc.columns[i].size, std::get<2>(columns[i]));
    }
    QCOMPARE(doc.indexes.size(), 1);
    QCOMPARE(doc.indexes[0].name, QStringLiteral("PrimaryKey"));
    QCOMPARE(doc.indexes[0].columns, QStringList{"ID"});
    QVERIFY(doc.indexes[0].primary);
    // Rows come back in the order given, not key order.
    QCOMPARE(doc.rows[0][0].toLongLong(), 5);
    QCOMPARE(doc.rows[3][0].toLongLong(), 1);

    const ReadTable catalog = readTable(path, "MSysObjects");
    QVERIFY(catalog.ok);
    QStringList indexNames;
    for (const auto &i : catalog.indexes)
        indexNames << i.name;
    // Compares the lists as wholes, so the order of the two indexes counts as well as their names.
    QCOMPARE(indexNames, (QStringList{"Id", "ParentIdName"}));
}

// Sends Title through a Memo column with lengths from none to 20006 characters, so that short,
// single-row and multi-page storage are all used. The rows are built with toRow because
// catalogueTables would give the standard table, whose Title is Text.
void TestJetWriter::longMemoValues()
{
    TableSpec spec = documentTableSpec();
    // Column 2 is Title. As Text it would stop at 255 characters and the long values would be
    // refused.
    spec.columns[2].type = ColumnType::Memo;
    // 20006 characters, all in Latin-1. Even at one byte each they need more than one page of 4096
    // bytes. The accented letters near the end show whether the last part was joined correctly.
    const QString latin = QString(20000, QLatin1Char('a')) + QStringLiteral("ÅÖ end");
    const QString wide = QString(9000, QChar(0x0416)); // 18000 bytes, never compressed
    const QString mid = QString(1500, QLatin1Char('m'));  // one LVAL row
    TableData table{spec, {}};
    int id = 1;
    // The last two entries differ: an empty optional is Null, while an optional holding QString()
    // is "".
    for (const std::optional<QString> &title : {std::optional(latin), std::optional(wide), std::optional(mid),
                                                 std::optional(QStringLiteral("short")), std::optional<QString>(),
                                                 std::optional(QString())}) {
        CatalogueRow row = document(id++, std::nullopt, title);
        table.rows << toRow(row);
    }
    QTemporaryDir dir;
    const QString path = writeTables(dir, {table});
    QVERIFY2(!path.startsWith('!'), qPrintable(path));
    compareRows(readTable(path, "Document"), table);
}

// Writes 100000 rows into each table, so that the data, the key index and the usage maps grow far
// past a single page, then compares every value.
void TestJetWriter::manyRows()
{
    // 7919 shares no factor with this count, so the formula in the loop yields each ID from 1 to
    // 100000 exactly once: i = 0 gives 1, i = 1 gives 7920, i = 13 gives 2948. A count divisible
    // by 7919 would produce duplicate keys, which the writer refuses.
    constexpr int count = 100000;
    QList<CatalogueRow> docs;
    docs.reserve(count);
    QList<KeywordRow> keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Unordered IDs exercise the key sort; every 7th row gets a non-Latin title.
        const qint32 id = qint32((qint64(i) * 7919) % count) + 1;
        // Every tenth row has a Null parent and the others have i / 10, so i = 20 gives Null and i
        // = 25 gives 2.
        docs << document(id, i % 10 ? std::optional<qint32>(i / 10) : std::nullopt,
                         i % 7 ? QStringLiteral("Document %1").arg(id) : QStringLiteral("Документ %1").arg(id));
        // Only 100 different keywords occur, each on 1000 rows, so the keyword values repeat
        // heavily.
        keys << KeywordRow{QStringLiteral("k%1").arg(i % 100), id};
    }
    QTemporaryDir dir;
    const QList<TableData> tables = catalogueTables(docs, keys);
    const QString path = writeTables(dir, tables);
    QVERIFY2(!path.startsWith('!'), qPrintable(path));
    QVERIFY(QFileInfo(path).size() > 4096 * 512); // beyond what an inline usage map covers
    compareRows(readTable(path, "Document"), tables[0]);
    compareRows(readTable(path, "Keyword"), tables[1]);
}

// Supplies tables that depart from the standard catalogue but are consistent in themselves. The
// writer has to take them as described instead of insisting on the usual shape.
void TestJetWriter::brokenShapes_data()
{
    QTest::addColumn<QList<TableData>>("tables");
    QTest::addColumn<QStringList>("tableNames");
    QTest::addColumn<QStringList>("documentColumns");
    QTest::addColumn<int>("parentType");

    const QList<CatalogueRow> docs{document(11, std::nullopt, "A"), document(12, 11, "B")};
    const QList<TableData> standard = catalogueTables(docs, {{QStringLiteral("w"), 11}});
    const QStringList allColumns{"ID", "Parent", "Title", "ShortTitle", "InsertedDate", "ValidDate",
                                 "ImageIndex", "PdfFileName", "HtmFileName"};

    QList<TableData> noKeyword{standard[0]};
    QTest::newRow("no Keyword table") << noKeyword << QStringList{"Document"} << allColumns << int(ColumnType::Long);

    QList<TableData> missing = standard;
    // The column and its value in each row go together; a row whose length differs from the column
    // list would be refused.
    missing[0].spec.columns.removeAt(3);
    for (Row &r : missing[0].rows)
        r.removeAt(3);
    QStringList fewer = allColumns;
    fewer.removeAt(3);
    QTest::newRow("missing ShortTitle") << missing << QStringList{"Document", "Keyword"} << fewer << int(ColumnType::Long);

    QList<TableData> wrong = standard;
    wrong[0].spec.columns[1] = {QStringLiteral("Parent"), ColumnType::Text, 50, true, false};
    wrong[0].rows[0][1] = Value();
    // The value has to change along with the column type, because a number would no longer suit a
    // text column.
    wrong[0].rows[1][1] = QStringLiteral("11");
    QTest::newRow("Parent as text") << wrong << QStringList{"Document", "Keyword"} << allColumns << int(ColumnType::Text);
}

// Writes each unusual shape and checks that the file shows exactly that shape, with nothing added
// or restored.
void TestJetWriter::brokenShapes()
{
    QFETCH(QList<TableData>, tables);
    QFETCH(QStringList, tableNames);
    QFETCH(QStringList, documentColumns);
    QFETCH(int, parentType);

    QTemporaryDir dir;
    const QString path = writeTables(dir, tables);
    QVERIFY2(!path.startsWith('!'), qPrintable(path));
    // The negative lookahead drops every name that starts with MSys and leaves the user tables.
    QStringList user = readTableNames(path).filter(QRegularExpression("^(?!MSys)"));
    QCOMPARE(user, tableNames);
    const ReadTable doc = readTable(path, "Document");
    QStringList names;
    for (const auto &c : doc.columns)
        names << c.name;
    QCOMPARE(names, documentColumns);
    // Parent is the second column in all of the shapes, and the comparison of names above has
    // already shown that this index exists.
    QCOMPARE(doc.columns[1].type, parentType);
    compareRows(doc, tables[0]);
}

void TestJetWriter::fixtureRoundTrip_data()
{
    QTest::addColumn<QString>("folder");
    for (const char *name : {"sample", "memo-long", "flat", "no-keyword-table", "missing-column", "wrong-type", "empty"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Rebuilds a reference database from its JSON description and compares the two files table by
// table. Both are read by the same reader, so any difference comes from the contents of the files.
void TestJetWriter::fixtureRoundTrip()
{
    QFETCH(QString, folder);
    const QString original = kFixtures + '/' + folder + "/data.mdb";
    QFile json(kFixtures + '/' + folder + "/rows.json");
    // Skips only the current folder; the remaining data rows still run.
    if (!json.open(QIODevice::ReadOnly))
        QSKIP("shared fixtures are not available");
    QString error;
    const auto tables = fromJsonDescription(json.readAll(), &error);
    QVERIFY2(tables, qPrintable(error));
    QTemporaryDir dir;
    const QString path = writeTables(dir, *tables);
    QVERIFY2(!path.startsWith('!'), qPrintable(path));

    // Both lists keep the order in which the reader reports them, so the order of the tables must
    // agree too.
    QStringList ours = readTableNames(path).filter(QRegularExpression("^(?!MSys)"));
    QStringList theirs = readTableNames(original).filter(QRegularExpression("^(?!MSys)"));
    QCOMPARE(ours, theirs);
    for (const QString &name : theirs) {
        const ReadTable a = readTable(path, name);
        const ReadTable b = readTable(original, name);
        QVERIFY2(a.ok && b.ok, qPrintable(a.error + b.error));
        // The counts of columns, indexes and rows are each compared before a loop that uses one
        // index on both sides.
        QCOMPARE(a.columns.size(), b.columns.size());
        for (qsizetype i = 0; i < a.columns.size(); ++i) {
            QCOMPARE(a.columns[i].name, b.columns[i].name);
            QCOMPARE(a.columns[i].type, b.columns[i].type);
            QCOMPARE(a.columns[i].size, b.columns[i].size);
        }
        QCOMPARE(a.indexes.size(), b.indexes.size());
        for (qsizetype i = 0; i < a.indexes.size(); ++i) {
            QCOMPARE(a.indexes[i].name, b.indexes[i].name);
            QCOMPARE(a.indexes[i].columns, b.indexes[i].columns);
        }
        QCOMPARE(a.declaredRows, b.declaredRows);
        QCOMPARE(a.rows.size(), b.rows.size());
        for (qsizetype r = 0; r < a.rows.size(); ++r) {
            for (qsizetype c = 0; c < a.columns.size(); ++c) {
                // Uses the same rule as compareRows, so a Null in one file and "" in the other is
                // a difference.
                if (!sameValue(a.rows[r][c], b.rows[r][c]))
                    QFAIL(qPrintable(QStringLiteral("%1 row %2 column %3: %4 vs %5").arg(name).arg(r + 1)
                                         .arg(a.columns[c].name, a.rows[r][c].toString().left(60),
                                              b.rows[r][c].toString().left(60))));
            }
        }
    }
}

// Gives a written file to the mdbtools programs as a second opinion beside the reader used
// elsewhere. The test is skipped unless both programs are found.
void TestJetWriter::mdbToolsAcceptFile()
{
    const QString schemaTool = QStandardPaths::findExecutable("mdb-schema");
    const QString verTool = QStandardPaths::findExecutable("mdb-ver");
    if (schemaTool.isEmpty() || verTool.isEmpty())
        QSKIP("mdbtools' programs are not installed");
    QTemporaryDir dir;
    const QString path = writeTables(dir, catalogueTables({document(1, std::nullopt, "A")}, {}));
    QVERIFY2(!path.startsWith('!'), qPrintable(path));

    QProcess ver;
    ver.start(verTool, {path});
    // False if the program could not start or did not end within the default time limit, so the
    // exit code below belongs to a finished run.
    QVERIFY(ver.waitForFinished());
    QCOMPARE(ver.exitCode(), 0);
    QCOMPARE(ver.readAllStandardOutput().trimmed(), QByteArray("JET4"));

    QProcess schema;
    schema.start(schemaTool, {"--indexes", path, "postgres"});
    QVERIFY(schema.waitForFinished());
    QCOMPARE(schema.exitCode(), 0);
    const QByteArray out = schema.readAllStandardOutput();
    // The column is called ID, but the tool writes it in lower case for the postgres dialect,
    // hence "id".
    QVERIFY2(out.contains("PRIMARY KEY (\"id\")"), out.constData());
}

// Each row is a valid table with one defect, paired with a fragment the error message must
// contain. The fragment keeps a refusal for another reason from passing unnoticed.
void TestJetWriter::rejectsBadInput_data()
{
    QTest::addColumn<TableData>("table");
    QTest::addColumn<QString>("messagePart");

    // Takes just the Document table out of the standard pair.
    auto docs = [](QList<CatalogueRow> rows) { return catalogueTables(rows, {})[0]; };
    QTest::newRow("duplicate key") << docs({document(1, {}, "A"), document(1, {}, "B")}) << "duplicate";
    TableData nullKey = docs({document(1, {}, "A")});
    // With this cleared, the Null below sits in an ordinary key column and not in one that numbers
    // itself.
    nullKey.spec.columns[0].autoNumber = false;
    nullKey.rows[0][0] = Value();
    QTest::newRow("null key") << nullKey << "Null";
    QTest::newRow("text too long") << docs({document(1, {}, QString(256, 'x'))}) << "length";
    TableData wrongKind = docs({document(1, {}, "A")});
    wrongKind.rows[0][1] = QStringLiteral("11");
    QTest::newRow("text in a Long") << wrongKind << "Parent";
    TableData outOfRange = docs({document(1, {}, "A")});
    // 2 to the power of 40 does not fit the 32 bits of a Long. The 1 is widened first because
    // shifting a plain int that far is undefined.
    outOfRange.rows[0][1] = qint64(1) << 40;
    QTest::newRow("out of range") << outOfRange << "Parent";
    TableData shortRow = docs({document(1, {}, "A")});
    // Nine columns with one value removed leaves the "8 values" expected in the message.
    shortRow.rows[0].removeLast();
    QTest::newRow("row too short") << shortRow << "8 values";
    TableData badName = docs({});
    badName.spec.name = QStringLiteral("Taxiway");
    QTest::newRow("unsupported table name") << badName << "letters";
    // From here on the tables have no rows, so the refusal must come from the table's description.
    TableData system = docs({});
    system.spec.name = QStringLiteral("MSysDocs");
    QTest::newRow("system name") << system << "MSys";
    TableData badIndex = docs({});
    badIndex.spec.indexes[0].columns = {QStringLiteral("Nope")};
    QTest::newRow("index on missing column") << badIndex << "Nope";
}

// Expects an error with the right fragment and an empty folder.
void TestJetWriter::rejectsBadInput()
{
    QFETCH(TableData, table);
    QFETCH(QString, messagePart);
    QTemporaryDir dir;
    const QString result = writeTables(dir, {table});
    QVERIFY2(result.startsWith('!'), "the writer accepted bad input");
    QVERIFY2(result.contains(messagePart), qPrintable(result));
    // Hidden files are listed as well, so a temporary file left behind would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Uses one writer for three attempts: a refused overwrite, a refused folder and a permitted
// overwrite. It relies on the writer keeping its tables after a failed write.
void TestJetWriter::neverOverwritesUnlessTold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.mdb");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();

    DatabaseWriter writer;
    QVERIFY(writer.addTable(catalogueTables({document(1, {}, "A")}, {})[0]));
    QString error;
    QVERIFY(!writer.write(path, false, &error));
    QVERIFY(error.contains("exists"));
    // Reads the old bytes again, since a refusal that had already emptied the file would still
    // return false.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("keep me"));
    // Closed before the replacement below, because an open file can block that on some platforms.
    old.close();

    QVERIFY(!writer.write(dir.path(), true, &error)); // a folder is never replaced
    QVERIFY2(writer.write(path, true, &error), qPrintable(error));
    QCOMPARE(readTable(path, "Document").rows.size(), 1);
    // After the refusals and the replacement only the database itself may remain, with no hidden
    // leftovers.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.mdb"});
}

// Pairs faulty descriptions with the word the message must contain, going from text that does not
// parse to single values that do not suit their column.
void TestJetWriter::rejectsBadJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("not json") << QByteArray("{tables") << "JSON";
    QTest::newRow("no tables") << QByteArray("{}") << "tables";
    QTest::newRow("unknown type")
        << QByteArray(R"({"tables":[{"name":"T","columns":[{"name":"a","type":"MONEY"}],"rows":[]}]})") << "MONEY";
    QTest::newRow("unknown column")
        << QByteArray(R"({"tables":[{"name":"T","columns":[{"name":"a","type":"LONG"}],"rows":[{"b":1}]}]})") << "b";
    // 1.5 is a valid JSON number but has no exact place in a LONG column, so it must be refused
    // and not rounded.
    QTest::newRow("fraction in LONG")
        << QByteArray(R"({"tables":[{"name":"T","columns":[{"name":"a","type":"LONG"}],"rows":[{"a":1.5}]}]})") << "a";
    QTest::newRow("bad date")
        << QByteArray(R"({"tables":[{"name":"T","columns":[{"name":"d","type":"SHORT_DATE_TIME"}],"rows":[{"d":"soon"}]}]})")
        << "d";
}

// On failure the returned optional is empty and the reason is in error.
void TestJetWriter::rejectsBadJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, messagePart);
    QString error;
    QVERIFY(!fromJsonDescription(json, &error));
    QVERIFY2(error.contains(messagePart), qPrintable(error));
}

// Runs without a GUI application object, so no display is needed. The moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestJetWriter)
#include "tst_jetwriter.moc"
