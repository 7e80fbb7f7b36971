/*
 * Checks wildcard matching and the catalogue search built on it. The pattern tests call
 * LikePattern directly, while the search tests ask a SearchIndex for rows and compare their IDs in
 * ascending order. One index is filled once from the shared sample catalogue and used by several
 * tests, which are skipped when the sample is absent; another is built from ten rows in the test
 * itself and needs no fixtures. One search result is also passed to the tree model, to show that
 * found rows nest under a found parent.
 */
#include "NavigationTestSupport.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/core/LikePattern.h"
#include "navigation/core/SearchIndex.h"

#include <QTest>

using namespace skyrell;
using namespace skyrell::test;
using namespace Qt::StringLiterals;

// Lets SearchMode be stored in a QVariant, which is how QTest::addColumn and QFETCH carry it. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(skyrell::SearchMode)

class TestCatalogueSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void likePattern_data();
    void likePattern();
    void sampleSearch_data();
    void sampleSearch();
    void resultRowsAndTree();
    void searchesByTheTitlesWords_data();
    void searchesByTheTitlesWords();

private:
    // Empty when the shared fixtures are absent. In that case m_index stays empty as well, so a
    // test must check this before it searches.
    std::optional<SampleCatalogue> m_sample;
    SearchIndex m_index;
};

// Qt Test calls this once before the other slots, so the sample is loaded and indexed a single
// time. Its absence is no failure here; the tests that need it skip themselves.
void TestCatalogueSearch::initTestCase()
{
    m_sample = loadSample();
    if (m_sample)
        m_index = SearchIndex(m_sample->documents, m_sample->keywords);
}

// A pattern must cover the whole text. "%" stands for any run of characters including none, "_"
// for exactly one character, and everything else for itself without regard to case.
void TestCatalogueSearch::likePattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    QTest::newRow("empty matches only empty") << u""_s << u""_s << true;
    QTest::newRow("empty vs text") << u""_s << u"a"_s << false;
    QTest::newRow("percent matches empty") << u"%"_s << u""_s << true;
    QTest::newRow("underscore needs one") << u"_"_s << u""_s << false;
    // The pieces before and after "%" need four characters between them, and the text has two.
    QTest::newRow("head and tail may not overlap") << u"ab%ab"_s << u"ab"_s << false;
    // "ab" is taken at position 1 and the closing "abc" at position 4. The earlier "abc" must not
    // be mistaken for the end.
    QTest::newRow("pieces in order") << u"%ab%abc"_s << u"xabcabc"_s << true;
    QTest::newRow("pieces may not share characters") << u"%aa%aa%"_s << u"aaa"_s << false;
    QTest::newRow("percent twice at the end") << u"a%%"_s << u"a"_s << true;
    QTest::newRow("a piece to the very end") << u"%b%"_s << u"ab"_s << true;
    // The only "c" belongs to the tail of the pattern, which leaves none for the piece in the
    // middle.
    QTest::newRow("a piece only where the tail is") << u"%c%c"_s << u"abc"_s << false;
    // The "x" at position 1 already fits: "xbx" covers the piece and "cd" goes to the last "%".
    QTest::newRow("a piece of one character, then underscores") << u"%x__%"_s << u"axbxcd"_s << true;
    // The text fits into single bytes but the pattern's letter does not, so the 8-bit form is
    // searched for a character it cannot hold.
    QTest::newRow("a piece's first character beyond Latin-1") << u"%\u03C1%"_s << u"abc"_s << false;
    // Trying every way to split the 4000 letters among the percents would take practically
    // forever. This row finishes only if a piece, once placed, is not tried again at later
    // positions.
    QTest::newRow("many percents, no match") << u"%a%a%a%a%a%a%a%a%b"_s << QString(4000, u'a') << false;
    QTest::newRow("many percents, match") << u"%a%a%a%a%a%a%a%a%b"_s << QString(4000, u'a') + u'b' << true;
    QTest::newRow("case ignored") << u"gÖteBORG"_s << u"Göteborg"_s << true;
    // Simple folding: final and medial sigma are one letter, capital sharp s
    // is sharp s, and sharp s never becomes "ss".
    QTest::newRow("sigma forms") << u"ΌΛΟΣ"_s << u"όλος"_s << true;
    QTest::newRow("capital sharp s") << u"\u1E9E"_s << u"ß"_s << true;
    QTest::newRow("sharp s is not ss") << u"ß"_s << u"ss"_s << false;
    QTest::newRow("ss is not sharp s") << u"SS"_s << u"ß"_s << false;
    QTest::newRow("underscore is one sharp s") << u"_"_s << u"ß"_s << true;
    // U+1D400 takes two UTF-16 units, yet "_" has to count it as one character.
    QTest::newRow("surrogate pair is one character") << u"a_c"_s << u"a\U0001D400c"_s << true;
    QTest::newRow("surrogate pair is not two") << u"a__c"_s << u"a\U0001D400c"_s << false;
    // The pattern starts with the first half of the pair that encodes U+1D400. It must not match
    // half a character, even though the unit is the same.
    QTest::newRow("lone surrogate is not a pair") << u"\xD835%"_s << u"\U0001D400"_s << false;
    // Brackets, "*", "?" and "#" are wildcards in some other pattern dialects. These rows hold
    // them to their literal meaning.
    QTest::newRow("brackets are literal") << u"[ab]"_s << u"a"_s << false;
    QTest::newRow("brackets match themselves") << u"[ESSA]"_s << u"[essa]"_s << true;
    QTest::newRow("star is literal") << u"a*"_s << u"abc"_s << false;
    QTest::newRow("question mark is literal") << u"a?"_s << u"ab"_s << false;
    QTest::newRow("hash is literal") << u"#"_s << u"1"_s << false;
}

