/*
 * Checks the prefix search over the catalogue tree without any widget: first the free function
 * findByPrefix(), then IncrementalSearch, which keeps the typed text between characters. The
 * caller owns the current index and passes it in with each character. The sample tree is loaded
 * once and then only searched; tests that need it skip when it is empty.
 */
#include "NavigationTestSupport.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/core/IncrementalSearch.h"

#include <QTest>

using namespace skyrell;
using namespace skyrell::test;
using namespace Qt::StringLiterals;

class TestIncrementalSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void findByPrefix_data();
    void findByPrefix();
    void typedText();
    void backspaceRemovesWholeSurrogatePair();

private:
    CatalogueTreeModel m_sample;
};

void TestIncrementalSearch::initTestCase()
{
    // Without the fixtures the model stays empty, which the tests read as their sign to skip. A
    // skip here would also drop the surrogate pair test, which needs no sample.
    if (const auto sample = loadSample())
        m_sample.setRows(sample->documents);
}

void TestIncrementalSearch::findByPrefix_data()
{
    QTest::addColumn<qint32>("startId"); // 0: no focused node
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expectedId"); // 0: nothing found

    // Sample pre-order: 303 351 353 352 362 377 378 380 379 460 205 206 361 371
    // 373 374 375 376 363 382 383 381 384 385 392 393 394 395 302 ... 301 311 321
    // 312 323 324 313 325 326 391.
    QTest::newRow("into a collapsed branch") << 303 << 0 << u"kiruna"_s << 205;
    QTest::newRow("start node itself counts") << 205 << 0 << u"kiruna"_s << 205;
    QTest::newRow("next after start") << 205 << 0 << u"kiruna w"_s << 206;
    // After 326 only 391 is left, so the search goes round through 303 and on to 311.
    QTest::newRow("wraps to the start") << 326 << 0 << u"gen 1"_s << 311;
    QTest::newRow("non-ASCII ignoring case") << 303 << 0 << u"örebro a"_s << 381;
    QTest::newRow("second column") << 303 << 1 << u"essa"_s << 361;
    QTest::newRow("no focused node") << 0 << 0 << u"a"_s << 303;
    QTest::newRow("nothing matches") << 303 << 0 << u"xyz"_s << 0;
}

void TestIncrementalSearch::findByPrefix()
{
    if (m_sample.rowCount() == 0)
        QSKIP("shared fixtures not available");
    QFETCH(qint32, startId);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(qint32, expectedId);

    // The namespace is needed because the test slot of the same name hides the function. An ID of
    // 0 gives an invalid start index.
    const QModelIndex found = skyrell::findByPrefix(m_sample, m_sample.indexForId(startId), column, text);
    QCOMPARE(m_sample.idForIndex(found).value_or(0), expectedId);
    if (found.isValid())
        QCOMPARE(found.column(), column);
}

void TestIncrementalSearch::typedText()
{
    if (m_sample.rowCount() == 0)
        QSKIP("shared fixtures not available");
    IncrementalSearch search;
    QModelIndex current = m_sample.indexForId(303);

    // Plays the caller's part: the current index moves on a hit and stays on a miss, as a view's
    // focus would.
    auto type = [&](const QString &character) {
        const QModelIndex found = search.type(character, m_sample, current, 0);
        if (found.isValid())
            current = found;
        return m_sample.idForIndex(found).value_or(0);
    };

    QCOMPARE(type(u"K"_s), 205);
    QCOMPARE(type(u"x"_s), 0); // dropped
    QCOMPARE(search.text(), u"K"_s);
    for (const QChar c : u"iruna w"_s)
        type(c);
    QCOMPARE(search.text(), u"Kiruna w"_s);
    QCOMPARE(m_sample.idForIndex(current), std::optional<qint32>(206));

    // Takes no model, so it can shorten the text but not move to another row.
    search.backspace();
    QCOMPARE(search.text(), u"Kiruna "_s);
    QCOMPARE(m_sample.idForIndex(current), std::optional<qint32>(206)); // stays

    search.end();
    QVERIFY(!search.isActive());
    // The prefix is now "e" alone, and the search runs on from 206 past 361 to 371.
    QCOMPARE(type(u"e"_s), 371); // a fresh search from the focused node
}

void TestIncrementalSearch::backspaceRemovesWholeSurrogatePair()
{
    CatalogueTreeModel model;
    model.setRows(std::vector{row(1, {}, u"a\U0001D400"_s)});
    IncrementalSearch search;
    QVERIFY(search.type(u"A"_s, model, {}, 0).isValid());
    // The pair arrives as one string of two UTF-16 units. Removing a single unit would leave half
    // a character behind "A".
    QVERIFY(search.type(u"\U0001D400"_s, model, {}, 0).isValid());
    search.backspace();
    QCOMPARE(search.text(), u"A"_s);
}

QTEST_GUILESS_MAIN(TestIncrementalSearch)
#include "tst_incremental_search.moc"
