/*
 * Exercises the full-text search from PDF files to marked snippets: reading pages in this process
 * or through the helper program, building the index, parsing queries, searching, ranking and
 * showing results. initTestCase writes a small disc of PDFs into a temporary folder and builds one
 * index from it, which the query tests then open for reading. Tests that damage, cancel, rebuild
 * or rank use index files of their own, so the shared one stays as it was built. The number of
 * documents read is counted in m_extractions, which shows whether a build reused earlier work. The
 * ranking tests compare the order of hits with SQLite's own bm25 on the same file.
 */
#include "FullTextFixtures.h"
#include "navigation/fulltext/FullTextIndex.h"
#include "navigation/fulltext/FullTextIndexer.h"
#include "navigation/fulltext/FullTextResultModel.h"
#include "navigation/fulltext/PageText.h"
#include "navigation/fulltext/PageTextExtractor.h"
#include "pdfview/PdfFixtures.h"
#include "support/SharedFiles.h"
#include "navigation/fulltext/FullTextQuery.h"
#include "navigation/fulltext/FullTextSearch.h"
#include "navigation/fulltext/FullTextSearcher.h"
#include "navigation/fulltext/FullTextIndexBuild.h"
#include "navigation/fulltext/PageTextStream.h"
#include "navigation/fulltext/IndexConnections.h"
#include "navigation/fulltext/PageLengths.h"
#include "navigation/fulltext/PageRanking.h"

#include <sqlite3.h>

#include <QMap>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell;
using namespace skyrell::fulltext;
using namespace Qt::StringLiterals;

namespace {

// Reads a document in this process; the tests of the extraction program
// cover the separate process.
ExtractedText readInProcess(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.status() != QPdfDocument::Status::Ready)
        return {std::nullopt, u"the document cannot be read"_s, {}};
    QStringList pages;
    // The text goes through indexedPageText, as extractionProgram expects the helper program and
    // this function to give equal pages for the same file.
    for (int i = 0; i < document.pageCount(); ++i)
        pages.append(indexedPageText(document.getAllText(i).text()));
    // The error and the page hashes stay empty: a document read this way can be searched, but it
    // brings no hashes to the index.
    return {pages, {}, {}};
}

// Builds a catalogue row with just the fields these tests need. Passing std::nullopt for the file
// makes a row that stands for no document, such as the group row in initTestCase.
CatalogueRow row(qint32 id, const QString &title, std::optional<QString> pdf)
{
    CatalogueRow r;
    r.id = id;
    r.title = title;
    r.pdfFileName = std::move(pdf);
    return r;
}

} // namespace

// Holds the temporary disc, its catalogue rows and the shared index for all tests. Qt Test runs
// initTestCase before the others, so they may count on the PDFs and the index being there. The
// object lives through the whole run, and so does everything the tests write into m_dir.
class TestFullTextIndex : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void queryTerms_data();
    void queryTerms();
    void queryBounds();
    void search_data();
    void search();
    void hostileTextNeverFails_data();
    void hostileTextNeverFails();
    void damagedAndMissingDocumentsAreListed();
    void snippetMarksTheHit();
    void reusedThenRebuiltForAnotherKey();
    void damagedIndexFileIsRebuilt_data();
    void damagedIndexFileIsRebuilt();
    void cancelledBuildGoesOnWhereItStopped();
    void indexKeyFollowsReleaseAndCatalogue();
    void pageTextStream_data();
    void pageTextStream();
    void extractionProgram();
    void pageHashesTellTextAndDrawing();
    void extractionProgramSurvivesBrokenFiles();
    void wordsBrokenOverALineAreFoundBothWays();
    void backgroundBuild();
    void backgroundBuildCancelled();
    void resultModel();
    void totalCountsEveryPage();
    void twoBuildersOfOneIndex();
    void preparedSearcherFindsWhatIsThere();
    void connectionsAreKeptPerIndex();
    void stoppingNeverWaits();
    void tellingDocumentsStops();
    void documentsAreToldOncePerFile_data();
    void documentsAreToldOncePerFile();
    void requestsAndAnswers_data();
    void requestsAndAnswers();
    void oneProgramReadsManyDocuments();
    void aCrashingOrHangingDocumentCostsOnlyItself();
    void rankingIsBm25WhereTheMatchIsSmall();
    void rankingIsBm25OnALargeMatch();
    void snippets_data();
    void snippets();

private:
    // The index that initTestCase builds under the key "key". Tests open it only for searching;
    // one that changes an index must choose another name under cache/, or later tests would see
    // the damage.
    QString indexPath() const { return m_dir.filePath(u"cache/set.sqlite"_s); }
    std::vector<IndexDocument> documents() const;
    std::vector<IndexDocument> documentsWithout(const QString &pdfFileName) const;
    // Opens the index anew for each call and returns failures as text in the list, so that a
    // failed comparison prints the reason.
    QStringList hitsFor(const QString &text);

    QTemporaryDir m_dir;
    std::vector<CatalogueRow> m_rows;
    // Counts the calls of m_extract over the whole run. A test sets it to 0 before the build it
    // measures. It is a plain int, so m_extract must not run on two threads at once.
    int m_extractions = 0;
    TextExtractor m_extract;
};

void TestFullTextIndex::initTestCase()
{
    // Checked first, because without a valid temporary folder every path below would point
    // somewhere else.
    QVERIFY(m_dir.isValid());
    const QString pdf = m_dir.filePath(u"disc/aip/pdf/"_s);
    // The search tests rely on which word stands on which page: "localizer" is on page 2 alone,
    // and "Kallvik" is on page 3 here and on both pages of ad2_qskv.pdf. Changing a text means
    // checking the expected pages in search_data and hostileTextNeverFails_data.
    QVERIFY(testsupport::writeTextPdf(pdf + u"ad2_qssh.pdf"_s,
                                      {u"AD 2 QSSH Skyrhavn aerodrome. Runway 19 and runway 01."_s,
                                       u"ILS RWY 19 localizer 110.30 MHz. Tower 118.250 MHz."_s,
                                       u"Obstacle: mast 450 ft AMSL north of Kallvik."_s}));
    QVERIFY(testsupport::writeTextPdf(pdf + u"ad2_qskv.pdf"_s,
                                      {u"AD 2 QSKV Kallvik aerodrome. Approach 119.900 MHz."_s,
                                       u"Café and fuel at Kallvik. Runway 27 is closed at night."_s}));
    // The umlaut and the single character U+FB01 for "fi" are there to show that accents and
    // ligatures are folded both in the indexed text and in the query.
    QVERIFY(testsupport::writeTextPdf(pdf + u"gen.pdf"_s,
                                      {u"GÖTEBORG transit: use ILS procedures. Rescue: \uFB01re station."_s}));
    // This file exists but has no usable content, so it is opened and fails, whereas missing.pdf
    // is never opened. The two give different failure reasons.
    QVERIFY(testsupport::writeBytes(pdf + u"damaged.pdf"_s, "%PDF-1.4\n1 0 obj << /Type /Catalog >>\ngarbage"));
    // Seven rows make five documents: row 7 names the same file as row 1, and row 6 names none.
    // Two of the five fail, damaged.pdf and missing.pdf, which leaves three readable files with 3
    // + 2 + 1 = 6 pages.
    m_rows = {row(1, u"AD 2 QSSH Skyrhavn"_s, u"ad2_qssh.pdf"_s), row(2, u"AD 2 QSKV Kallvik"_s, u"ad2_qskv.pdf"_s),
              row(3, u"GEN 2"_s, u"gen.pdf"_s),       row(4, u"Damaged"_s, u"damaged.pdf"_s),
              row(5, u"Missing"_s, u"missing.pdf"_s), row(6, u"Group"_s, std::nullopt),
              row(7, u"QSSH again"_s, u"ad2_qssh.pdf"_s)};
    m_extract = [this](const QString &path) {
        ++m_extractions;
        return readInProcess(path);
    };
    // Documents that cannot be read do not make the build fail; they are recorded in the index, so
    // ok is expected here in spite of two failures.
    const BuildSummary built = buildIndex(indexPath(), u"key"_s, documents(), m_extract);
    QVERIFY2(built.ok, qPrintable(built.error));
}

std::vector<IndexDocument> TestFullTextIndex::documents() const
{
    const QString pdf = m_dir.filePath(u"disc/aip/pdf/"_s);
    // An empty path tells that the file is not on the disc. The document stays in the list all the
    // same, so the build can record it as missing without calling the extractor.
    return setDocuments(std::make_shared<OwnedDocumentRows>(m_rows), [pdf](const QString &name) {
        return QFileInfo(pdf + name).isFile() ? pdf + name : QString();
    }).toVector();
}

// The same list without one file. Leaving out ad2_qskv.pdf takes away two of the three pages with
// "Kallvik", so a search that counts 1 and not 3 has surely read the new index.
std::vector<IndexDocument> TestFullTextIndex::documentsWithout(const QString &pdfFileName) const
{
    std::vector<IndexDocument> fewer = documents();
    fewer.erase(std::remove_if(fewer.begin(), fewer.end(),
                               [&](const IndexDocument &d) { return d.pdfFileName == pdfFileName; }),
                fewer.end());
    return fewer;
}

// "file:page" for each result, best first.
QStringList TestFullTextIndex::hitsFor(const QString &text)
{
    const auto index = FullTextIndex::openForSearching(indexPath(), u"key"_s);
    if (!index)
        return {u"no index"_s};
    std::vector<PageHit> hits;
    QString error;
    if (!index->search(FullTextQuery::parse(text), ResultLimit, hits, &error))
        return {u"error: "_s + error};
    QStringList found;
    const auto rows = std::make_shared<OwnedDocumentRows>(m_rows);
    // Only names, titles and page numbers are wanted here, so the paths are left empty.
    // describeHits turns the hit's page, counted from 0, into the number shown to the reader,
    // counted from 1.
    for (const FullTextResult &r : describeHits(hits, setDocuments(rows, [](const QString &) { return QString(); })))
        found.append(u"%1:%2"_s.arg(r.pdfFileName).arg(r.page));
    return found;
}

