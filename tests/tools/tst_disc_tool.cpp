/*
 * Exercises the disc tool mainly by running the built program and checking its exit code, output
 * and error text, and in a few places by calling TreeWriter, DiscCheck and DiscDescription
 * directly. The discs come from the shared fixtures, from a demo disc, or are made in temporary
 * folders; tests on the first two skip when these are absent. runTool() carries nearly all program
 * runs, and placements() and compareLevel() turn the printed JSON trees into something to compare.
 * Tests of the full-text index call testCache() before their first run, so that the program
 * inherits the cache folder set there.
 */
#include "skyrell-disc/DiscCheck.h"
#include "skyrell-disc/DiscDescription.h"
#include "skyrell-disc/TreeWriter.h"
#include "jetwriter/CatalogueTables.h"
#include "support/CatalogueDamage.h"
#include "support/FixtureRows.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/DocumentSets.h"
#include "navigation/core/CatalogueTree.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPainter>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace skyrell;

namespace {

// Tests that damage a disc do it on a copy made with copyTree(), since several tests use this
// folder.
const QString DemoDisc = QStringLiteral(SKYRELL_DEMO_DISC_DIR);

// (id, parent id or 0) of every node of a JSON tree, in pre-order.
using Placements = QList<std::pair<int, int>>;

struct Run {
    // Stays -1 when the program did not start, ran out of time or crashed, so a comparison with a
    // real exit code such as 0, 1 or 2 fails.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end and collects both output streams. After a timeout the result is an
// empty Run, whatever had been printed; after a crash the output is kept and only the exit code is
// -1.
Run runTool(const QStringList &arguments, bool asUnprivilegedUser = false, int timeoutMs = 120'000)
{
    QProcess process;
    const QString tool = testsupport::binDir() + QStringLiteral("/skyrell-disc");
    // Permission bits do not stop root; the tool then runs as nobody.
    if (asUnprivilegedUser && ::geteuid() == 0)
        process.start(QStringLiteral("setpriv"),
                      QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", tool} + arguments);
    else
        process.start(tool, arguments);
    // This is also false when the program could not be started. The second wait after kill() lets
    // the process really end before the QProcess object is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Copies the files below one folder to the same relative places below another. `from` must not end
// in a slash: with "/d", the file "/d/aip/data.mdb" leaves "/aip/data.mdb", whose leading slash
// joins it to `to`. Only files are visited, so empty folders are not copied, and a file already at
// the target makes the copy fail.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// Compares a JSON node list with a tree level, recursively: order and values.
void compareLevel(const QJsonArray &json, const CatalogueTree &tree, int parent, bool withPdf)
{
    // `parent` is a node of the tree, not a row ID; NoNode asks for the top level. A leaf has an
    // empty list here, which ends the recursion.
    const std::vector<int> &nodes = tree.children(parent);
    // The sizes are compared first so that the loop can index the JSON list by the tree's
    // positions. A failed QCOMPARE returns from this level only; the levels above go on, but the
    // test stays failed.
    QCOMPARE(json.size(), qsizetype(nodes.size()));
    // Keeps Null and empty text apart: a missing value becomes JSON null, an empty string stays
    // "".
    const auto nullable = [](const std::optional<QString> &t) { return t ? QJsonValue(*t) : QJsonValue(); };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QJsonObject o = json[qsizetype(i)].toObject();
        const CatalogueRow &row = tree.row(nodes[i]);
        QCOMPARE(o.value("id").toInt(), row.id);
        QCOMPARE(o.value("title"), nullable(row.title));
        QCOMPARE(o.value("shortTitle"), nullable(row.shortTitle));
        // The key must be there or not as a whole: a row with a Null file name still carries it
        // when file names are asked for.
        QCOMPARE(o.contains("pdfFileName"), withPdf);
        if (withPdf)
            QCOMPARE(o.value("pdfFileName"), nullable(row.pdfFileName));
        compareLevel(o.value("children").toArray(), tree, nodes[i], withPdf);
    }
}

// Flattens nested nodes into pairs, each parent before its children. A node 363 with a child 381
// gives {363, 0}, {381, 363}, so one list comparison covers the order, the nesting and the number
// of rows.
Placements placements(const QJsonArray &nodes, int parent = 0)
{
    Placements out;
    for (const QJsonValue &v : nodes) {
        const int id = v.toObject().value("id").toInt();
        out.append({id, parent});
        out += placements(v.toObject().value("children").toArray(), id);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, and a slot named with _data
// fills the table for the slot of the same name without it.
class TestDiscTool : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void treeFollowsTheViewerOrder();
    void treeText();
    void treeWriterKeepsItsBytes();
    void treeReadsDocumentAlone();
    void search_data();
    void search();
    void searchWithoutKeywordTable();
    void searchesManyTextsFromStandardInput();
    void demoDiscIsSound();
    void brokenDiscNamesEveryProblem();
    void checkFindsTreeFaults();
    void checkTellsSpecialAndUnreadableFiles();
    void checkTellsTheCycle_data();
    void checkTellsTheCycle();
    void keepsToTheDisc();
    void opensADiscWhosePathHoldsSemicolons();
    void buildWritesWhatTheDescriptionSays();
    void buildRefusesNonEmptyFolder();
    void generatedDocumentsHaveLinksAndOutline();
    void descriptionErrors_data();
    void descriptionErrors();
    void fullText_data();
    void fullText();
    void fullTextLimit();
    void indexListsUnreadableDocuments();
    void indexGoesOnPastAnUnreadableCatalogue();
    void diffListsWhatChangedForAReader();
};

// Each row gives a command line and a part of the message it must cause. The folder and file names
// are mere fillers, as the arguments themselves are at fault.
void TestDiscTool::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"list", "x"} << "unknown command \"list\"";
    QTest::newRow("tree without set") << QStringList{"tree", "/tmp"} << "tree takes 2 arguments, 1 given";
    QTest::newRow("search without text") << QStringList{"search", "/tmp", "aip"} << "search takes 3 arguments";
    QTest::newRow("bad format") << QStringList{"tree", "/tmp", "aip", "--format", "xml"} << "--format must be json or text";
    QTest::newRow("format without value") << QStringList{"tree", "/tmp", "aip", "--format"} << "--format needs";
    // The option exists, but for build; this shows that options are checked against the command
    // they are given to.
    QTest::newRow("option of another command") << QStringList{"check", "/tmp", "--force"} << "unknown option --force";
    QTest::newRow("flag with value") << QStringList{"build", "a.json", "out", "--force=yes"} << "--force takes no value";
    QTest::newRow("fulltext without text") << QStringList{"fulltext", "/tmp", "aip"} << "fulltext takes 3 arguments";
    // With 1001 characters this passes only if the limit is 1000 or less.
    QTest::newRow("fulltext text too long") << QStringList{"fulltext", "/tmp", "aip", QString(1001, u'x')}
                                            << "The search text is too long";
    QTest::newRow("index without disc") << QStringList{"index"} << "index takes 1 or 2 arguments, 0 given";
}

// A usage error is told apart from a failed run by its exit code, 2 against 1. Standard output
// must stay empty, so a script reading it gets no partial answer, and the reason must be on the
// first error line, ahead of the usage text.
void TestDiscTool::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    const QList<QByteArray> lines = run.err.split('\n');
    QVERIFY2(lines.first().startsWith("skyrell-disc: ") && lines.first().contains(message.toUtf8()), run.err);
    QVERIFY(run.err.contains("Usage:"));
}

void TestDiscTool::treeFollowsTheViewerOrder()
{
    REQUIRE_SHARED();
    const Run run = runTool({"tree", testsupport::sharedDir() + "/fixtures", "sample"});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonArray json = QJsonDocument::fromJson(run.out, &error).array();
    // A text that does not parse would also give an empty array, so the parser's own verdict is
    // checked before the content.
    QCOMPARE(error.error, QJsonParseError::NoError);

    // Against the tree built from what was written into the file.
    const std::optional<testsupport::FixtureRows> described = testsupport::fixtureRows("sample");
    QVERIFY(described);
    const std::vector<CatalogueRow> &rows = described->documents;
    // Pins the fixture to the 48 rows that the row numbers below were written for.
    QCOMPARE(rows.size(), size_t(48));
    // The whole tree is compared here, but a fault in CatalogueTree could be on both sides of this
    // comparison. The fixed placements below do not depend on that class.
    compareLevel(json, CatalogueTree::build(rows), CatalogueTree::NoNode, true);

    // And the placements that show the viewer's rules at a glance.
    const Placements placed = placements(json);
    // Gives 0 for a row on the top level and -1 for an ID that is not in the output, so a lost row
    // is not mistaken for a top-level one.
    const auto parentOf = [&](int id) {
        for (const auto &[node, parent] : placed) {
            if (node == id)
                return parent;
        }
        return -1;
    };
    QList<int> top;
    for (const QJsonValue &v : json)
        top.append(v.toObject().value("id").toInt());
    // Five of the six top rows are named below; the sixth place is left for the member of the
    // cycle that comes out on top.
    QCOMPARE(top.size(), 6);
    QVERIFY(top.contains(301) && top.contains(302) && top.contains(303)); // Null and 0 parents
    QVERIFY(top.contains(391) && top.contains(392));                    // missing parent, own parent
    QCOMPARE(parentOf(205), 460);                                       // child stored before its parent
    QCOMPARE(parentOf(206), 460);
    QCOMPARE(parentOf(395), 394);
    QVERIFY(parentOf(393) == 394 || parentOf(394) == 393);              // one member of the cycle on top
    // As many placements as rows: opening the cycle must neither lose a row nor print one again.
    QCOMPARE(placed.size(), 48);
    // Equal titles in ID order; Null as null; non-ASCII as UTF-8.
    const QByteArray text = run.out;
    // These checks search the raw bytes, because parsed JSON no longer shows whether a letter was
    // written as UTF-8 or as an escape.
    QVERIFY(text.indexOf("\"id\": 373") < text.indexOf("\"id\": 374"));
    QVERIFY(text.contains("\"id\": 382,\n") && text.contains("\"title\": null"));
    QVERIFY(text.contains("\"title\": \"\""));
    QVERIFY(text.contains(QStringLiteral("\"title\": \"Örebro (ESOE)\"").toUtf8()));
    // Four backslashes in this source are two in the output, which is the JSON escape for the
    // single one in the stored name charts\AD2_ESSA_APDC.pdf.
    QVERIFY(text.contains("\"pdfFileName\": \"charts\\\\AD2_ESSA_APDC.pdf\""));
}

// The text layout has one line per row: two spaces for each level, the title, a tab and the short
// title. Six spaces therefore mean three rows above.
void TestDiscTool::treeText()
{
    REQUIRE_SHARED();
    const Run run = runTool({"tree", testsupport::sharedDir() + "/fixtures", "sample", "--format=text"});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The output ends in a line break, so without SkipEmptyParts the split would give a 49th,
    // empty piece.
    QCOMPARE(lines.size(), 48);
    QCOMPARE(lines.first(), QStringLiteral("AD Part 3 – Aerodromes\tAD"));
    QVERIFY(lines.contains(QStringLiteral("      Kiruna aerodrome data\tData"))); // AD / AD 2 / ESNQ / row
    QVERIFY(lines.contains(QStringLiteral("      \tuntitled")));                // Null title
}

// The writer's output is what publishers' scripts compare: every byte of it
// stays, escapes and UTF-8 included, in both layouts.
void TestDiscTool::treeWriterKeepsItsBytes()
{
    using testsupport::docRow;
    // Half of a surrogate pair has no UTF-8 form. The title of row 4 holds it twice, and each must
    // come out as a question mark.
    const QChar lone(char16_t(0xD800));
    // The rows are stored as 5, 1, 3, 2, 4 but must be written as 1, 2, 4, 3, 5, so the test also
    // notices a writer that keeps storage order.
    std::vector<CatalogueRow> rows{
        docRow(5, std::nullopt, "Z"),
        docRow(1, std::nullopt, "Part \"A\"\\ tab\there", QString(), QStringLiteral("a\\b.pdf")),
        docRow(3, 1, QString(), "y"),
        docRow(2, 1, QStringLiteral(""), QStringLiteral("é 日 😀"), std::nullopt),
        docRow(4, 2, QString(lone) + QStringLiteral("\x01\x1f\r\n\x7f") + lone + QChar(u'x'), "x"),
    };
    // docRow() takes titles as plain text and cannot make them Null, so the Null cases are set
    // here. The index is the place in the list, not the ID: rows[0] has ID 5 and rows[3] has ID 2.
    rows[0].pdfFileName = QString(); // empty, not Null
    rows[1].shortTitle = std::nullopt;
    rows[2].title = std::nullopt;
    rows[3].pdfFileName = QStringLiteral("p.pdf");
    rows[4].pdfFileName = QStringLiteral("q.pdf");
    const CatalogueTree tree = CatalogueTree::build(rows);

    const QByteArray indented = R"([
  {
    "id": 1,
    "title": "Part \"A\"\\ tab\there",
    "shortTitle": null,
    "pdfFileName": "a\\b.pdf",
    "children": [
      {
        "id": 2,
        "title": "",
        "shortTitle": "é 日 😀",
        "pdfFileName": "p.pdf",
        "children": [
          {
            "id": 4,
            "title": "?\u0001\u001f\r\n)" "\x7f" R"(?x",
            "shortTitle": "x",
            "pdfFileName": "q.pdf",
            "children": []
          }
        ]
      },
      {
        "id": 3,
        "title": null,
        "shortTitle": "y",
        "pdfFileName": null,
        "children": []
      }
    ]
  },
  {
    "id": 5,
    "title": "Z",
    "shortTitle": "",
    "pdfFileName": "",
    "children": []
  }
]
)";
    // The second argument decides whether each node carries pdfFileName.
    QCOMPARE(TreeWriter::json(tree, true), indented);
    // The one-line layout drops line breaks and indents, keeps the space after each colon, and
    // ends without a line break, which is left to the caller.
    QCOMPARE(TreeWriter::json(tree, false, TreeWriter::Layout::OneLine),
             QByteArray(R"([{"id": 1,"title": "Part \"A\"\\ tab\there","shortTitle": null,"children": [{"id": 2,)"
                        R"("title": "","shortTitle": "é 日 😀","children": [{"id": 4,"title": "?\u0001\u001f\r\n)"
                        "\x7f"
                        R"(?x","shortTitle": "x","children": []}]},{"id": 3,"title": null,"shortTitle": "y",)"
                        R"("children": []}]},{"id": 5,"title": "Z","shortTitle": "","children": []}])"));
    // A tree without rows is still a complete JSON text, the same that a search without hits
    // prints.
    QCOMPARE(TreeWriter::json(CatalogueTree::build(std::vector<CatalogueRow>{}), false), QByteArray("[]\n"));
    // The text layout escapes nothing. The title of row 4 holds a carriage return and a line feed,
    // and they go out raw, so that row takes up two lines.
    QCOMPARE(TreeWriter::text(tree), QByteArray("Part \"A\"\\ tab\there\t\n"
                                                "  \té 日 😀\n"
                                                "    ?\x01\x1f\r\n\x7f?x\tx\n"
                                                "  \ty\n"
                                                "Z\t\n"));
}

