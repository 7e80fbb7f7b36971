/*
 * Checks the arithmetic of AIRAC cycles, which follow one another every 28 days, and the reading
 * of a cycle from free release text. Known cycles are looked up both by date and by year and
 * number, and the two ways must meet at the same effective date. The data functions fill the
 * tables whose rows the test functions of the same name fetch one at a time. No files or shared
 * state are involved, so the tests do not depend on their order.
 */
#include "catalogue/release/AiracCycle.h"

#include <QTest>

using skyrell::release::AiracCycle;

class TestAiracCycle : public QObject {
    Q_OBJECT

private slots:
    void knownCycles_data();
    void knownCycles();
    void numbersThatNameNoCycle();
    void supersededFromTheNextEffectiveDate();
    void releaseDates_data();
    void releaseDates();
};

// Published cycles, the cycle in force the day before each (across year
// ends, and out of 2020's fourteen cycles), and the one after.
void TestAiracCycle::knownCycles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("effective");
    QTest::addColumn<QString>("dayBefore");
    QTest::addColumn<QString>("following");

    QTest::newRow("2001") << "2001" << QDate(2020, 1, 2) << "1913" << "2002";
    // 2 January 2020 plus 13 times 28 days is 31 December, still the same year, so 2020 gets a
    // number 14 and the next cycle belongs to 2021.
    QTest::newRow("2014, the fourteenth of 2020") << "2014" << QDate(2020, 12, 31) << "2013" << "2101";
    QTest::newRow("2401") << "2401" << QDate(2024, 1, 25) << "2313" << "2402";
    QTest::newRow("2405") << "2405" << QDate(2024, 5, 16) << "2404" << "2406";
    QTest::newRow("2413") << "2413" << QDate(2024, 12, 26) << "2412" << "2501";
    QTest::newRow("2501") << "2501" << QDate(2025, 1, 23) << "2413" << "2502";
    QTest::newRow("2602") << "2602" << QDate(2026, 2, 19) << "2601" << "2603";
}

void TestAiracCycle::knownCycles()
{
    QFETCH(QString, name);
    QFETCH(QDate, effective);
    QFETCH(QString, dayBefore);
    QFETCH(QString, following);

    const AiracCycle cycle = AiracCycle::inForceOn(effective);
    QCOMPARE(cycle.name(), name);
    QCOMPARE(cycle.effective(), effective);
    // A cycle is in force for 28 days: the 27th day after the effective date still belongs to it,
    // the 28th starts the next. For 16 May 2024 these are 12 and 13 June.
    QCOMPARE(cycle.superseded(), effective.addDays(28));
    QCOMPARE(AiracCycle::inForceOn(effective.addDays(27)), cycle);
    QCOMPARE(AiracCycle::inForceOn(effective.addDays(-1)).name(), dayBefore);
    QCOMPARE(cycle.next().name(), following);

    // The name splits into two digits of year and two of number, so "2405" gives 2024 and 5.
    const auto numbered = AiracCycle::numbered(2000 + name.left(2).toInt(), name.mid(2).toInt());
    QVERIFY(numbered);
    QCOMPARE(numbered->effective(), effective);
}

void TestAiracCycle::numbersThatNameNoCycle()
{
    QVERIFY(AiracCycle::numbered(2020, 14));
    QVERIFY(!AiracCycle::numbered(2020, 15));
    // The thirteenth cycle starts on 26 December 2024; 28 days later is 23 January 2025, which
    // counts for the next year.
    QVERIFY(!AiracCycle::numbered(2024, 14));
    QVERIFY(!AiracCycle::numbered(2024, 0));
    QVERIFY(!AiracCycle::takingEffectIn(2024, 13));
}