void TestFullTextIndex::queryTerms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expression");

    // Each term is put in double quotes, which makes FTS5 take it as plain text, and terms side by
    // side must all occur on the page. The double blank between the words leaves no empty term.
    QTest::newRow("words") << u"ils  rwy 19"_s << uR"("ils" "rwy" "19")"_s;
    QTest::newRow("phrase and word") << uR"("ILS RWY" 19)"_s << uR"("ILS RWY" "19")"_s;
    // An opening quote without its partner takes in everything after it, so "118 250" becomes one
    // phrase and nothing the user typed is lost or refused.
    QTest::newRow("unclosed phrase runs to the end") << uR"(tower "118 250)"_s << uR"("tower" "118 250")"_s;
    // Outside quotes FTS5 would read OR and NOT as operators. Quoted, they are words the page must
    // contain, and they keep the spelling in which they were typed.
    QTest::newRow("operators are words") << u"a OR b NOT c"_s << uR"("a" "OR" "b" "NOT" "c")"_s;
    // A column filter, a prefix star and NEAR are all FTS5 syntax. Splitting happens at blanks
    // alone, so "NEAR(a" and "b)" are two terms with their brackets still attached.
    QTest::newRow("syntax is text") << u"body:x* NEAR(a b)"_s << uR"x("body:x*" "NEAR(a" "b)")x"_s;
    // A term without a letter or digit could match nothing, so it is left out. When no term
    // remains the expression is empty, as for an empty query.
    QTest::newRow("punctuation alone dropped") << u"- ** \" \""_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
    // A term said again changes no match, only the cost.
    QTest::newRow("repeated words") << u"the THE th\u00e9 the"_s << uR"("the")"_s;
    // Phrases are compared without regard to case and number of blanks, so the second one is
    // dropped. The single word ILS stays, since a word is not the same term as a phrase that
    // contains it.
    QTest::newRow("repeated phrase") << uR"("ILS RWY" "ils  rwy" ILS)"_s << uR"("ILS RWY" "ILS")"_s;
    // U+FB01, U+FB02 and U+FB03 are single characters for fi, fl and ffi. They are spelled out in
    // the query as they are in the indexed text, otherwise the two would never meet.
    QTest::newRow("ligatures folded") << u"\uFB01re \uFB02ight tra\uFB03c"_s << uR"("fire" "flight" "traffic")"_s;
}

void TestFullTextIndex::queryBounds()
{
    // Gives the words w0, w1 and so on, all different, because repeated words are merged and would
    // not reach the limit.
    const auto words = [](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(u"w%1"_s.arg(i));
        return list.join(u' ');
    };
    // 64 words are the most a query may have. One more refuses the whole query and does not cut
    // it: the refusal gives the reason, and the query counts as empty.
    QCOMPARE(FullTextQuery::parse(words(64)).terms.size(), 64);
    QCOMPARE(FullTextQuery::parse(words(65)).refusal, FullTextQuery::Refusal::TooManyWords);
    QVERIFY(FullTextQuery::parse(words(65)).isEmpty());
    // Words inside phrases count too.
    QCOMPARE(FullTextQuery::parse(u"\""_s + words(65) + u"\""_s).refusal, FullTextQuery::Refusal::TooManyWords);
    // The length limit is separate from the word limit: one word of 1000 characters passes, and
    // 1001 are refused.
    QCOMPARE(FullTextQuery::parse(QString(1000, u'a')).refusal, FullTextQuery::Refusal::None);
    QCOMPARE(FullTextQuery::parse(QString(1001, u'a')).refusal, FullTextQuery::Refusal::TooLong);
    // A hundred times the same word is one word.
    QCOMPARE(FullTextQuery::parse(QStringList(100, u"the"_s).join(u' ')).terms, QStringList{u"the"_s});
}

void TestFullTextIndex::queryTerms()
{
    QFETCH(QString, text);
    QFETCH(QString, expression);
    QCOMPARE(FullTextQuery::parse(text).matchExpression(), expression);
}

void TestFullTextIndex::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pages");

    // The expected pages are listed in sorted order, by file name and then page, because search()
    // sorts what it finds before comparing.
    QTest::newRow("word on one page") << u"localizer"_s << QStringList{u"ad2_qssh.pdf:2"_s};
    QTest::newRow("word in two documents") << u"Kallvik"_s
                                           << QStringList{u"ad2_qskv.pdf:1"_s, u"ad2_qskv.pdf:2"_s, u"ad2_qssh.pdf:3"_s};
    // "Runway" is also on page 1 of ad2_qssh.pdf, but 27 is not, so that page drops out: a page
    // must hold all the words.
    QTest::newRow("all words on the page") << u"runway 27"_s << QStringList{u"ad2_qskv.pdf:2"_s};
    // Both words are in ad2_qssh.pdf, one on page 2 and the other on page 3. The page is the unit
    // of search, not the document, so nothing is found.
    QTest::newRow("words on different pages") << u"localizer Kallvik"_s << QStringList{};
    QTest::newRow("phrase") << u"\"ILS RWY 19\""_s << QStringList{u"ad2_qssh.pdf:2"_s};
    QTest::newRow("phrase out of order") << u"\"RWY ILS\""_s << QStringList{};
    QTest::newRow("frequency") << u"118.250"_s << QStringList{u"ad2_qssh.pdf:2"_s};
    QTest::newRow("case") << u"ils rwy"_s << QStringList{u"ad2_qssh.pdf:2"_s};
    QTest::newRow("accent in text") << u"cafe"_s << QStringList{u"ad2_qskv.pdf:2"_s};
    QTest::newRow("accent in query") << u"göteborg"_s << QStringList{u"gen.pdf:1"_s};
    QTest::newRow("accent in neither") << u"GOTEBORG"_s << QStringList{u"gen.pdf:1"_s};
    // Words match whole. "Kall" does not find Kallvik, and the star in hostileTextNeverFails_data
    // does not change that.
    QTest::newRow("part of a word is no hit") << u"Kall"_s << QStringList{};
    QTest::newRow("no hit") << u"volmet"_s << QStringList{};
    QTest::newRow("ligature in text") << u"fire station"_s << QStringList{u"gen.pdf:1"_s};
    QTest::newRow("ligature in both") << u"\uFB01re"_s << QStringList{u"gen.pdf:1"_s};
    // An empty pair of quotes leaves no term. The search then has to succeed with no hits, since
    // an error would appear in the list as text and fail the comparison.
    QTest::newRow("nothing to look for") << u"\"\""_s << QStringList{};
}

void TestFullTextIndex::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pages);
    QStringList found = hitsFor(text);
    // The order by rank is left to the ranking tests; sorting keeps this test free of small
    // changes in the scores.
    found.sort();
    QCOMPARE(found, pages);
}

void TestFullTextIndex::hostileTextNeverFails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pages");

    // The quote at the end opens a phrase with nothing in it, which is dropped, and the search
    // runs for ILS alone.
    QTest::newRow("stray quote") << u"ILS\""_s << QStringList{u"ad2_qssh.pdf:2"_s, u"gen.pdf:1"_s};
    // Read as the phrase "body ILS", which no page holds.
    QTest::newRow("column filter") << u"body:ILS"_s << QStringList{};
    // OR is looked for as a word like the other two. No page holds all three, although several
    // hold one of the names.
    QTest::newRow("OR is a word") << u"Kallvik OR Skyrhavn"_s << QStringList{};
    QTest::newRow("NOT is no operator") << u"ILS NOT"_s << QStringList{};
    QTest::newRow("prefix star") << u"Kall*"_s << QStringList{};
    QTest::newRow("brackets") << u"(ILS) {RWY}"_s << QStringList{u"ad2_qssh.pdf:2"_s};
    QTest::newRow("SQL") << u"'); DROP TABLE pages; --"_s << QStringList{};
    // In FTS5 a bare caret would ask for the word at the start of the text. Page 1 of gen.pdf has
    // ILS in the middle and is still found, so the caret has no such effect here.
    QTest::newRow("caret") << u"^ILS"_s << QStringList{u"ad2_qssh.pdf:2"_s, u"gen.pdf:1"_s};
}

void TestFullTextIndex::hostileTextNeverFails()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pages);
    QStringList found = hitsFor(text);
    found.sort();
    QCOMPARE(found, pages);
    // The index is still whole.
    QCOMPARE(hitsFor(u"localizer"_s), QStringList{u"ad2_qssh.pdf:2"_s});
}

void TestFullTextIndex::damagedAndMissingDocumentsAreListed()
{
    const auto index = FullTextIndex::openForSearching(indexPath(), u"key"_s);
    QVERIFY(index);
    // An index is complete when all its documents are dealt with, including those recorded as
    // unreadable or missing.
    QVERIFY(index->isComplete());
    const IndexContents contents = index->contents();
    QCOMPARE(contents.documents, 5); // the file named twice once, the group row not at all
    // Three pages of ad2_qssh.pdf, two of ad2_qskv.pdf and one of gen.pdf. Documents that failed
    // add no pages.
    QCOMPARE(contents.pages, 6);
    QCOMPARE(int(contents.failures.size()), 2);
    // Failures come in the order of the documents, that is by ascending row ID: 4 for the damaged
    // file, then 5 for the missing one.
    QCOMPARE(contents.failures[0].pdfFileName, u"damaged.pdf"_s);
    QCOMPARE(contents.failures[1].pdfFileName, u"missing.pdf"_s);
    QCOMPARE(contents.failures[1].reason, u"not on the disc"_s);
}

void TestFullTextIndex::snippetMarksTheHit()
{
    const auto index = FullTextIndex::openForSearching(indexPath(), u"key"_s);
    QVERIFY(index);
    std::vector<PageHit> hits;
    QVERIFY(index->search(FullTextQuery::parse(u"localizer"_s), ResultLimit, hits, nullptr));
    QCOMPARE(int(hits.size()), 1);
    // The hit in a snippet is enclosed in marker characters, and markSnippet puts the given
    // strings in their place. Brackets make the marks easy to check here.
    const QString marked = markSnippet(hits[0].snippet, u"["_s, u"]"_s);
    QVERIFY2(marked.contains(u"[localizer]"_s), qPrintable(marked));
    QVERIFY2(marked.contains(u"ILS RWY 19"_s), qPrintable(marked));
    // The first row naming a file gives the title.
    const auto results = describeHits(
        hits, setDocuments(std::make_shared<OwnedDocumentRows>(m_rows), [](const QString &) { return QString(); }));
    // Rows 1 and 7 both name ad2_qssh.pdf, and the result must carry the ID and title of row 1.
    QCOMPARE(results[0].id, 1);
    QCOMPARE(results[0].title, u"AD 2 QSSH Skyrhavn"_s);
    // The page is counted from 1 here: the text with "localizer" is the second page of the file.
    QCOMPARE(results[0].page, 2);
}

void TestFullTextIndex::reusedThenRebuiltForAnotherKey()
{
    // A file of its own, because this test rebuilds the index under another key and the shared
    // index must keep "key".
    const QString path = m_dir.filePath(u"cache/reuse.sqlite"_s);
    m_extractions = 0;
    BuildSummary first = buildIndex(path, u"release 1"_s, documents(), m_extract);
    QVERIFY(first.ok && !first.reused);
    QCOMPARE(m_extractions, 4); // the missing file is never read

    m_extractions = 0;
    BuildSummary again = buildIndex(path, u"release 1"_s, documents(), m_extract);
    // With the same key and a complete index the build opens the file, reads no document and
    // reports the earlier work as reused.
    QVERIFY(again.ok && again.reused);
    QCOMPARE(m_extractions, 0);
    QCOMPARE(again.pages, first.pages);
    // The failures come from the index itself, since nothing was read this time. A reused index
    // can still tell which documents are not searchable.
    QCOMPARE(int(again.failures.size()), 2);

    // Another key in the same file: a new release, or a foreign program's index.
    m_extractions = 0;
    BuildSummary rebuilt = buildIndex(path, u"release 2"_s, documents(), m_extract);
    QVERIFY(rebuilt.ok && !rebuilt.reused);
    QCOMPARE(m_extractions, 4);
    // A key that does not match gives no index at all, so a search can never run on the pages of
    // another release.
    QVERIFY(!FullTextIndex::openForSearching(path, u"release 1"_s));
    QVERIFY(FullTextIndex::openForSearching(path, u"release 2"_s));
}