// The tree shows Document alone and reads nothing else: a Keyword table that
// the search refuses as damaged does not keep the tree from printing.
void TestDiscTool::treeReadsDocumentAlone()
{
    // Row counts no system table has, so the Keyword definition is found by its count.
    QList<CatalogueRow> documents;
    // Row 1 is the parent of the other 36. The numbers are padded to two digits so that the order
    // by title is also the order by number: "Title 02" comes before "Title 10".
    for (int id = 1; id <= 37; ++id)
        documents.append(testsupport::docRow(id, id > 1 ? std::optional<qint32>(1) : std::nullopt,
                                             QStringLiteral("Title %1").arg(id, 2, 10, QLatin1Char('0'))));
    QList<KeywordRow> keywords;
    for (int i = 0; i < 23; ++i)
        keywords.append({QStringLiteral("word%1").arg(i), 1 + i});
    testsupport::TestDiscBuilder disc;
    QVERIFY(disc.catalogue("aip", documents, keywords));
    QFile file(disc.root() + "aip/data.mdb");
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray image = file.readAll();
    // patchRowCount() succeeds only if exactly one definition page declares 23 rows, which is why
    // the tables have 37 and 23 rows and not the same number. Afterwards the Keyword table claims
    // 24 rows and holds 23.
    QVERIFY(testsupport::patchRowCount(image, 23, 24));
    // readAll() left the position at the end. The image kept its length, so writing from the start
    // replaces the file exactly.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(image), image.size());
    // Closing writes out what is still buffered, before another process opens the file.
    file.close();

    const Run tree = runTool({"tree", disc.root(), "aip", "--format", "text"});
    QVERIFY2(tree.exitCode == 0, tree.err);
    // One line for each of the 37 rows, so the tree is whole and not cut short by the damaged
    // table.
    QCOMPARE(tree.out.count('\n'), 37);
    QVERIFY(tree.out.startsWith("Title 01\t\n  Title 02\t\n"));
    const Run search = runTool({"search", disc.root(), "aip", "Title"});
    // The same file must fail here, or the damage would not have reached the search and the tree's
    // success would prove nothing.
    QCOMPARE(search.exitCode, 1);
    QVERIFY2(search.err.contains(DocumentSets::OpenFailureMessage.toUtf8()), search.err);
}