// Runs the same case against up to three forms of the text: as given, folded into 16-bit units and
// folded into bytes.
void TestCatalogueSearch::likePattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    const LikePattern like(pattern);
    QCOMPARE(like.matches(text), matches);
    // The same in the narrower forms the catalogue search keeps, where the text fits them.
    std::u16string bmp;
    // The text is already folded here, while the pattern is the same object as before. "όλος" gets
    // this far but not to the 8-bit check, and a text with U+1D400 gets to neither.
    if (appendFoldedBmpForMatching(text, bmp))
        QCOMPARE(like.matches(std::u16string_view(bmp)), matches);
    std::u8string latin1;
    if (appendFoldedLatin1ForMatching(text, latin1))
        QCOMPARE(like.matches(std::u8string_view(latin1)), matches);
}

// Expected hits in the sample catalogue. In whole-word mode the text must have blanks or the ends
// of a title around it; in substring mode it may lie anywhere in a title. A keyword has to match
// as a whole in both modes.
void TestCatalogueSearch::sampleSearch_data()
{
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("expected"); // ascending ID; {-1}: every row

    const SearchMode whole = SearchMode::WholeWords;
    const SearchMode part = SearchMode::Substring;
    using Ids = QList<qint32>;

    // 361 "AD 2 ESSA Stockholm/Arlanda" (inside) and ShortTitle "ESSA" (alone),
    // 371 "ESSA aerodrome data" (at the start); 373, 374 by keyword only.
    QTest::newRow("whole: between blanks, start, alone, keyword") << whole << u"ESSA"_s << Ids{361, 371, 373, 374};
    QTest::newRow("whole: at the end and inside") << whole << u"chart"_s << Ids{373, 374, 375, 378, 381, 391, 392};
    // 361 has "Stockholm/Arlanda": part of a longer word.
    QTest::newRow("whole: not inside a longer word") << whole << u"Stockholm"_s << Ids{343};
    // 312 "GEN 2 – Tables, codes and units".
    QTest::newRow("whole: not before a comma") << whole << u"2 – Tables"_s << Ids{};
    // Punctuation counts as part of the word, so the same phrase is found once its comma is typed.
    QTest::newRow("whole: the comma typed") << whole << u"2 – Tables,"_s << Ids{312};
    QTest::newRow("substring: before a comma") << part << u"2 – Tables"_s << Ids{312};
    // 394 "... segregated areas"; 395 has the keyword "segregated".
    QTest::newRow("whole: part of a word, part of a keyword") << whole << u"segregat"_s << Ids{};
    // 395 is absent because its keyword "segregated" is longer than the text, and keywords are not
    // searched for parts.
    QTest::newRow("substring: keyword only as a whole") << part << u"segregat"_s << Ids{394};
    // With "%" the pattern covers the whole keyword "segregated", which adds 395 to the hit in the
    // title of 394.
    QTest::newRow("whole: percent sign reaches the keyword") << whole << u"segregat%"_s << Ids{394, 395};
    // 342 is missing here but present in the next row: "_" allows one character after the point,
    // "%" any number.
    QTest::newRow("whole: underscore is one character") << whole << u"ENR 1._"_s << Ids{341, 343};
    QTest::newRow("whole: percent sign") << whole << u"ENR 1.%"_s << Ids{341, 342, 343};
    // The typed "_" is a wildcard here too, and it also matches a real underscore.
    QTest::newRow("whole: underscore typed in a keyword") << whole << u"ESSA_IAC"_s << Ids{373, 374};
    QTest::newRow("whole: non-ASCII, any case") << whole << u"göteborg"_s << Ids{362, 378};
    QTest::newRow("whole: non-ASCII capitals") << whole << u"ÖREBRO"_s << Ids{363, 381, 384, 385};
    QTest::newRow("whole: each row once") << whole << u"kiruna"_s << Ids{205, 206, 460};
    QTest::newRow("whole: keyword of no row") << whole << u"Visby"_s << Ids{};
    QTest::newRow("whole: quote") << whole << u"Kiruna's"_s << Ids{206};
    QTest::newRow("whole: brackets") << whole << u"[ESSA]"_s << Ids{375};
    QTest::newRow("substring: quotes, brackets, wildcards of other engines")
        << part << u"\"'[*?#]"_s << Ids{};
    // "" is not Null: 383 Title "", 380 ShortTitle "", 323 an empty keyword;
    // 382 (Title Null) and 379 (ShortTitle Null) are not found.
    QTest::newRow("whole: empty text") << whole << u""_s << Ids{323, 380, 383};
    QTest::newRow("substring: empty text") << part << u""_s << Ids{-1};
}