void TestAiracCycle::supersededFromTheNextEffectiveDate()
{
    const AiracCycle cycle = *AiracCycle::numbered(2024, 5);
    QCOMPARE(AiracCycle::formatDate(cycle.superseded()), QStringLiteral("13 JUN 2024"));
    QVERIFY(!cycle.isSupersededOn(QDate(2024, 6, 12)));
    QVERIFY(cycle.isSupersededOn(QDate(2024, 6, 13)));
    QCOMPARE(AiracCycle::formatDate(QDate(2020, 1, 2)), QStringLiteral("2 JAN 2020"));
}

// "AIRAC MM/YYYY" names the cycle taking effect in that month (of two, the
// one in force on the text's date in that month); otherwise the text's one
// date gives the cycle in force on it; anything unsure names none ("").
void TestAiracCycle::releaseDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cycle");

    QTest::newRow("date") << "19 FEB 2026" << "2602";
    QTest::newRow("date, cycle in brackets") << "19 FEB 2026 (AIRAC 02/2026)" << "2602";
    QTest::newRow("amendment number, date") << "AIRAC AMDT 02/2026 19 FEB 2026" << "2602";
    QTest::newRow("amendment number is no month") << "AIRAC AMDT 05/2026 19 FEB 2026" << "2602";
    QTest::newRow("date within a cycle") << "18 FEB 2026" << "2601";
    QTest::newRow("month alone") << "(AIRAC 05/2024)" << "2405";
    // The date alone would give 2513, in force from 25 December 2025.
    QTest::newRow("month named wins over date") << "1 JAN 2026 (AIRAC 02/2026)" << "2602";
    // Cycles start on both 3 and 31 December 2020; with no date to choose by, the earlier one is
    // taken.
    QTest::newRow("month of two cycles") << "(AIRAC 12/2020)" << "2013";
    QTest::newRow("month of two cycles, date picks") << "31 DEC 2020 (AIRAC 12/2020)" << "2014";
    QTest::newRow("cycle by name") << "airac 2405" << "2405";
    QTest::newRow("lower case, dashes") << "16-May-2024" << "2405";
    QTest::newRow("month in full") << "26 DECEMBER 2024" << "2413";
    QTest::newRow("month first") << "May 16, 2024" << "2405";
    QTest::newRow("ISO") << "2024-05-16" << "2405";
    QTest::newRow("dotted") << "16.05.2024" << "2405";

    QTest::newRow("empty") << "" << "";
    QTest::newRow("words") << "Edition seven" << "";
    QTest::newRow("no day") << "FEB 2026" << "";
    QTest::newRow("no such day") << "31 FEB 2026" << "";
    QTest::newRow("no such month") << "19 FOO 2026" << "";
    QTest::newRow("two-digit year") << "19 FEB 26" << "";
    // As 5 June this lies in 2405, as 6 May in 2404, so neither reading is chosen.
    QTest::newRow("slashes read either way") << "05/06/2024" << "";
    QTest::newRow("month without AIRAC") << "02/2026" << "";
    QTest::newRow("amendment number alone") << "AIRAC AMDT 02/2026" << "";
    QTest::newRow("no thirteenth month") << "(AIRAC 13/2026)" << "";
    // Read as year 20 and number 15, one past the last cycle of 2020.
    QTest::newRow("no fifteenth cycle") << "AIRAC 2015" << "";
    QTest::newRow("two dates") << "2 JAN 2020 to 19 FEB 2026" << "";
    QTest::newRow("two cycles") << "(AIRAC 02/2026) (AIRAC 03/2026)" << "";
    QTest::newRow("path") << "root:x:0:0" << "";
}

void TestAiracCycle::releaseDates()
{
    QFETCH(QString, text);
    QFETCH(QString, cycle);
    const auto found = AiracCycle::fromReleaseDate(text);
    // No cycle found becomes a null QString, which compares equal to the empty text in the table.
    QCOMPARE(found ? found->name() : QString(), cycle);
}

QTEST_APPLESS_MAIN(TestAiracCycle)
#include "tst_airac_cycle.moc"