// The expected pairs describe the tree of the answer, not the tree of the set: parent 0 says that
// a hit stands at the top of the answer.
void TestDiscTool::search_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Placements>("expected");

    // The same text is asked for in both modes: "recision" is only a part of "Precision", so it
    // needs --substring to be found.
    QTest::newRow("whole words: part of a word finds nothing") << QStringList{} << "recision" << Placements{};
    QTest::newRow("substring: part of a word")
        << QStringList{"--substring"} << "recision" << Placements{{373, 0}, {374, 0}};
    QTest::newRow("whole words: first word of the title")
        << QStringList{} << "Precision" << Placements{{373, 0}, {374, 0}};
    QTest::newRow("whole words: a keyword as a whole")
        << QStringList{} << "essa_iac" << Placements{{373, 0}, {374, 0}};
    // The text is in lower case and the titles start with a capital Ö, so ignoring case must work
    // beyond ASCII. Rows 381, 384 and 385 are hits whose parent 363 is a hit too, so they are
    // nested below it.
    QTest::newRow("substring, other case: rows below their matching parent")
        << QStringList{"--substring"} << QStringLiteral("örebro")
        << Placements{{363, 0}, {381, 363}, {384, 363}, {385, 363}};
}

void TestDiscTool::search()
{
    REQUIRE_SHARED();
    QFETCH(QStringList, options);
    QFETCH(QString, text);
    QFETCH(Placements, expected);
    const Run run = runTool(QStringList{"search", testsupport::sharedDir() + "/fixtures", "sample", text} + options);
    // Finding nothing is an answer and not a failure: the table's empty case must also exit with
    // 0.
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonArray json = QJsonDocument::fromJson(run.out, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Unlike the tree command, the search leaves the file names out altogether.
    QVERIFY(!run.out.contains("pdfFileName"));
    QCOMPARE(placements(json), expected);
    if (expected.isEmpty())
        QCOMPARE(run.out, QByteArray("[]\n"));
}

// One set opened, one answer per line, each what a search of its own gives.
void TestDiscTool::searchesManyTextsFromStandardInput()
{
    REQUIRE_SHARED();
    const QString disc = testsupport::sharedDir() + "/fixtures";
    for (const QStringList &options : {QStringList{}, QStringList{"--substring"}}) {
        // The empty text and the one with quotes must get a line of their own too; if one were
        // left out, each later answer would sit beside the wrong question.
        const QStringList texts{"Precision", "recision", "essa_iac", QStringLiteral("örebro"), "", "a \"quoted\" text"};
        QProcess process;
        process.start(testsupport::binDir() + QStringLiteral("/skyrell-disc"),
                      QStringList{"search", disc, "sample", "--stdin"} + options);
        // The input can be written only once the program is running.
        QVERIFY(process.waitForStarted());
        // Windows line ends are taken as plain ones.
        process.write((texts.join("\r\n") + "\n").toUtf8());
        // Closing the channel is the end of input for the tool. Without it the program could wait
        // for more texts until the wait below gives up.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60'000));
        QCOMPARE(process.exitCode(), 0);
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        // Six answers, each ending in a line break, split into seven pieces, the last of them
        // empty.
        QCOMPARE(lines.size(), texts.size() + 1);
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const Run single = runTool(QStringList{"search", disc, "sample", texts[i]} + options);
            QCOMPARE(single.exitCode, 0);
            QJsonParseError error;
            const QJsonArray answer = QJsonDocument::fromJson(lines[i], &error).array();
            QCOMPARE(error.error, QJsonParseError::NoError);
            // The parsed content is compared first, so a failure after this line concerns layout
            // alone. There the single answer loses each line break with the spaces after it; JSON
            // escapes line breaks inside strings, so none of the text is touched.
            QCOMPARE(answer, QJsonDocument::fromJson(single.out).array());
            // Byte for byte the same answer, only without line breaks and indents.
            QCOMPARE(lines[i], QString::fromUtf8(single.out).remove(QRegularExpression("\n *")).toUtf8());
        }
    }
    // Many answers are told apart by their lines, which the text format uses for rows, so the two
    // options together are refused as a usage error.
    const Run text = runTool({"search", disc, "sample", "--stdin", "--format", "text"});
    QCOMPARE(text.exitCode, 2);
}

void TestDiscTool::searchWithoutKeywordTable()
{
    REQUIRE_SHARED();
    // The tree needs only the Document table, so the set is usable; that makes the failure below
    // the missing Keyword table's doing.
    const Run tree = runTool({"tree", testsupport::sharedDir() + "/fixtures", "no-keyword-table"});
    QCOMPARE(tree.exitCode, 0);
    const Run run = runTool({"search", testsupport::sharedDir() + "/fixtures", "no-keyword-table", "x"});
    // A set that cannot be searched must not look like one without hits: the exit code is 1,
    // standard output lacks even an empty list, and one error line gives the reason.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.err.contains("cannot be searched"));
}

void TestDiscTool::demoDiscIsSound()
{
    if (!QFileInfo::exists(DemoDisc + "/aip/data.mdb"))
        QSKIP("the demo disc has not been built");
    const Run run = runTool({"check", DemoDisc});
    // The check prints its findings to standard output, so that is what a failure shows here.
    QVERIFY2(run.exitCode == 0, run.out);
    QVERIFY(run.out.endsWith("The disc is sound.\n"));
    // Its cycle ended long ago, which is no fault of the disc.
    QVERIFY2(run.out.contains("note disc: AIRAC 2602: effective 19 FEB 2026, superseded by 2603 on 19 MAR 2026: "
                              "out of date\n"),
             run.out);
    for (const char *set : {"aip", "aic", "sup", "suma", "sumb", "amdt"})
        QVERIFY2(run.out.contains(QByteArray("ok ") + set + ": present"), set);

    // Rich enough to exercise the viewer: a few hundred AIP rows, sections sorted by code.
    const Run tree = runTool({"tree", DemoDisc, "aip", "--format", "text"});
    QCOMPARE(tree.exitCode, 0);
    QVERIFY(tree.out.count('\n') >= 300);
    // Sections are ordered as text: at the first difference "1.10" has a 1 and "1.4" has a 4, so
    // 1.10 comes first although its number is higher.
    QVERIFY(tree.out.indexOf("ENR 1.10") < tree.out.indexOf("ENR 1.4"));
    const Run found = runTool({"search", DemoDisc, "aip", "QSSH"});
    QCOMPARE(found.exitCode, 0);
    QVERIFY(found.out.contains("AD 2 QSSH Aerodrome chart"));
}

void TestDiscTool::brokenDiscNamesEveryProblem()
{
    if (!QFileInfo::exists(DemoDisc + "/aip/data.mdb"))
        QSKIP("the demo disc has not been built");
    QTemporaryDir dir;
    const QString disc = dir.path();
    // The damage goes into a copy, one fault of each sort in different places, and the single run
    // below must report them all instead of stopping at the first.
    QVERIFY(copyTree(DemoDisc, disc));

    QVERIFY(QFile::remove(disc + "/aip/pdf/QSSH_ADC.pdf"));
    // Only the letter case of the name and ending changes. The file can still be matched, so this
    // must count as a warning and not as a problem.
    QVERIFY(QFile::rename(disc + "/aip/pdf/QSKV_ADC.pdf", disc + "/aip/pdf/qskv_adc.PDF"));
    QVERIFY(QFile::remove(disc + "/about.pdf"));
    {
        // The block closes the file at its end, so the text is on the disk before the tool runs.
        QFile notADatabase(disc + "/sumb/data.mdb");
        QVERIFY(notADatabase.open(QIODevice::WriteOnly | QIODevice::Truncate));
        notADatabase.write("This is not a catalogue.\n");
    }
    {
        // The AMDT catalogue again, with one row whose Parent names no row.
        CatalogueConnection connection{CatalogueReader(testsupport::readerProgram())};
        connection.setDataSource(disc + "/amdt/data.mdb");
        connection.open();
        // Both tables are read into memory and the connection is closed before the writer replaces
        // the very file they came from.
        auto rows = CatalogueSchema::documentRows(*connection.table("Document"), CatalogueSchema::DocumentColumns::All);
        // Copying an existing row keeps its other fields as they were in a sound catalogue. Only
        // the new ID and the Parent differ, so the row adds one problem and not several.
        CatalogueRow orphan = rows.back();
        orphan.id = 999;
        orphan.parent = 4242;
        rows.push_back(orphan);
        const auto keywords = CatalogueSchema::keywordRows(*connection.table("Keyword"));
        connection.close();
        QString error;
        QVERIFY2(jet::writeCatalogue(disc + "/amdt/data.mdb", QList<CatalogueRow>(rows.begin(), rows.end()),
                                     QList<KeywordRow>(keywords.begin(), keywords.end()), true, &error),
                 qPrintable(error));
    }

    const Run run = runTool({"check", disc});
    QCOMPARE(run.exitCode, 1);
    const QString report = QString::fromUtf8(run.out);
    // Row numbers and the reader's own wording are not fixed here, so long lines are checked in
    // pieces around them. The last entry pins the totals: the missing chart, about.pdf, row 999
    // and sumb are the four problems, the renamed chart is the warning.
    const QStringList expected{
        "PROBLEM aip: row ", "PdfFileName \"QSSH_ADC.pdf\" names no file in aip/pdf",
        "WARNING aip: ", "\"QSKV_ADC.pdf\" matches aip/pdf/qskv_adc.PDF only in another letter case",
        "PROBLEM disc: about.pdf is missing",
        "PROBLEM amdt: row 999", "has Parent 4242, which names no row",
        "PROBLEM sumb: No Data is supplied, Damaged CDROM or incomplete copy. Please Contact nerith website. (",
        "4 problem(s), 1 warning(s).",
    };
    for (const QString &line : expected)
        QVERIFY2(report.contains(line), qPrintable(line + "\n--- in ---\n" + report));
    // Faulty rows do not make a set absent: the catalogue itself could be read, and this is
    // reported beside its problems.
    QVERIFY(report.contains("ok aip: present"));
}