// Searches the sample index and compares the IDs, including their order.
void TestCatalogueSearch::sampleSearch()
{
    if (!m_sample)
        QSKIP("shared fixtures not available");
    QFETCH(SearchMode, mode);
    QFETCH(QString, text);
    QFETCH(QList<qint32>, expected);

    // Replaces the marker by the IDs of all documents. They come in storage order, so they are
    // sorted to match the ascending order the search should give.
    if (expected == QList<qint32>{-1}) {
        expected.clear();
        for (const CatalogueRow &document : m_sample->documents)
            expected.append(document.id);
        std::sort(expected.begin(), expected.end());
    }
    QList<qint32> ids;
    // The IDs are deliberately not sorted here, so the order of the search result is itself under
    // test.
    for (const CatalogueRow &found : m_index.search(text, mode))
        ids.append(found.id);
    QCOMPARE(ids, expected);
}

// Looks at whole rows instead of IDs, then shows the result as a tree.
void TestCatalogueSearch::resultRowsAndTree()
{
    if (!m_sample)
        QSKIP("shared fixtures not available");

    const std::vector<CatalogueRow> result = m_index.search(u"kiruna"_s, SearchMode::WholeWords);
    // The result carries the query's columns; the file names are not among them.
    for (const CatalogueRow &found : result) {
        auto original = std::find_if(m_sample->documents.begin(), m_sample->documents.end(),
                                     [&](const CatalogueRow &r) { return r.id == found.id; });
        // Guards the dereference below and also proves that the search returned no row unknown to
        // the sample.
        QVERIFY(original != m_sample->documents.end());
        CatalogueRow expected = *original;
        expected.pdfFileName.reset();
        expected.htmFileName.reset();
        QCOMPARE(found, expected);
    }

    // A result and its parent show as parent and child.
    CatalogueTreeModel model;
    model.setRows(result);
    // The result lists 205 and 206 before 460, so the model must attach children that arrive ahead
    // of their parent.
    QCOMPARE(outline(model), u"460(205 206)"_s);
}