void TestFullTextIndex::damagedIndexFileIsRebuilt_data()
{
    QTest::addColumn<QString>("damage");
    // Each row's tag describes the damage, and the short word in its column selects the branch
    // below and becomes part of the file name, so the rows do not touch one another's files.
    QTest::newRow("not a database") << u"text"_s;
    QTest::newRow("empty file") << u"empty"_s;
    QTest::newRow("pages overwritten") << u"pages"_s;
    QTest::newRow("cut short") << u"truncated"_s;
    QTest::newRow("another program's database") << u"foreign"_s;
}

void TestFullTextIndex::damagedIndexFileIsRebuilt()
{
    QFETCH(QString, damage);
    const QString path = m_dir.filePath(u"cache/damaged-%1.sqlite"_s.arg(damage));
    // The damage is done to an index that was complete, so what follows can only be explained by
    // the damage and not by an unfinished build.
    QVERIFY(buildIndex(path, u"key"_s, documents(), m_extract).ok);
    QFile file(path);
    if (damage == u"text"_s) {
        QVERIFY(testsupport::writeBytes(path, "this is no index\n"));
    } else if (damage == u"empty"_s) {
        QVERIFY(testsupport::writeBytes(path, {}));
    } else if (damage == u"pages"_s) {
        // ReadWrite keeps the content, where WriteOnly would empty the file. The first 4096 bytes
        // with the SQLite header stay intact, so the file still looks like a database at first
        // sight and the fault shows only further in.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(4096));
        file.write(QByteArray(file.size() - 4096, '\xA5'));
        file.close();
    } else if (damage == u"truncated"_s) {
        // The header stays and two thirds of the file go, so the file is shorter than its own
        // header says.
        QVERIFY(file.resize(file.size() / 3));
    } else {
        QFile::remove(path);
        QVERIFY(testsupport::writeBytes(path, {}));
        // An SQLite file with tables of its own, not ours.
        auto other = FullTextIndex::openForBuilding(path + u".tmp"_s, u"x"_s, nullptr);
        QVERIFY(other);
        // The connection is closed before the file is renamed, so that SQLite has finished with it
        // and what it wrote is in the main file.
        other.reset();
        // QFile::rename does not replace an existing file, so the target has to be gone first.
        QFile::remove(path);
        QVERIFY(QFile::rename(path + u".tmp"_s, path));
        // Files that SQLite may have left beside the database under its old name are removed, so
        // that none stays behind in the cache folder.
        QFile::remove(path + u".tmp-wal"_s);
        QFile::remove(path + u".tmp-shm"_s);
    }
    m_extractions = 0;
    const BuildSummary rebuilt = buildIndex(path, u"key"_s, documents(), m_extract);
    QVERIFY2(rebuilt.ok, qPrintable(rebuilt.error));
    QVERIFY(!rebuilt.reused);
    // All four files that exist are read again, which shows that nothing was taken over from the
    // damaged index.
    QCOMPARE(m_extractions, 4);
    const auto index = FullTextIndex::openForSearching(path, u"key"_s);
    QVERIFY(index);
    std::vector<PageHit> hits;
    // Reporting success is not enough: the rebuilt file must also answer a search, with the one
    // page that holds "localizer".
    QVERIFY(index->search(FullTextQuery::parse(u"localizer"_s), 10, hits, nullptr));
    QCOMPARE(int(hits.size()), 1);
}

void TestFullTextIndex::cancelledBuildGoesOnWhereItStopped()
{
    const QString path = m_dir.filePath(u"cache/cancel.sqlite"_s);
    // The build looks at this flag through the pointer passed to it, so the flag has to stay alive
    // until buildIndex returns.
    std::atomic<bool> cancel = false;
    QList<QPair<int, int>> progress;
    m_extractions = 0;
    // The second document is being read when the build is stopped: it is not recorded.
    const TextExtractor stopAfterOne = [&](const QString &file) {
        // The counter is still 1 when the second document arrives, because m_extract adds to it
        // only afterwards. The flag is thus set before that document is read, and its pages come
        // back to a build already told to stop.
        if (m_extractions == 1)
            cancel = true;
        return m_extract(file);
    };
    const BuildSummary stopped = buildIndex(
        path, u"key"_s, documents(), stopAfterOne, [&](int done, int total) { progress.append({done, total}); },
        &cancel);
    // Stopping is not an error: ok stays true, and cancelled tells the two outcomes apart.
    QVERIFY(stopped.ok && stopped.cancelled);
    QCOMPARE(m_extractions, 2);
    // One report is made before the first document and one after it. The second document was read
    // but not recorded, so no {2, 5} follows.
    QCOMPARE(progress, (QList<QPair<int, int>>{{0, 5}, {1, 5}}));
    // An unfinished index can be opened and searched; isComplete() is what tells that pages may be
    // lacking.
    QVERIFY(!FullTextIndex::openForSearching(path, u"key"_s)->isComplete());

    progress.clear();
    cancel = false;
    const BuildSummary resumed = buildIndex(
        path, u"key"_s, documents(), m_extract, [&](int done, int total) { progress.append({done, total}); }, &cancel);
    QVERIFY(resumed.ok && !resumed.cancelled);
    // The counter was not reset: two reads from the stopped build and three now, for the second
    // document again, gen.pdf and damaged.pdf. The missing file adds none.
    QCOMPARE(m_extractions, 5);
    // The count goes on from the document already recorded and does not begin at 0 again.
    QCOMPARE(progress.first(), (QPair<int, int>{1, 5}));
    QCOMPARE(progress.last(), (QPair<int, int>{5, 5}));
    QCOMPARE(resumed.pages, 6);
}

void TestFullTextIndex::indexKeyFollowsReleaseAndCatalogue()
{
    const QString disc = m_dir.filePath(u"keydisc/"_s);
    // A disc needs two things for its key here: the release date in autorun.inf, and the catalogue
    // file in the set's folder, whose size and time are used.
    QVERIFY(testsupport::writeBytes(disc + u"autorun.inf"_s, "[Release]\nDate=19 FEB 2026\n"));
    QVERIFY(testsupport::writeBytes(disc + u"aip/data.mdb"_s, "catalogue"));
    const IndexKey first = IndexKey::forSet(disc, u"aip"_s);
    QCOMPARE(first.release, u"19 FEB 2026"_s);
    // The word "catalogue" has 9 bytes, and the key holds the size of the file.
    QCOMPARE(first.catalogueSize, 9);
    // The same disc and set must always lead to the same file name, or a finished index would
    // never be found again. The next checks show that the set's name is part of it.
    QCOMPARE(IndexKey::forSet(disc, u"aip"_s).path(u"/c"_s), first.path(u"/c"_s));
    QVERIFY(first.path(u"/c"_s).startsWith(u"/c/fulltext/aip-"_s));
    QVERIFY(IndexKey::forSet(disc, u"aic"_s).path(u"/c"_s) != first.path(u"/c"_s));

    QVERIFY(testsupport::writeBytes(disc + u"autorun.inf"_s, "[Release]\nDate=19 MAR 2026\n"));
    QVERIFY(IndexKey::forSet(disc, u"aip"_s).text() != first.text());
    QVERIFY(testsupport::writeBytes(disc + u"autorun.inf"_s, "[Release]\nDate=19 FEB 2026\n"));
    // With the old date put back the key is the old one again, although autorun.inf has been
    // written twice since. What counts is the date inside it.
    QCOMPARE(IndexKey::forSet(disc, u"aip"_s).text(), first.text());
    // The text now has 18 bytes in place of 9, so the key changes although the release date is the
    // same.
    QVERIFY(testsupport::writeBytes(disc + u"aip/data.mdb"_s, "catalogue, changed"));
    QVERIFY(IndexKey::forSet(disc, u"aip"_s).text() != first.text());
    // Same size, another time.
    QVERIFY(testsupport::writeBytes(disc + u"aip/data.mdb"_s, "catalogue"));
    // The time is set three days back explicitly. Writing the file twice in quick succession might
    // give times too close to differ. The file is opened for reading and writing so that its
    // content is kept.
    QFile file(disc + u"aip/data.mdb"_s);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(IndexKey::forSet(disc, u"aip"_s).text() != first.text());
}

void TestFullTextIndex::pageTextStream_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("pages");

    namespace s = PageTextStream;
    // The hash values are chosen for their form: one uses all 64 bits with the highest set, and
    // others are mostly zeros, so a lost digit or a sign would show. The second text has a line
    // break and letters of more than one byte in UTF-8.
    const QByteArray good = s::header() + s::page(0, u"Runway 19"_s, {1, 0xfedcba9876543210})
                            + s::page(1, u"Ünïcode\nlines"_s, {0x10, 0}) + s::end(2);
    QTest::newRow("two pages") << good << true << 2;
    QTest::newRow("no pages") << s::header() + s::end(0) << true << 0;
    QTest::newRow("nothing") << QByteArray() << false << 0;
    // The end line is what proves that the program finished. Pages received whole before it are
    // not accepted without it, as a document cut short would otherwise be indexed as complete.
    QTest::newRow("no end (the program stopped)") << good.left(good.lastIndexOf("end")) << false << 0;
    // The header line takes 19 bytes, so 30 bytes end within the line that announces the first
    // page.
    QTest::newRow("cut inside a page") << good.left(30) << false << 0;
    // The end line repeats the number of pages. One page arrived and two are announced, so the
    // answer is refused.
    QTest::newRow("wrong count") << s::header() + s::page(0, u"a"_s) + s::end(2) << false << 0;
    // Page numbers start at 0 and must follow one another; an answer beginning with page 1 has
    // lost one.
    QTest::newRow("pages out of order") << s::header() + s::page(1, u"a"_s) + s::end(1) << false << 0;
    QTest::newRow("length beyond the data") << s::header() + "page 0 999\nabc\n" + s::end(1) << false << 0;
    QTest::newRow("huge length") << s::header() + "page 0 99999999999\n" << false << 0;
    QTest::newRow("negative length") << s::header() + "page 0 -1\n\n" + s::end(1) << false << 0;
    QTest::newRow("trailing data") << good + "x" << false << 0;
    // The number in the first line is the version of the format. An answer in version 1 is refused
    // as a whole and is not read as far as it goes.
    QTest::newRow("an older helper's answer") << QByteArray("skyrell-pagetext 1\npage 0 1\na\nend 1\n") << false << 0;
    QTest::newRow("a page without hashes") << s::header() + "page 0 1\na\n" + s::end(1) << false << 0;
    // A hash is written with sixteen hexadecimal digits, leading zeros included, so a single 0 is
    // not accepted for it.
    QTest::newRow("a short hash") << s::header() + "page 0 1 0 0000000000000000\na\n" + s::end(1) << false << 0;
}