void TestDiscTool::checkFindsTreeFaults()
{
    REQUIRE_SHARED();
    QTemporaryDir dir;
    // The two sets differ on purpose: aip gets no pdf folder, while aic gets one and a catalogue
    // without the Keyword table.
    QVERIFY(QDir().mkpath(dir.filePath("aip")) && QDir().mkpath(dir.filePath("aic/pdf")));
    QVERIFY(QFile::copy(testsupport::fixture("sample") + "/data.mdb", dir.filePath("aip/data.mdb")));
    QVERIFY(QFile::copy(testsupport::fixture("no-keyword-table") + "/data.mdb", dir.filePath("aic/data.mdb")));

    // DiscCheck is called directly here, so findings can be picked by kind and scope instead of
    // being parsed from a printed report.
    const QList<CheckFinding> findings = DiscCheck(dir.path(), CatalogueReader(testsupport::readerProgram())).run();
    QVERIFY(!DiscCheck::isSound(findings));
    // Joins the problem texts of one scope, so that the checks below do not depend on the order in
    // which the problems were found.
    const auto problems = [&](const QString &scope) {
        QStringList texts;
        for (const CheckFinding &f : findings) {
            if (f.kind == CheckFinding::Kind::Problem && f.scope == scope)
                texts.append(f.text);
        }
        return texts.join('\n');
    };
    const QString aip = problems("aip");
    QVERIFY(aip.contains("row 392 (\"ENR 6.1 En-route chart Sweden\") is its own Parent"));
    QVERIFY(aip.contains("row 391 (\"Heliport chart Åre/Östersund\") has Parent 888, which names no row"));
    // A cycle has no first member, so either starting point is accepted, but it must be written as
    // a full round back to its start.
    QVERIFY(aip.contains("cycle 393 -> 394 -> 393") || aip.contains("cycle 394 -> 393 -> 394"));
    // Rows 384 and 385 both lack a document, one through Null and one through empty text, and the
    // report must say which.
    QVERIFY(aip.contains("row 384 (\"Örebro de-icing (to be published)\") is a leaf without a document: PdfFileName is Null"));
    QVERIFY(aip.contains("row 385 (\"Örebro ground handling\") is a leaf without a document: PdfFileName is empty"));
    QVERIFY(aip.contains("the folder aip/pdf is missing"));
    QVERIFY(!aip.contains("row 302")); // Parent 0 is the usual top level
    QVERIFY(problems("aic").contains("the search fails"));
    QVERIFY(problems("disc").contains("autorun.inf is missing"));
    QVERIFY(problems("disc").contains("Help.pdf is missing"));
}