// Cases for the ten rows built in searchesByTheTitlesWords. They concentrate on blanks, word
// borders and titles that need wider characters than Latin-1.
void TestCatalogueSearch::searchesByTheTitlesWords_data()
{
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("expected");
    using Ids = QList<qint32>;
    const SearchMode part = SearchMode::Substring;
    // 5 is found through its short title. 3 is left out because it has only "charts".
    QTest::newRow("one word, any case, either title") << SearchMode::WholeWords << u"CHART"_s << Ids{1, 2, 4, 5, 6};
    // The search text is "char", the first four letters, which is no whole word in any title.
    QTest::newRow("not part of a longer word") << SearchMode::WholeWords << u"chart"_s.left(4) << Ids{};
    QTest::newRow("words in order") << SearchMode::WholeWords << u"chart essa"_s << Ids{1};
    QTest::newRow("blanks as typed") << SearchMode::WholeWords << u"essa  chart"_s << Ids{4};
    QTest::newRow("one blank is not two") << SearchMode::WholeWords << u"essa chart"_s << Ids{};
    QTest::newRow("a title beyond UTF-16's single units") << SearchMode::WholeWords << u"\U0001D400"_s << Ids{2, 6, 7};
    QTest::newRow("a word twice in one title") << SearchMode::WholeWords << u"area"_s << Ids{3};
    QTest::newRow("part: inside a word, any case") << part << u"HAR"_s << Ids{1, 2, 3, 4, 5, 6};
    QTest::newRow("part: the end of one word") << part << u"rts"_s << Ids{3};
    QTest::newRow("part: after a character beyond single units") << part << u"\U0001D400 c"_s << Ids{2};
    QTest::newRow("part: across two blanks") << part << u"a  c"_s << Ids{4};
    QTest::newRow("part: nowhere") << part << u"zz"_s << Ids{};
    // Takes the last letter of "Chart", the blank and the first two letters of "ESSA", so the
    // match crosses a word border.
    QTest::newRow("part: across a blank, the end and start of words") << part << u"T ES"_s << Ids{1};
    // 1 has the words in the other order and 4 has two blanks between them, so neither contains
    // this text.
    QTest::newRow("part: both words, not in that order") << part << u"essa ch"_s << Ids{};
    // Lies inside "Area charts", beginning and ending in the middle of a word.
    QTest::newRow("part: across a blank, inside longer words") << part << u"ea chart"_s << Ids{3};
    QTest::newRow("part: across a blank, a title beyond single units") << part << u"er air"_s << Ids{7};
    QTest::newRow("a word in titles of Latin-1 and beyond") << SearchMode::WholeWords << u"göteborg"_s << Ids{8, 9};
    QTest::newRow("part: in titles of Latin-1 and beyond") << part << u"ÖTEB"_s << Ids{8, 9};
    QTest::newRow("a word beyond Latin-1") << SearchMode::WholeWords << u"ΡΌΔΟΣ"_s << Ids{8};
    QTest::newRow("part: across a blank, beyond Latin-1") << part << u"borg ρ"_s << Ids{8};
    // The micro sign U+00B5 is in Latin-1 but folds to the Greek small mu, as does the capital
    // U+039C typed here. The short title of 9 is therefore found although its folded form is no
    // longer Latin-1.
    QTest::newRow("micro sign folds beyond Latin-1") << SearchMode::WholeWords << u"\u039C9"_s << Ids{9};
    QTest::newRow("micro sign as typed") << SearchMode::WholeWords << u"\u00B59"_s << Ids{9};
    // The opposite case: the title of 10 holds U+0178, which is outside Latin-1 but folds to
    // U+00FF inside it.
    QTest::newRow("folds into Latin-1 from beyond") << SearchMode::WholeWords << u"\u00FF"_s << Ids{10};
    QTest::newRow("part: across a blank, folded into Latin-1") << part << u"É \u0178"_s << Ids{10};
}

// Builds a small catalogue whose titles are chosen for their words and character ranges, then runs
// one search per data row.
void TestCatalogueSearch::searchesByTheTitlesWords()
{
    QFETCH(SearchMode, mode);
    QFETCH(QString, text);
    QFETCH(QList<qint32>, expected);
    // The second parameter has no name and is not used; it merely marks in the list below that
    // these rows have no parent.
    const auto docRow = [](qint32 id, std::nullopt_t, const QString &title, const QString &shortTitle) {
        CatalogueRow row;
        row.id = id;
        row.title = title;
        row.shortTitle = shortTitle;
        return row;
    };
    // Titles with words after a character beyond UTF-16's single units, two blanks, a word twice;
    // titles that fold to Latin-1 or not, and one word in both kinds.
    const std::vector<CatalogueRow> rows{docRow(1, std::nullopt, u"Chart ESSA"_s, u"C1"_s),
                                         docRow(2, std::nullopt, u"\U0001D400 chart"_s, u"C2"_s),
                                         docRow(3, std::nullopt, u"Area charts area"_s, u"A3"_s),
                                         docRow(4, std::nullopt, u"ESSA  chart"_s, u"C4"_s),
                                         docRow(5, std::nullopt, u"Lists"_s, u"chart"_s),
                                         docRow(6, std::nullopt, u"chart"_s, u"\U0001D400"_s),
                                         docRow(7, std::nullopt, u"\U0001D400 Lower airspace"_s, u"L7"_s),
                                         docRow(8, std::nullopt, u"Göteborg Ρόδος"_s, u"G8"_s),
                                         docRow(9, std::nullopt, u"GÖTEBORG Landvetter"_s, u"\u00B59"_s),
                                         docRow(10, std::nullopt, u"CAFÉ \u0178"_s, u"K10"_s)};
    // No keywords are given, so each hit must come from a title or short title.
    const SearchIndex index(rows, {});
    QList<qint32> ids;
    for (const CatalogueRow &found : index.search(text, mode))
        ids.append(found.id);
    QCOMPARE(ids, expected);
}

// The tests need no GUI application object, even though one of them uses an item model.
QTEST_GUILESS_MAIN(TestCatalogueSearch)
#include "tst_catalogue_search.moc"