void TestFullTextIndex::pageTextStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, ok);
    QFETCH(int, pages);
    QString error;
    const auto parsed = PageTextStream::parse(stream, &error);
    QCOMPARE(parsed.has_value(), ok);
    if (ok) {
        QCOMPARE(parsed->size(), pages);
        std::vector<release::PageHashes> hashes;
        // The stream is parsed a second time to ask for the hashes as well. Both the error and the
        // hashes are optional for the caller.
        QVERIFY(PageTextStream::parse(stream, nullptr, &hashes));
        QCOMPARE(hashes.size(), size_t(pages));
        // Only the first row has two pages, so its exact contents can be checked here without
        // another column.
        if (pages == 2) {
            QCOMPARE(parsed->at(1), u"Ünïcode\nlines"_s);
            QCOMPARE(hashes[0], (release::PageHashes{1, 0xfedcba9876543210}));
            QCOMPARE(hashes[1], (release::PageHashes{0x10, 0}));
        }
    } else {
        // Every refusal has to give a reason, because it ends up as the failure recorded for the
        // document.
        QVERIFY(!error.isEmpty());
    }
}

void TestFullTextIndex::extractionProgram()
{
    PageTextExtractor extractor(testsupport::binDir() + u"/skyrell-pagetext"_s);
    const QString pdf = m_dir.filePath(u"disc/aip/pdf/"_s);
    const ExtractedText good = extractor.extract(pdf + u"ad2_qssh.pdf"_s);
    QVERIFY2(good.pages, qPrintable(good.error));
    QCOMPARE(good.pages->size(), 3);
    QVERIFY(good.pages->at(1).contains(u"localizer 110.30"_s));
    // Both ways of reading must give the same text, since most tests here build their index in
    // this process while the background indexer uses the program.
    QCOMPARE(*good.pages, *readInProcess(pdf + u"ad2_qssh.pdf"_s).pages);

    for (const QString &bad : {u"damaged.pdf"_s, u"missing.pdf"_s}) {
        const ExtractedText failed = extractor.extract(pdf + bad);
        QVERIFY(!failed.pages);
        QCOMPARE(failed.error, u"not a readable PDF document"_s);
    }
    // A program that cannot be started is reported like an unreadable document, with no pages and
    // an error text.
    const ExtractedText noProgram = PageTextExtractor(m_dir.filePath(u"no-such-program"_s)).extract(pdf + u"gen.pdf"_s);
    QVERIFY(!noProgram.pages);
    QVERIFY(!noProgram.error.isEmpty());

    // Cancelling lasts: a request made afterwards gives no pages either, even for a file that can
    // be read.
    extractor.cancel();
    QVERIFY(!extractor.extract(pdf + u"gen.pdf"_s).pages);
}

// Each page's hashes tell its text and its drawing apart, whatever else the
// file's bytes hold, and the index keeps them for the release records.
void TestFullTextIndex::pageHashesTellTextAndDrawing()
{
    const QString folder = m_dir.filePath(u"hashes/"_s);
    QVERIFY(QDir().mkpath(folder));
    // Writes two pages, of which only the second can vary. The creator changes the bytes of the
    // file without changing what a page shows, and the black bar changes the drawing without
    // changing the text.
    const auto write = [&](const QString &name, const QString &creator, const QString &secondText, bool runway) {
        QPdfWriter writer(folder + name);
        writer.setResolution(72);
        writer.setCreator(creator);
        QPainter painter(&writer);
        painter.setFont(QFont(u"DejaVu Sans"_s, 11));
        painter.drawText(QRectF(40, 40, 500, 100), u"Runway 19 threshold"_s);
        writer.newPage();
        painter.drawText(QRectF(40, 40, 500, 100), secondText);
        if (runway)
            painter.fillRect(QRectF(100, 300, 300, 20), Qt::black);
        return painter.end();
    };
    // Each of the other three files differs from a.pdf in one thing only: the creator, the bar, or
    // the wording of page 2. A changed hash can therefore be put down to that one thing.
    QVERIFY(write(u"a.pdf"_s, u"first"_s, u"Taxiway B"_s, false));
    QVERIFY(write(u"remade.pdf"_s, u"second producer"_s, u"Taxiway B"_s, false));
    QVERIFY(write(u"drawn.pdf"_s, u"first"_s, u"Taxiway B"_s, true));
    QVERIFY(write(u"text.pdf"_s, u"first"_s, u"Taxiway C"_s, false));
    PageTextExtractor extractor(testsupport::binDir() + u"/skyrell-pagetext"_s);
    const std::vector<ExtractedText> read = extractor.extractMany(
        {folder + u"a.pdf"_s, folder + u"remade.pdf"_s, folder + u"drawn.pdf"_s, folder + u"text.pdf"_s});
    for (const ExtractedText &text : read)
        QVERIFY2(text.pages && text.hashes.size() == 2, qPrintable(text.error));
    // The answers come in the order of the paths given, so the indexes 0 to 3 stand for a, remade,
    // drawn and text.
    const auto &a = read[0].hashes;
    QCOMPARE(read[1].hashes, a);
    // The bar is on page 2, so page 1 keeps both hashes. On page 2 the text hash stays and the
    // drawing hash changes.
    QCOMPARE(read[2].hashes[0], a[0]);
    QCOMPARE(read[2].hashes[1].text, a[1].text);
    QVERIFY(read[2].hashes[1].drawing != a[1].drawing);
    QCOMPARE(read[3].hashes[0], a[0]);
    QVERIFY(read[3].hashes[1].text != a[1].text);

    // Read apart, the text and the drawings give the same hashes as read together, the other half 0.
    for (const auto reading : {PageTextExtractor::Reading::Text, PageTextExtractor::Reading::Drawings}) {
        PageTextExtractor half(testsupport::binDir() + u"/skyrell-pagetext"_s);
        half.setReading(reading);
        const ExtractedText drawn = half.extract(folder + u"drawn.pdf"_s);
        QVERIFY2(drawn.pages && drawn.hashes.size() == 2, qPrintable(drawn.error));
        const bool text = reading == PageTextExtractor::Reading::Text;
        // When only drawings are read, the pages are still counted but their texts are empty: two
        // empty strings for this file, not an empty list.
        QCOMPARE(*drawn.pages, text ? *read[2].pages : QStringList(2, QString()));
        for (size_t p = 0; p < 2; ++p)
            QCOMPARE(drawn.hashes[p], (release::PageHashes{text ? read[2].hashes[p].text : 0,
                                                           text ? 0 : read[2].hashes[p].drawing}));
    }

    const QString path = folder + u"index.sqlite"_s;
    // The document without a path is recorded as a failure and has no pages. It must not appear
    // among the hashes, so a.pdf is the only entry expected below.
    const BuildSummary built = buildIndex(path, u"key"_s, {{u"a.pdf"_s, folder + u"a.pdf"_s}, {u"gone.pdf"_s, QString()}},
                                          extractor.reading());
    QVERIFY2(built.ok, qPrintable(built.error));
    const auto index = FullTextIndex::openForSearching(path, u"key"_s);
    QVERIFY(index);
    QCOMPARE(index->pageHashes(), (QHash<QString, std::vector<release::PageHashes>>{{u"a.pdf"_s, a}}));
}

void TestFullTextIndex::extractionProgramSurvivesBrokenFiles()
{
    REQUIRE_SHARED();
    PageTextExtractor extractor(testsupport::binDir() + u"/skyrell-pagetext"_s);
    int read = 0;
    int failed = 0;
    QDirIterator it(testsupport::corpus(u"pdf/broken"_s), {u"*.pdf"_s}, QDir::Files);
    while (it.hasNext()) {
        const ExtractedText text = extractor.extract(it.next());
        text.pages ? ++read : ++failed;
        // Either outcome is fine for a broken file, but one without pages must say why. One
        // extractor serves all the files, so a file that brings the program down must not spoil
        // the next.
        QVERIFY2(text.pages || !text.error.isEmpty(), qPrintable(it.filePath()));
    }
    // If nothing were refused, the folder would not contain the kind of file this test is meant
    // for.
    QVERIFY(failed > 0);
    qInfo("broken files: %d read, %d refused", read, failed);
}

void TestFullTextIndex::wordsBrokenOverALineAreFoundBothWays()
{
    const QString folder = m_dir.filePath(u"hyphen/"_s);
    QVERIFY(QDir().mkpath(folder));
    // The line breaks fall inside two words: "de-" and "icing" may be written with a hyphen or
    // without, while "pro-" and "vided" belong together.
    writeLinkedPdf(folder + u"ad2_qsab.pdf"_s, {{u"Apply de-"_s, u"icing fluid when pro-"_s, u"vided by the operator."_s}}, {});
    PageTextExtractor extractor(testsupport::binDir() + u"/skyrell-pagetext"_s);
    const ExtractedText text = extractor.extract(folder + u"ad2_qsab.pdf"_s);
    QVERIFY2(text.pages, qPrintable(text.error));
    // The hyphen as the reader sees it (the engine gives U+FFFE), then the broken words joined.
    QCOMPARE(text.pages->value(0), u"Apply de-icing fluid when pro-vided by the operator.\n\ndeicing provided"_s);

    const std::vector<CatalogueRow> rows{row(1, u"AD 2 QSAB"_s, u"ad2_qsab.pdf"_s)};
    const QString path = m_dir.filePath(u"cache/hyphen.sqlite"_s);
    const auto documents = setDocuments(std::make_shared<OwnedDocumentRows>(rows), [&](const QString &name) {
        return folder + name;
    });
    QVERIFY(buildIndex(path, u"key"_s, documents, extractor.asFunction()).ok);
    const auto index = FullTextIndex::openForSearching(path, u"key"_s);
    QVERIFY(index);
    // "de-icing" and the phrase match the text as printed, while "deicing" and "provided" match
    // the joined words added at the end of the page. Each of the four has to find the one page.
    for (const QString &words : {u"de-icing"_s, u"deicing"_s, u"\"de icing fluid\""_s, u"provided"_s}) {
        std::vector<PageHit> hits;
        QString error;
        QVERIFY2(index->search(FullTextQuery::parse(words), ResultLimit, hits, &error), qPrintable(error));
        QVERIFY2(hits.size() == 1, qPrintable(words));
        QVERIFY(!hits.front().snippet.contains(QChar(0xfffe)));
    }
}