// FIFOs count as absent and never block the check; files that are there but
// cannot be read are called unreadable, not missing or damaged.
void TestDiscTool::checkTellsSpecialAndUnreadableFiles()
{
    testsupport::TestDiscBuilder disc;
    const QString root = disc.root();
    const QList<CatalogueRow> rows{testsupport::docRow(1, std::nullopt, "GEN", "GEN"),
                                   testsupport::docRow(2, 1, "GEN 1", "GEN 1", QStringLiteral("gen1.pdf")),
                                   testsupport::docRow(3, 1, "GEN 2", "GEN 2", QStringLiteral("gen2.pdf"))};
    QVERIFY(disc.catalogue("aip", rows));
    QVERIFY(disc.catalogue("aic", rows));
    disc.file("aip/pdf/gen1.pdf");
    disc.file("aip/pdf/gen2.pdf");
    disc.file("Help.pdf");
    disc.file("autorun.inf", "[Release]\nDate=1 JAN 2027\n");
    // The three names stand for a document beside the program, a set's catalogue and an unlisted
    // file in a pdf folder. Opening a FIFO for reading waits for a writer, and here none will
    // come.
    for (const char *name : {"News.pdf", "sup/data.mdb", "aip/pdf/fifo.pdf"}) {
        QDir().mkpath(QFileInfo(root + name).absolutePath());
        QCOMPARE(::mkfifo(QFile::encodeName(root + name).constData(), 0644), 0);
    }
    // A temporary folder is open to its owner alone. When the tests run as root the tool runs as
    // another user, who must be able to enter the folder, or every file would seem unreadable.
    QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                            | QFile::ExeOther));

    // First with everything readable: only the FIFOs are missing, and quickly.
    QElapsedTimer timer;
    timer.start();
    Run run = runTool({"check", root}, false, 20'000);
    // The bound lies well under the 20 seconds after which runTool() gives up, so a check that
    // waits fails with this message.
    QVERIFY2(timer.elapsed() < 10'000, "the check waited on a FIFO");
    QString report = QString::fromUtf8(run.out);
    QVERIFY2(report.contains("PROBLEM disc: News.pdf is missing"), qPrintable(report));
    // A catalogue that is no regular file makes the set absent, which is no fault, as a disc need
    // not hold each set.
    QVERIFY2(report.contains("ok sup: not present"), qPrintable(report));
    QVERIFY2(!report.contains("unreadable"), qPrintable(report));

    // Only the owner's write permission is left. This stops the other user that root switches to,
    // and also an ordinary user who owns the files.
    for (const char *name : {"aic/data.mdb", "aip/pdf/gen2.pdf", "Help.pdf", "autorun.inf"})
        QVERIFY(QFile::setPermissions(root + name, QFile::WriteOwner));
    run = runTool({"check", root}, true, 20'000);
    report = QString::fromUtf8(run.out);
    QCOMPARE(run.exitCode, 1);
    const QStringList expected{
        "PROBLEM aic: aic/data.mdb is unreadable (",
        "PROBLEM aip: row 3 (\"GEN 2\"): PdfFileName \"gen2.pdf\" is unreadable (",
        "PROBLEM disc: Help.pdf is unreadable (",
        "PROBLEM disc: autorun.inf is unreadable (",
        "PROBLEM disc: News.pdf is missing",
    };
    for (const QString &line : expected)
        QVERIFY2(report.contains(line), qPrintable(line + "\n--- in ---\n" + report));
    // The unreadable gen2.pdf is a fault of one row; the catalogue is still read and all three
    // rows are counted.
    QVERIFY(report.contains("ok aip: present: 3 rows"));
}

// Symlinks that lead off the disc are reported and not followed, as the
// viewer does not follow them; one that leads elsewhere on the disc is fine.
void TestDiscTool::checkTellsTheCycle_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<CheckFinding>("finding");

    using Kind = CheckFinding::Kind;
    // Cycles are 28 days apart: 16 May plus 28 days is 13 June. The rows below test both edges, so
    // 12 June is still current, 13 June is already out of date, and 15 May is one day too early.
    const QString cycle = "AIRAC 2405: effective 16 MAY 2024, superseded by 2406 on 13 JUN 2024: ";
    QTest::newRow("current") << "16 MAY 2024" << QDate(2024, 6, 12) << CheckFinding{Kind::Note, "disc", cycle + "current"};
    // The release text goes on after the date here, and the date must still be recognised.
    QTest::newRow("superseded") << "16 MAY 2024 (AIRAC 05/2024)" << QDate(2024, 6, 13)
                                << CheckFinding{Kind::Notice, "disc", cycle + "out of date"};
    QTest::newRow("ahead") << "16 MAY 2024" << QDate(2024, 5, 15)
                           << CheckFinding{Kind::Note, "disc", cycle + "not yet in force"};
    QTest::newRow("no cycle") << "Edition seven" << QDate(2024, 6, 13)
                              << CheckFinding{Kind::Notice, "disc", "the release date names no AIRAC cycle"};
}

void TestDiscTool::checkTellsTheCycle()
{
    QFETCH(QString, date);
    QFETCH(QDate, today);
    QFETCH(CheckFinding, finding);

    QTemporaryDir dir;
    QFile autorun(dir.filePath("autorun.inf"));
    // This is the only file on the disc, so the check also reports others as missing; the test
    // looks for its one finding among them.
    QVERIFY(autorun.open(QIODevice::WriteOnly));
    autorun.write("[Release]\r\nDate=" + date.toUtf8() + "\r\n");
    autorun.close();
    // The day is passed in, so the result does not depend on the clock. A default reader is enough
    // because there is no catalogue to read.
    const QList<CheckFinding> findings = DiscCheck(dir.path(), CatalogueReader(), today).run();
    QVERIFY2(findings.contains(finding), qPrintable(DiscCheck::report(findings)));
    // Whatever the cycle, it is no fault of the disc.
    const QString report = DiscCheck::report({finding});
    // The two kinds differ in the printed word: a Notice is shown as "note" and a Note as "ok".
    // Neither counts against the disc.
    QVERIFY2(report.startsWith(finding.kind == CheckFinding::Kind::Notice ? "note disc: " : "ok disc: "), qPrintable(report));
    QVERIFY(report.endsWith("The disc is sound.\n"));
}

void TestDiscTool::keepsToTheDisc()
{
    testsupport::TestDiscBuilder disc;
    testsupport::TestDiscBuilder elsewhere;
    const QString root = disc.root();
    const QList<CatalogueRow> rows{testsupport::docRow(1, std::nullopt, "GEN", "GEN"),
                                   testsupport::docRow(2, 1, "GEN 1", "GEN 1", QStringLiteral("gen1.pdf"))};
    // The other disc holds valid files, so each link would work if it were followed. What the
    // check reports can then only come from where the links lead.
    QVERIFY(elsewhere.catalogue("aip", rows));
    elsewhere.file("aip/pdf/gen1.pdf");
    elsewhere.file("autorun.inf", "[Release]\nDate=from elsewhere\n");
    QVERIFY(disc.catalogue("aic", rows));
    QVERIFY(disc.catalogue("common/sup", rows));
    disc.file("common/sup/pdf/gen1.pdf");
    QVERIFY(QDir().mkpath(root + "aip"));
    QVERIFY(QFile::link(elsewhere.root() + "aip/data.mdb", root + "aip/data.mdb"));
    // catalogue() made this folder, and a link cannot be created while something of that name
    // exists.
    QVERIFY(QDir(root + "aic/pdf").removeRecursively());
    QVERIFY(QFile::link(elsewhere.root() + "aip/pdf", root + "aic/pdf"));
    QVERIFY(QFile::link(elsewhere.root() + "autorun.inf", root + "autorun.inf"));
    // This link stays within the disc, so the set must be read through it as if it lay there
    // itself.
    QVERIFY(QFile::link(root + "common/sup", root + "sup"));

    const Run run = runTool({"check", root});
    QCOMPARE(run.exitCode, 1);
    const QString report = QString::fromUtf8(run.out);
    const QStringList expected{
        "PROBLEM aip: aip/data.mdb leads off the disc: the viewer does not offer AIP",
        "PROBLEM aic: the folder aic/pdf leads off the disc: no document of this set opens",
        "PROBLEM disc: autorun.inf leads off the disc: the window caption shows no release date",
        "ok sup: present: 2 rows",
    };
    for (const QString &line : expected)
        QVERIFY2(report.contains(line), qPrintable(line + "\n--- in ---\n" + report));
    QVERIFY2(!report.contains("PROBLEM sup"), qPrintable(report));
    // The date text exists only in the file outside, so finding it in the report would mean that
    // the link was followed after all.
    QVERIFY2(!report.contains("from elsewhere"), qPrintable(report));

    // The rule must hold for the tree command as well: it refuses the set that leads off the disc
    // and, below, prints the one linked within it.
    const Run tree = runTool({"tree", root, "aip"});
    QCOMPARE(tree.exitCode, 1);
    QVERIFY2(tree.err.contains("aip/data.mdb leads off the disc"), tree.err);
    QCOMPARE(runTool({"tree", root, "sup"}).exitCode, 0);
}

void TestDiscTool::opensADiscWhosePathHoldsSemicolons()
{
    QTemporaryDir dir;
    // The folder name reads like a piece of a connection string. A path that was cut at its first
    // semicolon, or that let the second part override the source, would miss the catalogue.
    const QString disc = dir.filePath("CD;Data Source=x;/");
    QVERIFY(QDir().mkpath(disc + "aip/pdf"));
    QVERIFY(jet::writeCatalogue(disc + "aip/data.mdb", {testsupport::docRow(1, std::nullopt, "GEN")}, {}, true));
    const QList<CheckFinding> findings = DiscCheck(disc, CatalogueReader(testsupport::readerProgram())).run();
    // The row count shows that this very catalogue was opened.
    QVERIFY(findings.contains(CheckFinding{CheckFinding::Kind::Note, "aip", "present: 1 rows, 0 keywords"}));
}

void TestDiscTool::buildWritesWhatTheDescriptionSays()
{
    QTemporaryDir dir;
    // The description covers the awkward cases together: a Null and an empty short title, one file
    // written with both kinds of slash, a parent that does not exist, and an explicit ID that
    // comes after rows without one.
    const QByteArray description = R"({
      "autorun": {"Release": {"Date": "19 FEB 2026"}},
      "documents": {"Help.pdf": {"paragraphs": ["Help."]}},
      "sets": {"sup": {"rows": [
        {"id": 10, "title": "SUP 012/2026 Kallvik – Øst", "short": "", "children": [
          {"title": null, "pdf": "charts\\a.pdf", "kind": "chart", "chart": "approach", "keywords": ["QSKV"]},
          {"title": "B", "short": "second", "pdf": "charts/a.pdf"}
        ]},
        {"id": 1, "parent": 77, "title": "Orphan", "pdf": "o.pdf", "pages": 3, "orientation": "mixed"}
      ]}}
    })";
    QFile file(dir.filePath("disc.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(description);
    file.close();

    const Run build = runTool({"build", dir.filePath("disc.json"), dir.filePath("out")});
    QVERIFY2(build.exitCode == 0, build.err);
    // A size above 1000 bytes tells a generated document from an empty placeholder.
    QVERIFY(QFileInfo(dir.filePath("out/sup/pdf/charts/a.pdf")).size() > 1000);
    QVERIFY(QFileInfo(dir.filePath("out/sup/pdf/o.pdf")).size() > 1000);
    QFile autorun(dir.filePath("out/autorun.inf"));
    QVERIFY(autorun.open(QIODevice::ReadOnly));
    QCOMPARE(autorun.readAll(), QByteArray("[Release]\r\nDate=19 FEB 2026\r\n"));

    const Run tree = runTool({"tree", dir.filePath("out"), "sup"});
    QCOMPARE(tree.exitCode, 0);
    const QJsonArray top = QJsonDocument::fromJson(tree.out).array();
    // The orphan comes to the top level because no row has ID 77, and it stands first because
    // "Orphan" sorts before "SUP".
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0].toObject().value("title").toString(), QStringLiteral("Orphan"));
    const QJsonObject sup = top[1].toObject();
    QCOMPARE(sup.value("title").toString(), QStringLiteral("SUP 012/2026 Kallvik – Øst"));
    // An empty "short" is stored as empty text, while the first child, which has none, must read
    // as Null further down.
    QCOMPARE(sup.value("shortTitle"), QJsonValue(QString()));
    const QJsonArray children = sup.value("children").toArray();
    QCOMPARE(children.size(), 2);
    // Automatic IDs skip the explicit ones: 1 and 10 are taken.
    QCOMPARE(children[0].toObject().value("id").toInt(), 2);
    // ID 1 is claimed only by the last row of the description, so the explicit IDs must be known
    // before the first automatic one is given out.
    QCOMPARE(children[0].toObject().value("title"), QJsonValue());
    QCOMPARE(children[0].toObject().value("shortTitle"), QJsonValue());
    QCOMPARE(children[0].toObject().value("pdfFileName").toString(), QStringLiteral("charts\\a.pdf"));
    QCOMPARE(children[1].toObject().value("id").toInt(), 3);

    const Run found = runTool({"search", dir.filePath("out"), "sup", "qskv"});
    QCOMPARE(found.exitCode, 0);
    // The keyword was written in capitals and belongs to row 2 alone. Its parent, row 10, is no
    // hit, so row 2 stands at the top of the answer.
    QCOMPARE(placements(QJsonDocument::fromJson(found.out).array()), (Placements{{2, 0}}));
    // The orphan row is the only fault.
    const Run check = runTool({"check", dir.filePath("out")});
    QCOMPARE(check.exitCode, 1);
    QVERIFY(check.out.contains("row 1 (\"Orphan\") has Parent 77"));
    QCOMPARE(check.out.count("PROBLEM"), 5); // and the four stand-alone documents
}

