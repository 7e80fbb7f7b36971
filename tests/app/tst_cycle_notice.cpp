/*
 * Opens the window on small built discs whose autorun.inf holds a release date, and checks the
 * AIRAC line on the start page and the bar that warns of a superseded cycle. Fixture::release()
 * has to write the date before open() or openDisc() makes the window read it, and the window asks
 * for the current day through a callback on the fixture. One test runs a table of dates, the other
 * switches between three discs within a single run.
 */
#include "controls/NoteBar.h"
#include "support/TestWindowEnvironment.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace skyrell;
using namespace testsupport;

namespace {

// 2405 took effect on 16 MAY 2024 and was superseded on 13 JUN 2024.
const QDate Superseded2405(2024, 6, 13);
const QString Note2405 = QStringLiteral("This disc may be out of date: AIRAC 2405 was superseded on 13 JUN 2024.");
const QString Line2405 = QStringLiteral("AIRAC 2405: effective 16 MAY 2024, superseded by 2406 on 13 JUN 2024");

struct Fixture : WindowOnDisc {
    // Read through the callback given in open(), so the window sees the value held at the time it
    // asks. The tests set it before open().
    QDate today = Superseded2405;

    // Takes the disc as an argument because one test prepares three of them. An empty date still
    // writes the key, with nothing after it.
    void release(TestDiscBuilder &on, const QString &date)
    {
        on.file("autorun.inf", "[Release]\r\nDate=" + date.toUtf8() + "\r\n");
    }
    void open()
    {
        auto env = environment();
        env.today = [this] { return today; };
        build(env).resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    NoteBar *note() const { return part<NoteBar>(window.get(), "CycleNote"); }
    QLabel *line() const { return part<QLabel>(window.get(), "lblAiracCycle"); }
    QWidget *view() const { return part<QWidget>(window.get(), "AcroPDF1"); }
    // "&Open Disc…" with the folder chosen in its dialog.
    void openDisc(const TestDiscBuilder &other)
    {
        dialogs.discFolders.push_back(other.root());
        action(window.get(), "actOpenDisc")->trigger();
    }
};

} // namespace

class TestCycleNotice : public QObject {
    Q_OBJECT

private slots:
    void notesASupersededDisc_data();
    void notesASupersededDisc();
    void noteClosesAndComesOncePerRun();
};

void TestCycleNotice::notesASupersededDisc_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("note");

    // A cycle lasts 28 days, so 16 MAY runs out on 13 JUN, and that day itself already counts as
    // superseded.
    QTest::newRow("superseded") << "16 MAY 2024" << Superseded2405 << Line2405 << Note2405;
    QTest::newRow("long superseded, cycle named") << "16 MAY 2024 (AIRAC 05/2024)" << QDate(2026, 12, 17) << Line2405
                                                  << Note2405;
    // On 12 JUN 2024 the line shows, since the date is understood, but there is no note yet.
    QTest::newRow("last day in force") << "16 MAY 2024" << Superseded2405.addDays(-1) << Line2405 << "";
    QTest::newRow("unknown form") << "Edition seven" << QDate(2099, 1, 1) << "" << "";
    QTest::newRow("no date") << "" << QDate(2099, 1, 1) << "" << "";
}

// The line sits on the view's start page; the note takes a strip above the
// view, which keeps the rest of the pane, and nothing asks anything.
void TestCycleNotice::notesASupersededDisc()
{
    QFETCH(QString, date);
    QFETCH(QDate, today);
    QFETCH(QString, line);
    QFETCH(QString, note);

    Fixture f;
    f.today = today;
    f.release(f.disc, date);
    f.open();

    // isVisibleTo() asks whether the line would show if the window did, so it does not depend on
    // the window's own state.
    QCOMPARE(f.line()->isVisibleTo(f.window.get()), !line.isEmpty());
    QCOMPARE(f.line()->text(), line);
    QTRY_COMPARE(f.note()->isVisible(), !note.isEmpty());
    QVERIFY(f.dialogs.shown.empty());
    if (note.isEmpty()) {
        QCOMPARE(f.view()->y(), 0);
        return;
    }
    QCOMPARE(f.note()->text(), note);
    // Its warning picture is fetched as it first shows.
    QVERIFY(!part<QLabel>(f.note(), "CycleNoteIcon")->pixmap().isNull());
    // QRect::bottom() is the last row inside the bar: a bar 30 high at y 0 ends at 29, and the
    // view starts at 30. The next check has the two heights fill the pane exactly.
    QTRY_COMPARE(f.view()->y(), f.note()->geometry().bottom() + 1);
    QCOMPARE(f.view()->height() + f.note()->height(), f.view()->parentWidget()->height());
    QVERIFY(!f.note()->geometry().intersects(part<QWidget>(f.window.get(), "pStartImageRight")->geometry()));
}

void TestCycleNotice::noteClosesAndComesOncePerRun()
{
    Fixture f;
    f.release(f.disc, "16 MAY 2024");
    TestDiscBuilder current;
    // The fixture's day is 13 JUN 2024, the first day of 2406, so this disc is in force; the one
    // from 2020 is long out of date.
    f.release(current, "13 JUN 2024");
    TestDiscBuilder older;
    f.release(older, "2 JAN 2020");
    f.open();
    QTRY_VERIFY(f.note()->isVisible());

    part<QToolButton>(f.window.get(), "CycleNoteClose")->click();
    QVERIFY(f.note()->isHidden());
    QTRY_COMPARE(f.view()->y(), 0);

    // A current disc has its line and no note; another superseded one its own note.
    f.openDisc(current);
    QCOMPARE(f.line()->text(), "AIRAC 2406: effective 13 JUN 2024, superseded by 2407 on 11 JUL 2024");
    QVERIFY(f.note()->isHidden());
    f.openDisc(older);
    QTRY_VERIFY(f.note()->isVisible());
    // 2 JAN 2020 plus 28 days is 30 JAN 2020.
    QCOMPARE(f.note()->text(), "This disc may be out of date: AIRAC 2001 was superseded on 30 JAN 2020.");

    // Back on the first disc: its note was shown this run already.
    f.openDisc(f.disc);
    QCOMPARE(f.line()->text(), Line2405);
    QVERIFY(f.note()->isHidden());
    QTRY_COMPARE(f.view()->y(), 0);
    // Opening discs records folder dialogs as well, so only the error entries are looked for.
    QVERIFY(f.dialogs.kinds().filter("error").isEmpty());
}

QTEST_MAIN(TestCycleNotice)
#include "tst_cycle_notice.moc"