void TestFullTextIndex::backgroundBuild()
{
    const QString path = m_dir.filePath(u"cache/background.sqlite"_s);
    FullTextIndexer indexer(testsupport::binDir() + u"/skyrell-pagetext"_s);
    // The spies are connected before start(), since the build reports from the beginning and an
    // early signal would be missed.
    QSignalSpy progress(&indexer, &FullTextIndexer::progress);
    QSignalSpy finished(&indexer, &FullTextIndexer::finished);
    indexer.start(path, u"key"_s, documents());
    QVERIFY(indexer.isRunning());
    // The wait runs the event loop, through which the signals of the build arrive. Thirty seconds
    // are a limit for slow machines, not an expected time.
    QVERIFY(finished.wait(30'000));
    QVERIFY(!indexer.isRunning());
    const auto summary = finished.first().first().value<BuildSummary>();
    QVERIFY(summary.ok && !summary.cancelled);
    QCOMPARE(summary.pages, 6);
    QCOMPARE(int(summary.failures.size()), 2);
    // The first report comes before any document is dealt with, and the last one counts all five,
    // including the damaged and the missing one.
    QCOMPARE(progress.first(), (QVariantList{0, 5}));
    QCOMPARE(progress.last(), (QVariantList{5, 5}));
}

void TestFullTextIndex::backgroundBuildCancelled()
{
    // Many documents, so the build is surely running when it is stopped.
    const QString pdf = m_dir.filePath(u"disc/aip/pdf/"_s);
    std::vector<IndexDocument> many;
    // The same PDF is listed under 200 different names. Documents are told apart by name, so each
    // of them is read and recorded separately.
    for (int i = 0; i < 200; ++i)
        many.push_back({u"copy%1.pdf"_s.arg(i), pdf + u"ad2_qssh.pdf"_s});
    const QString path = m_dir.filePath(u"cache/cancelled.sqlite"_s);
    auto indexer = std::make_unique<FullTextIndexer>(testsupport::binDir() + u"/skyrell-pagetext"_s);
    QSignalSpy finished(indexer.get(), &FullTextIndexer::finished);
    indexer->start(path, u"key"_s, many);
    // The index file appears when the build has begun its work. Cancelling earlier might stop it
    // before it reached the documents at all.
    QTRY_VERIFY(QFileInfo::exists(path));
    QElapsedTimer timer;
    timer.start();
    indexer->cancel();
    QVERIFY(finished.wait(10'000));
    // The build must stop soon after cancel() and not go on through the remaining documents.
    QVERIFY(timer.elapsed() < 5'000);
    const auto summary = finished.first().first().value<BuildSummary>();
    QVERIFY(summary.cancelled);
    QVERIFY(summary.documents < 200);
    QVERIFY(summary.failures.empty()); // the document being read is not taken for a damaged one

    // Stopping by destruction while running neither hangs nor crashes.
    indexer->start(path, u"key"_s, many);
    timer.restart();
    // The destructor has to end a running build by itself, without cancel() having been called,
    // and within the same five seconds.
    indexer.reset();
    QVERIFY(timer.elapsed() < 5'000);
}

void TestFullTextIndex::resultModel()
{
    FullTextResultModel model;
    // The tester watches the model from here on and fails the test if a change to the rows breaks
    // the rules for item models.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The snippet holds a tag and an entity outside the hit and another tag inside it, because
    // both parts have to be escaped. The "&amp;" of the text becomes "&amp;amp;", so the reader
    // sees it just as it stands in the document.
    const QString snippet = u"a <b>&amp; "_s + SnippetOpen + u"ILS<i>"_s + SnippetClose + u" end"_s;
    model.setResults({{7, u"AD 2 <QSSH>"_s, u"a.pdf"_s, 3, snippet}, {8, u"B"_s, u"b.pdf"_s, 1, u"x"_s}});
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex first = model.index(0);
    // Text that looks like markup stays text; only the hit is bold.
    QCOMPARE(first.data(FullTextResultModel::SnippetHtmlRole).toString(),
             u"a &lt;b&gt;&amp;amp; <b>ILS&lt;i&gt;</b> end"_s);
    // The plain text role drops the markers and escapes nothing, as it is not read as HTML. It
    // joins title, page and snippet into one line.
    QCOMPARE(first.data(Qt::DisplayRole).toString(), u"AD 2 <QSSH>, page 3: a <b>&amp; ILS<i> end"_s);
    QCOMPARE(first.data(FullTextResultModel::IdRole).toInt(), 7);
    QCOMPARE(model.result(model.index(1))->pdfFileName, u"b.pdf"_s);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

// The pages shown are the best ones; the count says how many hold the words in all.
void TestFullTextIndex::totalCountsEveryPage()
{
    const auto index = FullTextIndex::openForSearching(indexPath(), u"key"_s);
    QVERIFY(index);
    std::vector<PageHit> all;
    // It starts at -1, which no search can give, so the check below fails if the total is never
    // written.
    int total = -1;
    QVERIFY(index->search(FullTextQuery::parse(u"Kallvik"_s), ResultLimit, all, nullptr, &total));
    QCOMPARE(all.size(), size_t(3));
    QCOMPARE(total, 3);
    std::vector<PageHit> best;
    // A limit of 2 leaves out one of the three pages but must not lower the total. The two pages
    // returned have to be the first two of the full list, in the same order.
    QVERIFY(index->search(FullTextQuery::parse(u"Kallvik"_s), 2, best, nullptr, &total));
    QCOMPARE(total, 3);
    QCOMPARE(best.size(), size_t(2));
    for (size_t i = 0; i < best.size(); ++i) {
        QCOMPARE(best[i].pdfFileName, all[i].pdfFileName);
        QCOMPARE(best[i].page, all[i].page);
        QVERIFY(best[i].snippet.contains(SnippetOpen));
    }
    QVERIFY(index->search(FullTextQuery::parse(u"volmet"_s), 2, best, nullptr, &total));
    // The variable still held 3 from the search before, so a search without hits has to set it to
    // 0 and not leave it alone.
    QCOMPARE(total, 0);
}

// A connection opened ahead of the first search is never one to an index that
// was not there yet, or that has since been made anew.
void TestFullTextIndex::preparedSearcherFindsWhatIsThere()
{
    const QString path = m_dir.filePath(u"cache/prepared.sqlite"_s);
    FullTextSearcher searcher;
    QSignalSpy finished(&searcher, &FullTextSearcher::finished);
    const auto search = [&](const QString &text) {
        finished.clear();
        // Only the number of results matters here, so the function that describes the hits returns
        // as many empty ones.
        searcher.start(path, u"key"_s, FullTextQuery::parse(text), ResultLimit,
                       [](const std::vector<PageHit> &hits) { return std::vector<FullTextResult>(hits.size()); });
        return finished.wait(10'000) ? finished.first().first().value<SearchOutcome>() : SearchOutcome{};
    };
    // Before there is an index, then once it is built.
    searcher.prepare(path, u"key"_s);
    // The wait gives the preparation time to run while there is no index file yet. What it found
    // then must not be used for the search after the build.
    QTest::qWait(100);
    QVERIFY(buildIndex(path, u"key"_s, documents(), m_extract).ok);
    SearchOutcome found = search(u"Kallvik"_s);
    QCOMPARE(found.status, SearchOutcome::Status::Found);
    QCOMPARE(found.total, 3);

    // Prepared, then made anew from fewer documents.
    searcher.prepare(path, u"key"_s);
    QTest::qWait(100);
    // The file is removed while the searcher may hold a connection to it. On systems that keep a
    // deleted file for those who have it open, such a connection would still find the old three
    // pages.
    QVERIFY(FullTextIndex::remove(path));
    const std::vector<IndexDocument> fewer = documentsWithout(u"ad2_qskv.pdf"_s);
    QVERIFY(buildIndex(path, u"key"_s, fewer, m_extract).ok);
    found = search(u"Kallvik"_s);
    QCOMPARE(found.status, SearchOutcome::Status::Found);
    // Without ad2_qskv.pdf the word is left on page 3 of ad2_qssh.pdf alone. A total of 3 would
    // mean that the old index was searched.
    QCOMPARE(found.total, 1);
}

// Connections kept between searches (the all-sets search keeps one a set):
// the same one for the same index and key, none for another key, a new one
// for a file made anew, and no more idle than asked for.
void TestFullTextIndex::connectionsAreKeptPerIndex()
{
    const QString a = m_dir.filePath(u"cache/kept-a.sqlite"_s);
    const QString b = m_dir.filePath(u"cache/kept-b.sqlite"_s);
    QVERIFY(buildIndex(a, u"key"_s, documents(), m_extract).ok);
    QVERIFY(buildIndex(b, u"key"_s, documents(), m_extract).ok);
    // At most one connection may stay idle, which makes it easy to see below that another one is
    // closed.
    IndexConnections connections(1);
    IndexConnections::Open open = connections.take(a, u"key"_s);
    QVERIFY(open.index);
    // The pointer is kept only to compare it later. It shows that take() hands out the very
    // connection that was given back, not a new one to the same file.
    const FullTextIndex *first = open.index.get();
    connections.giveBack(std::move(open), a, u"key"_s);
    open = connections.take(a, u"key"_s);
    QCOMPARE(open.index.get(), first);
    connections.giveBack(std::move(open), a, u"key"_s);
    QVERIFY(!connections.take(a, u"other"_s).index);

    // Two connections are given back one after the other and the limit is one, so the earlier one,
    // to a, has to go.
    connections.giveBack(connections.take(a, u"key"_s), a, u"key"_s);
    connections.giveBack(connections.take(b, u"key"_s), b, u"key"_s);
    QCOMPARE(connections.idleCount(), 1);

    // b, kept idle, is made anew from fewer documents.
    QVERIFY(FullTextIndex::remove(b));
    const std::vector<IndexDocument> fewer = documentsWithout(u"ad2_qskv.pdf"_s);
    QVERIFY(buildIndex(b, u"key"_s, fewer, m_extract).ok);
    // Path and key are the same as those of the connection kept idle, so only a look at the file
    // itself can tell that it has been replaced.
    open = connections.take(b, u"key"_s);
    QVERIFY(open.index);
    std::vector<PageHit> hits;
    int total = 0;
    QVERIFY(open.index->search(FullTextQuery::parse(u"Kallvik"_s), ResultLimit, hits, nullptr, &total));
    QCOMPARE(total, 1);
}

// Two viewers on one disc build the same index at once: the second waits for
// the first and adopts its work; neither reports an error.
void TestFullTextIndex::twoBuildersOfOneIndex()
{
    const QString path = m_dir.filePath(u"cache/shared.sqlite"_s);
    // The pause of 30 ms for each file makes the two builds overlap. It reads through
    // readInProcess and not through m_extract, whose counter is not made for two threads.
    const TextExtractor slow = [](const QString &file) {
        QThread::msleep(30);
        return readInProcess(file);
    };
    const std::vector<IndexDocument> docs = documents();
    BuildSummary first;
    BuildSummary second;
    // Each thread writes its own summary, and first is looked at only after wait(), when the other
    // thread has ended.
    QThread *other = QThread::create([&] { first = buildIndex(path, u"key"_s, docs, slow); });
    other->start();
    second = buildIndex(path, u"key"_s, docs, slow);
    other->wait();
    delete other;
    QVERIFY2(first.ok, qPrintable(first.error));
    QVERIFY2(second.ok, qPrintable(second.error));
    // Whichever build comes second must find the finished work and take it over. Which one that is
    // depends on the threads, so either is accepted.
    QVERIFY(first.reused || second.reused);
    QCOMPARE(second.documents, int(docs.size()));
    QCOMPARE(FullTextIndex::openForSearching(path, u"key"_s)->contents().pages, 6);
    // The lock file beside the index has to be gone when both are done, or the next build might
    // wait for a builder that no longer exists.
    QVERIFY(!QFileInfo::exists(path + u".lock"_s));
}

// Choosing another set stops the build without waiting for it, wherever it is.
void TestFullTextIndex::stoppingNeverWaits()
{
    // The gate and the flag are used by reference in the build's thread. They are declared before
    // the indexer so that they outlive it, also when a check ends the test early.
    QSemaphore gate;
    std::atomic<bool> told = false;
    auto indexer = std::make_unique<FullTextIndexer>(testsupport::binDir() + u"/skyrell-pagetext"_s);
    QSignalSpy finished(indexer.get(), &FullTextIndexer::finished);
    // Here start() is given a function in place of a list, and the build calls it on its own
    // thread to learn its documents. The function waits at the gate, so the first build is held up
    // before it has anything to do. The time limit keeps a failed test from hanging for ever.
    indexer->start(m_dir.filePath(u"cache/stopped.sqlite"_s), u"key"_s, [&](const std::atomic<bool> &) {
        gate.tryAcquire(1, 20'000);
        told = true;
        return std::make_shared<IndexDocumentList>();
    });
    indexer->stop();
    QVERIFY(!indexer->isRunning());
    QVERIFY(!told); // stop() returned while the build was still telling its documents
    // A new build of the same index waits on its own thread, not here.
    indexer->start(m_dir.filePath(u"cache/stopped.sqlite"_s), u"key"_s, documents());
    // start() has returned although the older build still stands at the gate and works on the same
    // index file.
    QVERIFY(!told);
    // Now the older build can go on and end, which lets the new one have the file.
    gate.release();
    QVERIFY(finished.wait(20'000));
    QCOMPARE(finished.size(), 1); // only the newer build reports
    QVERIFY(finished.first().first().value<BuildSummary>().ok);
    indexer.reset();
}

void TestFullTextIndex::tellingDocumentsStops()
{
    // There are far more rows than the test lets through, so a function that looked at the flag
    // only at the end would be found out by the count.
    std::vector<CatalogueRow> rows;
    for (int i = 0; i < 10'000; ++i)
        rows.push_back(row(i + 1, u"Doc"_s, u"doc%1.pdf"_s.arg(i)));
    std::atomic<bool> stop = false;
    int resolved = 0;
    // The function that finds the file raises the flag at its 100th call, as if the user had
    // chosen another set in the middle of the work.
    const SetDocuments told = setDocuments(std::make_shared<OwnedDocumentRows>(rows), [&](const QString &) {
        if (++resolved == 100)
            stop = true;
        return QString();
    }, &stop);
    // A list that was stopped is empty and not cut short. A partial one could be taken for the
    // whole set.
    QCOMPARE(told.count(), 0);
    // The flag need not be seen at once, but within the next hundred rows.
    QVERIFY(resolved < 200);
}

void TestFullTextIndex::documentsAreToldOncePerFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firstRow");
    // The second column is the position in the list of rows, counted from 0, and not the ID. a.pdf
    // is named at position 1 with ID 2 and at position 6 with ID 1; the lower ID wins, so 6 is
    // expected.
    QTest::newRow("named twice: the lower ID") << u"a.pdf"_s << 6;
    QTest::newRow("letter case counts") << u"B.pdf"_s << 2;
    QTest::newRow("letter case counts, lower") << u"b.pdf"_s << 4;
    QTest::newRow("in a subfolder") << u"sub\\e.pdf"_s << 0;
    // A file that is not on the disc still has its row, because the list contains it with an empty
    // path.
    QTest::newRow("not on the disc") << u"c.pdf"_s << 5;
    QTest::newRow("named in another case only") << u"A.PDF"_s << -1;
    QTest::newRow("named by no row") << u"x.pdf"_s << -1;
    QTest::newRow("empty") << QString() << -1;
}

// Each file once, in ascending ID of the row first naming it, wherever the file lies.
void TestFullTextIndex::documentsAreToldOncePerFile()
{
    QFETCH(QString, name);
    QFETCH(int, firstRow);
    const QString folder = u"/disc/aip/pdf/"_s;
    // The rows are deliberately out of ID order, so that the order of the result can only come
    // from sorting. The last two name no file, one by having none and one by an empty name.
    const std::vector<CatalogueRow> rows{row(5, u"E"_s, u"sub\\e.pdf"_s), row(2, u"A again"_s, u"a.pdf"_s),
                                         row(3, u"B"_s, u"B.pdf"_s),        row(7, u"D"_s, u"d.pdf"_s),
                                         row(4, u"b"_s, u"b.pdf"_s),        row(6, u"C"_s, u"c.pdf"_s),
                                         row(1, u"A"_s, u"a.pdf"_s),        row(8, u"none"_s, std::nullopt),
                                         row(9, u"empty"_s, u""_s)};
    // Stands for the disc. The name d.pdf leads to a file spelled D.PDF, so the path may differ
    // from the catalogue's spelling, and c.pdf is absent.
    const QHash<QString, QString> files{{u"a.pdf"_s, folder + u"a.pdf"_s},
                                        {u"B.pdf"_s, folder + u"B.pdf"_s},
                                        {u"b.pdf"_s, folder + u"b.pdf"_s},
                                        {u"sub\\e.pdf"_s, folder + u"sub/e.pdf"_s},
                                        {u"d.pdf"_s, u"/disc/aip/pdf/D.PDF"_s}};
    const SetDocuments documents = setDocuments(std::make_shared<OwnedDocumentRows>(rows),
                                                [&](const QString &file) { return files.value(file); });
    const std::vector<IndexDocument> told = documents.toVector();
    QStringList listed;
    for (const IndexDocument &document : told)
        listed.append(document.pdfFileName + u" "_s + document.path);
    // Nine rows give six files, in the order of the IDs 1, 3, 4, 5, 6 and 7. The catalogue's own
    // name is kept, backslash included, beside the path where the file lies.
    QCOMPARE(listed, QStringList({u"a.pdf /disc/aip/pdf/a.pdf"_s, u"B.pdf /disc/aip/pdf/B.pdf"_s,
                                  u"b.pdf /disc/aip/pdf/b.pdf"_s, u"sub\\e.pdf /disc/aip/pdf/sub/e.pdf"_s,
                                  u"c.pdf "_s, u"d.pdf /disc/aip/pdf/D.PDF"_s}));
    QCOMPARE(documents.firstRow(name), firstRow);
}

void TestFullTextIndex::requestsAndAnswers_data()
{
    QTest::addColumn<QByteArray>("buffer");
    // The size is the number of bytes the first answer takes up. 0 means that more bytes are
    // needed, and -1 that no further bytes can make an answer of it.
    QTest::addColumn<int>("size");

    namespace s = PageTextStream;
    const QByteArray good = s::header() + s::page(0, u"Runway 19"_s) + s::page(1, u"two\nlines"_s) + s::end(2);
    QTest::newRow("whole") << good << int(good.size());
    // Only the first answer is measured, so the reader can cut it off and keep the rest for the
    // next document.
    QTest::newRow("followed by the next") << good + s::header() << int(good.size());
    // The notice for an unreadable document is an answer by itself, and what follows it belongs to
    // the next request.
    QTest::newRow("unreadable") << QByteArray(s::Unreadable) + good << int(qstrlen(s::Unreadable));
    QTest::newRow("nothing yet") << QByteArray() << 0;
    // The beginning of a valid first line is not an error yet, since a pipe may deliver it in
    // pieces.
    QTest::newRow("header in part") << QByteArray("skyrell-page") << 0;
    QTest::newRow("unreadable in part") << QByteArray("unread") << 0;
    // A page's text may hold what looks like an end line.
    const QByteArray tricky = s::header() + s::page(0, u"x\nend 0\n"_s) + s::end(1);
    QTest::newRow("end line inside a page") << tricky << int(tricky.size());
    // The cuts at 20, 30 and 40 bytes fall within the first page line, and the last one lacks only
    // the final line break. All of them have to wait for more.
    for (const int cut : {20, 30, 40, int(good.size()) - 1})
        QTest::newRow(qPrintable(u"cut at %1"_s.arg(cut))) << good.left(cut) << 0;
    QTest::newRow("something else") << QByteArray("garbage\n") << -1;
    QTest::newRow("bad page line") << s::header() + "page zero 3\nabc\n" << -1;
    QTest::newRow("huge page") << s::header() + "page 0 99999999999\n" << -1;
    // A hundred characters without a line break are more than a line of this format can have.
    // Answering 0 here would have the reader collect such data for ever.
    QTest::newRow("endless line") << s::header() + QByteArray(100, 'p') << -1;
}

// The program's answers are told apart as they arrive, whatever the pieces.
void TestFullTextIndex::requestsAndAnswers()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, size);
    QCOMPARE(int(PageTextStream::answerSize(buffer)), size);

    // A request is one line, so a line break in a path has to be written in another way, and so
    // does the backslash used for it. The last path is a backslash followed by the letter n, which
    // must not come back as a line break.
    for (const QString &path : {u"/disc/aip/pdf/a.pdf"_s, u"/odd\\name\nwith line.pdf"_s, u"/\\n"_s}) {
        QByteArray line = PageTextStream::request(path);
        QCOMPARE(line.count('\n'), 1);
        QVERIFY(line.endsWith('\n'));
        line.chop(1);
        QCOMPARE(PageTextStream::parseRequest(line), std::optional<QString>(path));
    }
    // A backslash at the end, an unknown letter after it and an empty line are all refused, so a
    // damaged request never turns into some other path.
    QCOMPARE(PageTextStream::parseRequest("a\\"), std::nullopt);
    QCOMPARE(PageTextStream::parseRequest("a\\t"), std::nullopt);
    QCOMPARE(PageTextStream::parseRequest(""), std::nullopt);
}

// The real program answers requests in turn; an unreadable document is told, not fatal.
void TestFullTextIndex::oneProgramReadsManyDocuments()
{
    const QString pdf = m_dir.filePath(u"disc/aip/pdf/"_s);
    // A line break in the file name checks the escaping of requests with the real program and a
    // real file.
    const QString odd = m_dir.filePath(u"odd\nname.pdf"_s);
    QVERIFY(QFile::copy(pdf + u"gen.pdf"_s, odd));
    PageTextExtractor extractor(testsupport::binDir() + u"/skyrell-pagetext"_s);
    const std::vector<ExtractedText> texts = extractor.extractMany(
        {pdf + u"ad2_qssh.pdf"_s, pdf + u"damaged.pdf"_s, odd, pdf + u"missing.pdf"_s, pdf + u"ad2_qskv.pdf"_s});
    QCOMPARE(texts.size(), size_t(5));
    // Good and bad documents are mixed, and each answer has to stand at the place of its request.
    // A shift by one after a failure would show here.
    QCOMPARE(*texts[0].pages, *readInProcess(pdf + u"ad2_qssh.pdf"_s).pages);
    QCOMPARE(texts[1].error, u"not a readable PDF document"_s);
    QCOMPARE(*texts[2].pages, *readInProcess(odd).pages);
    QCOMPARE(texts[3].error, u"not a readable PDF document"_s);
    QCOMPARE(*texts[4].pages, *readInProcess(pdf + u"ad2_qskv.pdf"_s).pages);
}

// A document that crashes the reading program, or stalls it, is recorded as
// unreadable; the documents after it are read by a new program.
void TestFullTextIndex::aCrashingOrHangingDocumentCostsOnlyItself()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(u"started"_s);
    // A shell script takes the place of the helper program. It notes each start in the log, kills
    // itself for a path with "crash", and sleeps for a minute for one with "hang". The exec puts
    // the sleep in place of the shell, so that ending the process ends the sleep too.
    QFile program(dir.filePath(u"pagetext"_s));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // One page a document, its path for text; the environment is empty, so programs go by full path.
    program.write("#!/bin/sh\n"
                  "echo $$ >> '" + QFile::encodeName(log) + "'\n"
                  "while IFS= read -r path; do\n"
                  "  case \"$path\" in\n"
                  "    *crash*) kill -SEGV $$ ;;\n"
                  "    *hang*) exec /bin/sleep 60 ;;\n"
                  "    *) printf 'skyrell-pagetext 2\\npage 0 %d 0000000000000000 0000000000000000\\n%s\\nend 1\\n' ${#path} \"$path\" ;;\n"
                  "  esac\n"
                  "done\n");
    // The script has to be written out and closed before it is run, as a file still open for
    // writing cannot be started on Linux.
    program.close();
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The usual limits are taken over and only the idle time is shortened, so the hanging document
    // costs half a second and not the normal waiting time.
    HelperLimits limits = HelperPrograms::limits(HelperProgram::PageText);
    limits.idleMilliseconds = 500;
    PageTextExtractor extractor(program.fileName(), limits);

    const QStringList paths{u"/a.pdf"_s, u"/crash.pdf"_s, u"/b.pdf"_s, u"/hang.pdf"_s, u"/c.pdf"_s, u"/d.pdf"_s};
    const std::vector<ExtractedText> texts = extractor.extractMany(paths);
    QStringList told;
    for (const ExtractedText &text : texts)
        told.append(text.pages ? text.pages->join(u'|') : text.error);
    QCOMPARE(told, (QStringList{u"/a.pdf"_s, u"the helper program stopped abnormally"_s, u"/b.pdf"_s,
                                u"the helper program made no progress"_s, u"/c.pdf"_s, u"/d.pdf"_s}));
    // One program for each run of good documents, not one a document.
    QFile started(log);
    QVERIFY(started.open(QIODevice::ReadOnly));
    // The first program reads /a.pdf and dies at the crash, the second reads /b.pdf and is stopped
    // at the hang, and the third reads /c.pdf and /d.pdf. Each start wrote one line into the log.
    QCOMPARE(started.readAll().count('\n'), 3);

    // A build with readers side by side records the rest, in the documents' order.
    std::vector<IndexDocument> documents;
    for (const QString &path : paths)
        documents.push_back({path.mid(1), path});
    // A document that is not on the disc is put between the crash and /b.pdf. It is never sent to
    // the program, so its place in the order has to be kept in another way.
    documents.insert(documents.begin() + 2, {u"absent.pdf"_s, QString()});
    const QString path = dir.filePath(u"index.sqlite"_s);
    const BuildSummary built = buildIndex(path, u"key"_s, documents, DocumentReading{
        [&](const QStringList &batch) { return extractor.extractMany(batch); }, 2, 2});
    QVERIFY2(built.ok, qPrintable(built.error));
    // The four good documents have one page each; the crashed, the hanging and the absent one have
    // none.
    QCOMPARE(built.pages, 4);
    QStringList failed;
    for (const IndexFailure &failure : built.failures)
        failed.append(failure.pdfFileName);
    // The hanging document takes longest to fail, and the absent one needs no reading at all. The
    // list follows the documents and not the time at which each result came in.
    QCOMPARE(failed, (QStringList{u"crash.pdf"_s, u"absent.pdf"_s, u"hang.pdf"_s}));
    const auto index = FullTextIndex::openForSearching(path, u"key"_s);
    QVERIFY(index);
    QCOMPARE(index->recordedDocuments(), (QStringList{u"a.pdf"_s, u"crash.pdf"_s, u"absent.pdf"_s, u"b.pdf"_s,
                                                      u"hang.pdf"_s, u"c.pdf"_s, u"d.pdf"_s}));
    std::vector<PageHit> hits;
    QVERIFY(index->search(FullTextQuery::parse(u"pdf"_s), ResultLimit, hits, nullptr));
    // The text of each page is the path of its document, so the word "pdf" is on all four pages.
    QCOMPARE(hits.size(), size_t(4));
}

namespace {

// Pages of words drawn from a small vocabulary, "the" on every one, "runway"
// on some; what a page holds beyond that is given by `extra`.
QString syntheticPage(QRandomGenerator &random, int words, const QString &extra)
{
    // "runway" and "volmet" are not in this list, so a page has them only through what the caller
    // adds. "the" is one of the ten words and is also put in front, so even the shortest page has
    // it.
    static const QStringList vocabulary{u"the"_s, u"tower"_s, u"apron"_s, u"taxiway"_s, u"holding"_s, u"mast"_s,
                                        u"lights"_s, u"night"_s, u"approach"_s, u"fuel"_s};
    QStringList text;
    for (int w = 0; w < words; ++w)
        text.append(vocabulary[random.bounded(int(vocabulary.size()))]);
    return u"the "_s + text.join(u' ') + u' ' + extra;
}

// The pages' rowids best first by SQLite's own bm25 over every match.
QList<qint64> bm25Order(const QString &path, const QString &match)
{
    QList<qint64> order;
    sqlite3 *db = nullptr;
    // A connection of its own, without the ranking under test, reads the same file. If it cannot
    // be opened the list stays empty, and the comparison of the totals fails.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        // Pages of equal score are put in the order of their rowids. The index has to break ties
        // in the same way, or the lists would differ without any error in the scores.
        sqlite3_prepare_v2(db, "SELECT rowid FROM pages WHERE pages MATCH ?1 ORDER BY rank, rowid", -1, &s, nullptr);
        const QByteArray utf8 = match.toUtf8();
        sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            order.append(sqlite3_column_int64(s, 0));
        // The statement is finalized before the connection is closed, because sqlite3_close
        // refuses while a statement is still there.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return order;
}

// "file:page" (0-based page) of a rowid, as the synthetic documents lay them out.
QString pageOfRowid(qint64 rowid, int pagesPerDocument)
{
    // Rowids start at 1 and follow the order in which pages were added, and all documents must
    // have the same number of pages. With ten pages each, rowid 2174 gives 2173 / 10 = 217 and the
    // remainder 3, so "doc217.pdf:3".
    return u"doc%1.pdf:%2"_s.arg((rowid - 1) / pagesPerDocument).arg((rowid - 1) % pagesPerDocument);
}

// Gives the hits in their order with the page counted from 0, to match pageOfRowid. hitsFor counts
// pages from 1, so the two must not be compared.
QStringList shown(const std::vector<PageHit> &hits)
{
    QStringList pages;
    for (const PageHit &hit : hits)
        pages.append(u"%1:%2"_s.arg(hit.pdfFileName).arg(hit.page));
    return pages;
}

} // namespace

void TestFullTextIndex::rankingIsBm25WhereTheMatchIsSmall()
{
    const QString path = m_dir.filePath(u"cache/small-ranking.sqlite"_s);
    {
        auto index = FullTextIndex::openForBuilding(path, u"key"_s, nullptr);
        QVERIFY(index);
        // The seed is fixed, so each run makes the same pages and a failure can be repeated.
        QRandomGenerator random(11);
        for (int d = 0; d < 30; ++d) {
            QStringList pages;
            // Page lengths vary from 20 to 219 words and about one page in three gets one to four
            // times "runway". Both the length of a page and the number of hits count in bm25, so
            // both have to vary.
            for (int p = 0; p < 5; ++p)
                pages.append(syntheticPage(random, 20 + random.bounded(200),
                                           random.bounded(3) == 0 ? QStringList(1 + random.bounded(4), u"runway"_s).join(u' ')
                                                                  : QString()));
            QVERIFY(index->addDocument(u"doc%1.pdf"_s.arg(d), pages, nullptr));
        }
        QVERIFY(index->markComplete(nullptr));
    }
    const auto index = FullTextIndex::openForSearching(path, u"key"_s);
    const auto compareWithBm25 = [&](int pagesPerDocument) {
        // The four queries cover a word on every page, one on some pages, several words together
        // and a phrase.
        for (const QString &text : {u"the"_s, u"runway"_s, u"the runway night"_s, u"\"holding mast\""_s}) {
            const FullTextQuery query = FullTextQuery::parse(text);
            std::vector<PageHit> hits;
            int total = 0;
            QVERIFY(index->search(query, 40, hits, nullptr, &total));
            const QList<qint64> expected = bm25Order(path, query.matchExpression());
            // The total is compared with all matches that SQLite finds, while the order is
            // compared for the first 40 alone.
            QCOMPARE(total, int(expected.size()));
            QStringList best;
            for (const qint64 rowid : expected.mid(0, 40))
                best.append(pageOfRowid(rowid, pagesPerDocument));
            QCOMPARE(shown(hits), best);
        }
    };
    compareWithBm25(5);

    // Pages added while the connection searches are weighed by their own
    // lengths, a very long one (over 16,384 words) and a short one among them.
    {
        // The index is opened for building again under the same key, which keeps its 150 pages and
        // adds to them. The searching connection stays open meanwhile.
        auto builder = FullTextIndex::openForBuilding(path, u"key"_s, nullptr);
        QVERIFY(builder);
        QRandomGenerator random(12);
        const QString manyRunways = QStringList(60, u"runway"_s).join(u' ');
        // The new document also has five pages, so pageOfRowid still holds: the rowids 151 to 155
        // belong to doc30.pdf.
        QVERIFY(builder->addDocument(u"doc30.pdf"_s,
                                     {syntheticPage(random, 17'000, manyRunways), u"the runway"_s,
                                      syntheticPage(random, 90, u"runway holding mast"_s),
                                      syntheticPage(random, 300, manyRunways), syntheticPage(random, 5, {})},
                                     nullptr));
    }
    // The same connection is asked again. Anything it remembers of the page lengths from the first
    // round has to be brought up to date for the new pages.
    compareWithBm25(5);
}

// On a match of most pages the order is still bm25's, the count is exact,
// and only the pages that were among the best so far kept their hits.
void TestFullTextIndex::rankingIsBm25OnALargeMatch()
{
    const QString path = m_dir.filePath(u"cache/large-ranking.sqlite"_s);
    constexpr int Documents = 300;
    constexpr int PagesPerDocument = 10;
    int withRunway = 0;
    {
        auto index = FullTextIndex::openForBuilding(path, u"key"_s, nullptr);
        QVERIFY(index);
        QRandomGenerator random(5);
        for (int d = 0; d < Documents; ++d) {
            QStringList pages;
            for (int p = 0; p < PagesPerDocument; ++p) {
                QString extra;
                // One page gets eight times "runway" and no added "the", which is meant to make it
                // the best for the rarer word. It lies well inside the index, at rowid 2174 of
                // 3000, so it is not found first.
                if (d == 217 && p == 3) {
                    extra = u"runway runway runway runway runway runway runway runway"_s;
                } else if (random.bounded(100) < 45) {
                    // Many hits of the common word beside one of the rarer.
                    extra = u"runway "_s + QStringList(1 + random.bounded(30), u"the"_s).join(u' ');
                }
                // The random words never include "runway", so a page has it exactly when something
                // was added. The sum is the exact number of matches for the query "the runway".
                withRunway += extra.isEmpty() ? 0 : 1;
                // "volmet" goes on the first page of the documents 7, 107 and 207, which gives a
                // word with just three matches.
                pages.append(syntheticPage(random, 20 + random.bounded(300), extra)
                             + (d % 100 == 7 && p == 0 ? u" volmet"_s : QString()));
            }
            QVERIFY(index->addDocument(u"doc%1.pdf"_s.arg(d), pages, nullptr));
        }
        QVERIFY(index->markComplete(nullptr));
    }
    // With a chance of 45 in 100 some 1350 of the 3000 pages are expected. The check makes sure
    // that the match is a large one, as the rest of the test assumes.
    QVERIFY(withRunway > 1000);

    const auto index = FullTextIndex::openForSearching(path, u"key"_s);
    for (const QString &text : {u"the runway"_s, u"the"_s}) {
        const FullTextQuery query = FullTextQuery::parse(text);
        std::vector<PageHit> hits;
        int total = 0;
        QVERIFY(index->search(query, ResultLimit, hits, nullptr, &total));
        const QList<qint64> expected = bm25Order(path, query.matchExpression());
        QCOMPARE(total, int(expected.size()));
        QStringList best;
        for (const qint64 rowid : expected.mid(0, ResultLimit))
            best.append(pageOfRowid(rowid, PagesPerDocument));
        QCOMPARE(shown(hits), best);
    }
    const FullTextQuery query = FullTextQuery::parse(u"the runway"_s);
    std::vector<PageHit> hits;
    QVERIFY(index->search(query, ResultLimit, hits, nullptr));
    QCOMPARE(shown(hits).first(), u"doc217.pdf:3"_s);
    // Each snippet has to show the rarer word, even where "the" stands on the page up to thirty
    // times more than the random text has it.
    for (const PageHit &hit : hits)
        QVERIFY(markSnippet(hit.snippet, u"["_s, u"]"_s).contains(u"[runway]"_s));

    // The ranking alone. With the lengths read ahead it asks FTS5 for none;
    // with none read it asks for an eighth of the index's pages, then reads
    // them all; a rare word does not read them; without the table it asks
    // for every page. The best page is the same.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The guard closes the connection also when a check leaves the test early. It is declared
    // before the objects that use the connection, so it runs after they are gone.
    const auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    // An SQL function belongs to the connection on which it was registered, so this one needs it
    // too.
    QVERIFY(PageRanking::registerFunction(db));
    // Runs the ranking for a query and leaves the result in the ranking object. The rows of the
    // statement carry nothing that is used.
    const auto rank = [&](const FullTextQuery &query, PageRanking &ranking) {
        sqlite3_stmt *s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT skyrell_rank(pages, ?2) FROM pages WHERE pages MATCH ?1", -1, &s,
                                    nullptr),
                 SQLITE_OK);
        const QByteArray match = query.matchExpression().toUtf8();
        sqlite3_bind_text(s, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
        // The pointer reaches the SQL function only if both sides name the same type. Without a
        // destructor the object stays with the caller, who must keep it until the statement is
        // finished.
        sqlite3_bind_pointer(s, 2, &ranking, PageRanking::PointerType, nullptr);
        // Stepping through all rows is what makes SQLite call the function for each match, so the
        // empty loop does the work.
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        // sqlite3_finalize returns the error of the last step, so a query that broke off is
        // noticed here and not taken for its end.
        QCOMPARE(sqlite3_finalize(s), SQLITE_OK);
    };
    constexpr int Pages = Documents * PagesPerDocument;
    PageLengths readAhead(db);
    QVERIFY(readAhead.update());
    QCOMPARE(readAhead.pages(), qint64(Pages));
    PageLengths notRead(db);
    const struct {
        PageLengths *lengths;
        qint64 lookUps;
    } cases[] = {{&readAhead, 0}, {&notRead, Pages / 8}, {nullptr, withRunway}};
    for (const auto &c : cases) {
        PageRanking ranking(100, c.lengths);
        rank(query, ranking);
        QCOMPARE(ranking.matched(), qint64(withRunway));
        QCOMPARE(ranking.lengthsLookedUp(), c.lookUps);
        // Pages that can no longer be among the best are passed over, so fewer than half of the
        // matches are kept with their hits. The best page must not be lost by that.
        QVERIFY2(ranking.kept() < ranking.matched() / 2, qPrintable(QString::number(ranking.kept())));
        QCOMPARE(pageOfRowid(ranking.takeBest().front().rowid, PagesPerDocument), u"doc217.pdf:3"_s);
    }
    // The second case has read the table by itself, so this object now knows the length of every
    // page although update() was never called on it here.
    QCOMPARE(notRead.pages(), qint64(Pages));

    PageLengths rareWordOnly(db);
    PageRanking rare(100, &rareWordOnly);
    rank(FullTextQuery::parse(u"volmet"_s), rare);
    QCOMPARE(rare.matched(), 3);
    // Three look-ups are far below the 375 at which the table is read, so it stays unread and a
    // rare word remains cheap.
    QCOMPARE(rare.lengthsLookedUp(), 3);
    QVERIFY(!rareWordOnly.isRead());
}

namespace {

// Words w0, w1, … with some put in place.
QString words(int count, const QMap<int, QString> &put)
{
    // Words are numbered by their position, so an expected snippet shows directly which part of
    // the page was taken.
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(put.value(i, u"w%1"_s.arg(i)));
    return list.join(u' ');
}

} // namespace

void TestFullTextIndex::snippets_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    // The expected snippets have brackets for the marks. A page that fits is shown whole, and an
    // ellipsis stands only on the side where text was left out.
    QTest::addColumn<QString>("snippet");

    QTest::newRow("short page whole") << u"Alpha, beta; gamma."_s << u"beta"_s << u"Alpha, [beta]; gamma."_s;
    QTest::newRow("phrase is one mark") << u"the ILS RWY 19 localizer"_s << u"\"ils rwy\""_s
                                        << u"the [ILS RWY] 19 localizer"_s;
    // Each word is a term of its own and gets its own mark, even with nothing but a blank between
    // them. A phrase, as in the row before, gets one mark around all its words.
    QTest::newRow("words side by side are two") << u"Kallvik Tower 118.2"_s << u"tower kallvik"_s
                                                << u"[Kallvik] [Tower] 118.2"_s;
    // Sixteen words, the hit in the middle.
    QTest::newRow("inside a long page") << words(60, {{29, u"runway"_s}}) << u"runway"_s
                                        << u"\u2026"_s + words(38, {{29, u"[runway]"_s}}).section(u' ', 22) + u"\u2026"_s;
    // Seven words stand before the hit, as in the row above: 38 - 7 = 31. The page ends at word
    // 39, so the window has nine words and no ellipsis after them.
    QTest::newRow("near the end") << words(40, {{38, u"runway"_s}}) << u"runway"_s
                                  << u"\u2026"_s + words(40, {{38, u"[runway]"_s}}).section(u' ', 31);
    // The window holding both words wins over the first hit of one.
    QTest::newRow("most words together") << words(60, {{2, u"tower"_s}, {20, u"night"_s}, {50, u"tower"_s}, {51, u"night"_s}})
                                         << u"tower night"_s
                                         << u"\u2026"_s + words(59, {{50, u"[tower]"_s}, {51, u"[night]"_s}}).section(u' ', 43)
                                                + u"\u2026"_s;
    // The page is found without its accents but shown with them. The mark ends with the word, so
    // the slash and what follows stay outside.
    QTest::newRow("accents kept as written") << u"Ärnberg/Lindå aerodrome"_s << u"arnberg"_s
                                             << u"[Ärnberg]/Lindå aerodrome"_s;
}

void TestFullTextIndex::snippets()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(QString, snippet);
    // Each row gets an index file of its own, named after its tag with the blanks replaced, so
    // that the only page in it is the one of that row.
    const QString path = m_dir.filePath(u"cache/snippet-%1.sqlite"_s.arg(QTest::currentDataTag()).replace(u' ', u'-'));
    {
        auto index = FullTextIndex::openForBuilding(path, u"key"_s, nullptr);
        QVERIFY(index);
        // One page is enough for a search. The index is not marked complete, which does not keep
        // it from being opened for searching.
        QVERIFY(index->addDocument(u"a.pdf"_s, {page}, nullptr));
    }
    const auto index = FullTextIndex::openForSearching(path, u"key"_s);
    std::vector<PageHit> hits;
    QVERIFY(index->search(FullTextQuery::parse(text), ResultLimit, hits, nullptr));
    QCOMPARE(hits.size(), size_t(1));
    // The whole snippet is compared, so the choice of the window, the marks and the ellipses are
    // all checked at once.
    QCOMPARE(markSnippet(hits[0].snippet, u"["_s, u"]"_s), snippet);
}

// The tests draw text into PDFs with QPainter and QFont, which needs a GUI application object.
// QTEST_MAIN makes one, where the guiless variant would not.
QTEST_MAIN(TestFullTextIndex)
#include "tst_fulltext_index.moc"