void TestDiscTool::buildRefusesNonEmptyFolder()
{
    QTemporaryDir dir;
    QFile description(dir.filePath("d.json"));
    QVERIFY(description.open(QIODevice::WriteOnly));
    description.write(R"({"sets": {"aip": {"rows": [{"title": "A", "pdf": "a.pdf"}]}}})");
    description.close();
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    // This file belongs to the user and not to the build; it makes the folder non-empty and must
    // survive both runs.
    QFile keep(dir.filePath("out/keep.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();

    const Run refused = runTool({"build", dir.filePath("d.json"), dir.filePath("out")});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err.count('\n'), 1);
    QVERIFY(refused.err.contains("is not empty (use --force"));
    // The refusal must come before anything is written, not halfway through.
    QVERIFY(!QFileInfo::exists(dir.filePath("out/aip")));

    const Run forced = runTool({"build", dir.filePath("d.json"), dir.filePath("out"), "--force"});
    QCOMPARE(forced.exitCode, 0);
    QVERIFY(QFileInfo::exists(dir.filePath("out/aip/data.mdb")));
    // --force means building into the folder as it is, not emptying it first.
    QVERIFY(QFileInfo::exists(dir.filePath("out/keep.txt")));
}

void TestDiscTool::generatedDocumentsHaveLinksAndOutline()
{
    QTemporaryDir dir;
    // The literal needs its own delimiter because the web address ends in a bracket followed by a
    // quote, which would end a plain raw string. Brackets also delimit strings inside a PDF, so
    // the address tests that they are escaped there.
    const QByteArray description = R"json({
      "sets": {"aip": {"rows": [
        {"title": "Notes", "pdf": "notes.pdf", "pages": 3, "orientation": "mixed",
         "seeAlso": [{"text": "Radio aids", "file": "../../aic/pdf/aids.pdf"}, {"text": "On the web", "url": "https://ais.example.org/a(1)"}]},
        {"title": "Single", "pdf": "single.pdf"}
      ]}, "aic": {"rows": [{"title": "Aids", "pdf": "aids.pdf"}]}}
    })json";
    QFile file(dir.filePath("disc.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(description);
    file.close();
    const Run build = runTool({"build", dir.filePath("disc.json"), dir.filePath("out")});
    QVERIFY2(build.exitCode == 0, build.err);

    // The outline: the title, then the later pages.
    QPdfDocument document;
    QCOMPARE(document.load(dir.filePath("out/aip/pdf/notes.pdf")), QPdfDocument::Error::None);
    QCOMPARE(document.pageCount(), 3);
    QPdfBookmarkModel outline;
    outline.setDocument(&document);
    // One entry for the title with pages 2 and 3 below it. The second child is therefore "Page 3",
    // and its stored page number is 2 because the model counts from 0.
    QCOMPARE(outline.rowCount(), 1);
    const QModelIndex top = outline.index(0, 0);
    QCOMPARE(top.data(int(QPdfBookmarkModel::Role::Title)).toString(), QStringLiteral("Notes"));
    QCOMPARE(outline.rowCount(top), 2);
    QCOMPARE(outline.index(1, 0, top).data(int(QPdfBookmarkModel::Role::Title)).toString(), QStringLiteral("Page 3"));
    QCOMPARE(outline.index(1, 0, top).data(int(QPdfBookmarkModel::Role::Page)).toInt(), 2);
    // A one-page document needs neither.
    QPdfDocument single;
    QCOMPARE(single.load(dir.filePath("out/aip/pdf/single.pdf")), QPdfDocument::Error::None);
    QPdfBookmarkModel none;
    none.setDocument(&single);
    QCOMPARE(none.rowCount(), 0);

    // The links, as the viewer's link reader sees them, lie over their words.
    const QString reader = QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdflinks");
    // The outline has been checked by now; only the part about links is skipped without the reader
    // program.
    if (!QFileInfo(reader).isExecutable())
        QSKIP("the link reader is not built (poppler-qt6 missing)");
    QProcess process;
    process.start(reader, {dir.filePath("out/aip/pdf/notes.pdf")});
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    QStringList kinds;
    const QString pageText = document.getAllText(0).text();
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        // As used here, field 0 is the page, 1 to 4 are the area as fractions of the page size, 5
        // is the kind of link, 6 its page number and 9 its address. Shorter lines, such as the
        // empty one at the end, are passed over.
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 10)
            continue;
        QCOMPARE(fields[0], QByteArray("0"));
        kinds << QString::fromUtf8(fields[5] + ' ' + fields[6] + ' ' + fields[9]);
        const QSizeF size = document.pagePointSize(0);
        const QRectF area(fields[1].toDouble() * size.width(), fields[2].toDouble() * size.height(),
                          fields[3].toDouble() * size.width(), fields[4].toDouble() * size.height());
        // Page links count from 0 and the printed numbers from 1, so a link to page 1 must lie
        // over the word "2".
        const QString word = fields[5] == "page" ? QString::number(fields[6].toInt() + 1)
                             : fields[5] == "file" ? QStringLiteral("Radio aids")
                                                   : QStringLiteral("On the web");
        // The search starts at "Pages:" so that the same word earlier on the page is not taken.
        // The space in front keeps a number from matching inside a longer one, and adding 1 steps
        // over it; a word not found gives -1 + 1 = 0, which the next line rejects.
        const qsizetype at = pageText.indexOf(QStringLiteral(" ") + word, pageText.indexOf(QStringLiteral("Pages:"))) + 1;
        QVERIFY(at > 0);
        const QRectF drawn = document.getSelectionAtIndex(0, int(at), int(word.size())).boundingRectangle();
        // The area may be up to one point too small on each side, which allows for rounding.
        QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(drawn),
                 qPrintable(QStringLiteral("%1: link %2,%3 %4x%5, drawn %6,%7 %8x%9").arg(word).arg(area.x()).arg(area.y())
                                .arg(area.width()).arg(area.height()).arg(drawn.x()).arg(drawn.y()).arg(drawn.width())
                                .arg(drawn.height())));
    }
    // Page 0 is the page the links are on, and it has no link to itself. A page link has no
    // address, which leaves the space at the end of its entry.
    QCOMPARE(kinds, (QStringList{"page 1 ", "page 2 ", "file 0 ../../aic/pdf/aids.pdf",
                                 "web -1 https://ais.example.org/a(1)"}));
}

void TestDiscTool::descriptionErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{") << "not valid JSON";
    QTest::newRow("no sets") << QByteArray("{}") << "\"sets\" must be an object";
    // The message must name the place as well as the key, since a long description may hold
    // hundreds of rows.
    QTest::newRow("unknown key") << QByteArray(R"({"sets": {"aip": {"rows": [{"titel": "x"}]}}})")
                                 << "sets.aip.rows[0]: unknown key \"titel\"";
    // The two rows are on different levels; IDs must be unique in the whole set and not just among
    // siblings.
    QTest::newRow("ID twice") << QByteArray(R"({"sets": {"aip": {"rows": [{"id": 3}, {"children": [{"id": 3}]}]}}})")
                              << "ID 3 is used twice";
    QTest::newRow("parent inside children")
        << QByteArray(R"({"sets": {"aip": {"rows": [{"children": [{"parent": 4}]}]}}})") << "given by nesting";
    // In JSON each pair of backslashes is one, so the name is ..\..\x.pdf. The parent steps must
    // be recognised with backslashes too, as file names may be written that way.
    QTest::newRow("file outside the folder")
        << QByteArray(R"({"sets": {"aip": {"rows": [{"pdf": "..\\..\\x.pdf"}]}}})") << "not a plain relative file name";
    QTest::newRow("absolute file") << QByteArray(R"({"sets": {"aip": {"rows": [{"pdf": "/etc/x.pdf"}]}}})")
                                   << "not a plain relative file name";
    QTest::newRow("set folder with a path") << QByteArray(R"({"sets": {"../aip": {"rows": []}}})")
                                            << "a set folder is a plain name";
    // On a file system that ignores letter case these two names would be one file.
    QTest::newRow("names differing in case")
        << QByteArray(R"({"sets": {"aip": {"rows": [{"pdf": "a.pdf"}, {"pdf": "A.PDF"}]}}})")
        << "differs only in letter case";
    // Two rows may share a document, as the build test above does, but not with two different
    // recipes for it.
    QTest::newRow("described twice")
        << QByteArray(R"({"sets": {"aip": {"rows": [{"pdf": "a.pdf", "pages": 2}, {"pdf": "a.pdf", "pages": 3}]}}})")
        << "described twice";
    QTest::newRow("recipe without file") << QByteArray(R"({"sets": {"aip": {"rows": [{"kind": "chart"}]}}})")
                                         << "needs \"pdf\"";
    QTest::newRow("see also without a target")
        << QByteArray(R"({"sets": {"aip": {"rows": [{"pdf": "a.pdf", "seeAlso": [{"text": "x"}]}]}}})")
        << "\"seeAlso\" must be a list";
    QTest::newRow("bad kind") << QByteArray(R"({"sets": {"aip": {"rows": [{"pdf": "a.pdf", "kind": "map"}]}}})")
                              << "\"kind\" must be text, chart or list";
    // This is the way the release date is written in autorun.inf; a row's date field must not
    // accept it.
    QTest::newRow("bad date") << QByteArray(R"({"sets": {"aip": {"rows": [{"valid": "19 FEB 2026"}]}}})")
                              << "must be a date";
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0, so it must be
    // refused and not converted.
    QTest::newRow("ID beyond 32 bits") << QByteArray(R"({"sets": {"aip": {"rows": [{"id": 4294967296}]}}})")
                                       << "32-bit integer";
    QTest::newRow("stand-alone in a folder") << QByteArray(R"({"documents": {"x/Help.pdf": {}}, "sets": {}})")
                                             << "beside the program";
}

void TestDiscTool::descriptionErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QString error;
    // A refused description yields no result and puts the reason into `error`.
    QVERIFY(!DiscDescription::parse(json, QDir::tempPath(), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

// The full-text commands keep their index in a cache folder of the test's own.
static QTemporaryDir &testCache()
{
    // The folder is made at the first call and kept until the program ends, so later tests share
    // it. The variable is set in this process and inherited by programs started afterwards, which
    // is why the call must come before runTool().
    static QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path()));
    return dir;
}

void TestDiscTool::fullText_data()
{
    // An empty file name means that the test does not check which document comes first, and page 0
    // means that no hit is expected. Square brackets in a snippet mark the words that were found.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstFile");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<QString>("snippetPart");

    QTest::newRow("words") << QStringList{"Kallvik", "tower"} << "QSKV_AD2_18.pdf" << 1 << "[Kallvik] [Tower]";
    QTest::newRow("phrase") << QStringList{"\"localizer ISH\""} << "QSSH_AD2_19.pdf" << 1 << "[localizer ISH]";
    // Both words are typed without accents and in lower case, and the snippet must still show the
    // text as the document has it.
    QTest::newRow("accents ignored") << QStringList{"arnberg", "linda"} << "QSAB_AD2_1.pdf" << 1 << "[Ärnberg]";
    QTest::newRow("frequency") << QStringList{"121.500"} << "" << 1 << "[121.500] MHz";
    QTest::newRow("no hit") << QStringList{"zzqx"} << "" << 0 << "";
    // An open quote, OR and NEAR( have a meaning in full-text query languages. Typed by a user
    // they must be taken as plain words that find nothing, not end in a syntax error.
    QTest::newRow("stray quote and operators") << QStringList{"\"Kallvik", "OR", "NEAR("} << "" << 0 << "";
}

void TestDiscTool::fullText()
{
    if (!QFileInfo::exists(DemoDisc + "/aip/data.mdb"))
        QSKIP("the demo disc has not been built");
    testCache();
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstFile);
    QFETCH(int, firstPage);
    QFETCH(QString, snippetPart);
    // The words are joined into one argument, as the command takes the whole search text as its
    // third.
    const Run run = runTool({"fulltext", DemoDisc, "aip", arguments.join(' ')});
    QVERIFY2(run.exitCode == 0, run.err);
    const QJsonArray results = QJsonDocument::fromJson(run.out).array();
    if (firstPage == 0) {
        QCOMPARE(run.out, QByteArray("[]\n"));
        return;
    }
    QVERIFY(!results.isEmpty());
    const QJsonObject first = results.first().toObject();
    // QJsonObject gives its keys in alphabetical order, so this list says which keys there are and
    // not the order they were printed in.
    QCOMPARE(first.keys(), (QStringList{"id", "page", "pdfFileName", "snippet", "title"}));
    if (!firstFile.isEmpty())
        QCOMPARE(first.value("pdfFileName").toString(), firstFile);
    QCOMPARE(first.value("page").toInt(), firstPage);
    QVERIFY2(first.value("snippet").toString().contains(snippetPart), qPrintable(first.value("snippet").toString()));
    // toInt() gives 0 for a missing or non-numeric value, so this also shows that the ID is there.
    QVERIFY(first.value("id").toInt() > 0);
    QVERIFY(!first.value("title").toString().isEmpty());

    const Run text = runTool({"fulltext", DemoDisc, "aip", arguments.join(' '), "--format", "text"});
    QCOMPARE(text.exitCode, 0);
    // The text format must put the same hit first as the JSON output did.
    QVERIFY(text.out.startsWith(first.value("title").toString().toUtf8() + " (" + first.value("pdfFileName").toString().toUtf8()));
}

// A script gets every page by default; --limit keeps the best N.
void TestDiscTool::fullTextLimit()
{
    if (!QFileInfo::exists(DemoDisc + "/aip/data.mdb"))
        QSKIP("the demo disc has not been built");
    testCache();
    const Run all = runTool({"fulltext", DemoDisc, "aip", "\"prior permission\""});
    QVERIFY2(all.exitCode == 0, all.err);
    const QJsonArray every = QJsonDocument::fromJson(all.out).array();
    // The phrase must be on many pages, or a limit applied by default would go unnoticed.
    QVERIFY2(every.size() > 200, qPrintable(QString::number(every.size())));
    const Run five = runTool({"fulltext", DemoDisc, "aip", "\"prior permission\"", "--limit", "5"});
    QVERIFY2(five.exitCode == 0, five.err);
    const QJsonArray best = QJsonDocument::fromJson(five.out).array();
    QCOMPARE(best.size(), 5);
    // The limited answer must be the start of the full one in the same order, not just any five
    // hits.
    for (int i = 0; i < best.size(); ++i)
        QCOMPARE(best[i], every[i]);
    // Zero, a negative number and a word are all usage errors; none of them may be taken to mean
    // "no limit".
    for (const char *bad : {"0", "-3", "many"}) {
        const Run refused = runTool({"fulltext", DemoDisc, "aip", "the", "--limit", bad});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(refused.err.contains("--limit must be a whole number"));
    }
}

void TestDiscTool::indexListsUnreadableDocuments()
{
    if (!QFileInfo::exists(DemoDisc + "/sup/data.mdb"))
        QSKIP("the demo disc has not been built");
    testCache();
    QTemporaryDir dir;
    QVERIFY(copyTree(DemoDisc, dir.path()));
    QDirIterator pdfs(dir.path() + "/sup/pdf", {"*.pdf"}, QDir::Files);
    // Which two files come first depends on the folder's order, so their names are kept for the
    // messages below. The set must hold at least two PDFs.
    const QString damaged = pdfs.next();
    const QString missing = pdfs.next();
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file starts like a PDF, so the fault shows only when the document is really loaded.
        file.write("%PDF-1.4\nthis is no document\n");
    }
    QVERIFY(QFile::remove(missing));

    const Run run = runTool({"index", dir.path(), "sup"});
    QCOMPARE(run.exitCode, 1);
    const QString report = QString::fromUtf8(run.out);
    // Counts and time vary, but the failures must be exactly two: the damaged file and the removed
    // one.
    QVERIFY2(QRegularExpression("^sup: \\d+ documents, \\d+ pages, 2 failures, [0-9.]+ s\n").match(report).hasMatch(),
             qPrintable(report));
    QVERIFY2(report.contains("cannot read " + QFileInfo(damaged).fileName() + ": not a readable PDF document"),
             qPrintable(report));
    // A file that is gone and a file that cannot be parsed get different reasons.
    QVERIFY2(report.contains("cannot read " + QFileInfo(missing).fileName() + ": not on the disc"), qPrintable(report));

    // The other documents can still be searched.
    const Run found = runTool({"fulltext", dir.path(), "sup", "the"});
    QCOMPARE(found.exitCode, 0);
    QVERIFY(QJsonDocument::fromJson(found.out).array().size() > 0);

    // Without a set name the command goes through the whole disc and prints a line for each set.
    const Run all = runTool({"index", DemoDisc});
    QCOMPARE(all.exitCode, 0);
    for (const char *set : {"aip", "aic", "sup", "suma", "sumb", "amdt"})
        QVERIFY2(all.out.contains(QByteArray("\n") + set + ": ") || all.out.startsWith(QByteArray(set) + ": "), set);
    // The space in front keeps "10 failures" from matching.
    QVERIFY(all.out.contains(" 0 failures"));
}

// One catalogue that cannot be read stops neither the sets after it nor the
// report of it; the exit code tells that something failed.
void TestDiscTool::indexGoesOnPastAnUnreadableCatalogue()
{
    testCache();
    testsupport::TestDiscBuilder disc;
    // A group row without a PDF gives a catalogue that can be read but has nothing to index, so
    // the expected counts are all 0.
    const QList<CatalogueRow> groupsOnly{testsupport::docRow(1, std::nullopt, "GEN", "GEN")};
    QVERIFY(disc.catalogue("aip", groupsOnly));
    // The damaged set is named between the two good ones, so reaching amdt shows that the run went
    // on after the failure.
    disc.file("aic/data.mdb", "This is not a catalogue.\n");
    QVERIFY(disc.catalogue("amdt", groupsOnly));

    const Run run = runTool({"index", disc.root()});
    QCOMPARE(run.exitCode, 1);
    const QString report = QString::fromUtf8(run.out);
    for (const char *set : {"aip", "amdt"}) {
        // With this option ^ matches at the start of each line, so the sets may be reported in any
        // order.
        const QRegularExpression line(QStringLiteral("^%1: 0 documents, 0 pages, 0 failures").arg(QLatin1String(set)),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(report.contains(line), qPrintable(report));
    }
    // The failed set is left out of standard output and appears on the one error line instead.
    QVERIFY2(!report.contains("aic"), qPrintable(report));
    const QString errors = QString::fromUtf8(run.err);
    QCOMPARE(errors.count('\n'), 1);
    QVERIFY2(errors.startsWith("skyrell-disc: aic: No Data is supplied, Damaged CDROM or incomplete copy."),
             qPrintable(errors));

    // Asked for alone, each set decides the exit code by itself: the good one gives 0 and the
    // damaged one 1.
    QCOMPARE(runTool({"index", disc.root(), "amdt"}).exitCode, 0);
    QCOMPARE(runTool({"index", disc.root(), "aic"}).exitCode, 1);
}

// Two discs built from descriptions that differ by an added, a withdrawn, a
// retitled, a moved document and one with a changed page; a document made
// anew with the same pages, and one only renumbered in its file's bytes, are
// no change.
void TestDiscTool::diffListsWhatChangedForAReader()
{
    QTemporaryDir dir;
    // Writes one page per text. At 72 dots per inch the coordinates are points, and the creator
    // goes into the file's properties, so two files can show the same page and still differ in
    // their bytes.
    const auto writePdf = [&](const QString &name, const QString &creator, const QStringList &pages) {
        QPdfWriter writer(dir.filePath(name));
        writer.setResolution(72);
        writer.setCreator(creator);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The writer starts on its first page, so a new one is begun only before the second
            // text.
            if (i > 0)
                writer.newPage();
            painter.drawText(QRectF(40, 40, 500, 100), pages[i]);
        }
        // Ending the painter completes the document, and its result tells whether that worked.
        return painter.end();
    };
    // Of the three pages only the second differs, so the comparison must name page 2 and no other.
    QVERIFY(writePdf("gen11-a.pdf", "first", {"Authorities", "Civil Aviation Authority, Main Street 1", "Met office"}));
    QVERIFY(writePdf("gen11-b.pdf", "first", {"Authorities", "Civil Aviation Authority, Harbour Road 9", "Met office"}));
    QVERIFY(writePdf("chart-a.pdf", "first", {"QSSH aerodrome chart"}));
    QVERIFY(writePdf("chart-b.pdf", "another producer", {"QSSH aerodrome chart"}));
    const auto bytes = [&](const char *name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Were the two files equal, finding no change between them later would prove nothing.
    QVERIFY(bytes("chart-a.pdf") != bytes("chart-b.pdf"));

    // Wraps the given rows in a description with one set and a release date. The file is closed
    // when the function returns, before the build reads it.
    const auto describe = [&](const QString &name, const char *date, const char *rows) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"autorun": {"Release": {"Date": ")") + date + R"("}}, "sets": {"aip": {"rows": [)" + rows
                   + "]}}}");
    };
    describe("old.json", "16 MAY 2024", R"(
        {"id": 1, "title": "GEN", "children": [
          {"id": 2, "title": "GEN 1.1 Authorities", "pdf": "GEN_1_1.pdf", "copy": "gen11-a.pdf"},
          {"id": 3, "title": "GEN 1.2 Entry", "pdf": "GEN_1_2.pdf", "pages": 2},
          {"id": 4, "title": "GEN 1.3 Holidays", "pdf": "GEN_1_3.pdf"},
          {"id": 5, "title": "GEN 1.4 Charges", "pdf": "GEN_1_4.pdf", "docTitle": "GEN 1.4"},
          {"id": 6, "title": "AD 2 QSSH chart", "pdf": "QSSH.pdf", "copy": "chart-a.pdf"}]},
        {"id": 7, "title": "ENR", "children": [{"id": 8, "title": "ENR 1.1 Rules", "pdf": "ENR_1_1.pdf"}]})");
    // Against the old rows, 2 copies another PDF, 4 is gone, 5 has a new title, 8 moved from ENR
    // to GEN, and 9 is new. Row 5 keeps its docTitle, so its pages stay the same; 6 copies the
    // file that differs in bytes alone, and 3 is unchanged.
    describe("new.json", "13 JUN 2024", R"(
        {"id": 1, "title": "GEN", "children": [
          {"id": 2, "title": "GEN 1.1 Authorities", "pdf": "GEN_1_1.pdf", "copy": "gen11-b.pdf"},
          {"id": 3, "title": "GEN 1.2 Entry", "pdf": "GEN_1_2.pdf", "pages": 2},
          {"id": 5, "title": "GEN 1.4 Aerodrome charges", "pdf": "GEN_1_4.pdf", "docTitle": "GEN 1.4"},
          {"id": 6, "title": "AD 2 QSSH chart", "pdf": "QSSH.pdf", "copy": "chart-b.pdf"},
          {"id": 8, "title": "ENR 1.1 Rules", "pdf": "ENR_1_1.pdf"},
          {"id": 9, "title": "GEN 1.5 Fees", "pdf": "GEN_1_5.pdf"}]},
        {"id": 7, "title": "ENR"})");
    for (const char *name : {"old", "new"}) {
        const Run build = runTool({"build", dir.filePath(QStringLiteral("%1.json").arg(name)), dir.filePath(name)});
        QVERIFY2(build.exitCode == 0, build.err);
    }

    const Run diff = runTool({"diff", dir.filePath("old"), dir.filePath("new")});
    // Exit code 1 says that there are differences; it is not a failure here.
    QVERIFY2(diff.exitCode == 1, diff.err);
    QStringList entries;
    for (const QJsonValue &value : QJsonDocument::fromJson(diff.out).array()) {
        const QJsonObject entry = value.toObject();
        QStringList pages;
        for (const QJsonValue &page : entry.value("pages").toArray())
            pages.append(QString::number(page.toInt()));
        // Each entry becomes one line with bars between its fields, so a failed comparison shows
        // the whole entry at a glance. An entry without pages ends in a bare bar.
        entries.append(QStringList{entry.value("set").toString(), entry.value("change").toString(),
                                   QString::number(entry.value("id").toInt()), entry.value("pdfFileName").toString(),
                                   entry.value("title").toString(), pages.join(',')}
                           .join('|'));
    }
    // Withdrawn documents come last, after those of the new disc. Row 7 lost its only child but is
    // a group without a document, so it is not listed, and neither are rows 3 and 6.
    QCOMPARE(entries, (QStringList{"aip|changed|2|GEN_1_1.pdf|GEN 1.1 Authorities|2",
                                   "aip|retitled|5|GEN_1_4.pdf|GEN 1.4 Aerodrome charges|",
                                   "aip|moved|8|ENR_1_1.pdf|ENR 1.1 Rules|", "aip|added|9|GEN_1_5.pdf|GEN 1.5 Fees|",
                                   "aip|removed|4|GEN_1_3.pdf|GEN 1.3 Holidays|"}));

    const Run text = runTool({"diff", dir.filePath("old"), dir.filePath("new"), "aip", "--format", "text"});
    QCOMPARE(text.exitCode, 1);
    QVERIFY2(text.out.startsWith("aip\tchanged\t2\tGEN_1_1.pdf\tGEN 1.1 Authorities\t2\n"), text.out);
    QCOMPARE(text.out.count('\n'), 5);
    // A disc compared with itself gives an empty list and exit code 0, the one case in this test
    // without differences or trouble.
    const Run same = runTool({"diff", dir.filePath("old"), dir.filePath("old")});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(same.out).array().size(), 0);
    // Trouble: exit 2, as diff(1).
    QCOMPARE(runTool({"diff", dir.filePath("old"), dir.filePath("nothing")}).exitCode, 2);
    // Neither disc has this set, and that must not pass for "no differences".
    QCOMPARE(runTool({"diff", dir.filePath("old"), dir.filePath("new"), "sup"}).exitCode, 2);
    // Cutting the catalogue to 100 bytes makes it unreadable. This comes last because the new disc
    // cannot be used for a comparison afterwards.
    QVERIFY(QFile::resize(dir.filePath("new/aip/data.mdb"), 100));
    QCOMPARE(runTool({"diff", dir.filePath("old"), dir.filePath("new")}).exitCode, 2);
}

// Some cases draw the PDFs a description copies.
QTEST_MAIN(TestDiscTool)
#include "tst_disc_tool.moc"
