// Release records: their comparison, their file form and the per-user history of them.

#include "catalogue/release/ReleaseComparison.h"
#include "catalogue/release/ReleaseHistory.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell::release;

namespace {

// Pages written as one letter each: 'a' and 'A' share a text and differ in
// drawing, 'a' and 'b' differ in text; a '.' after a letter is a page that
// could not be drawn.
std::vector<PageHashes> pages(const char *letters)
{
    std::vector<PageHashes> result;
    for (const char *c = letters; *c; ++c) {
        // A '.' takes the drawing hash off the page just added, so the string must not start with
        // one. "aB.c" gives three pages, the second with the text of 'b' and drawing 0, the value
        // that stands for a page not drawn.
        if (*c == '.')
            result.back().drawing = 0;
        else
            result.push_back({quint64(QChar::toLower(uint(*c))), quint64(*c)});
    }
    return result;
}

// One row of a release in short form. A heading has an empty file name and no pages; a null pages
// pointer on a row with a file leaves that file out of the record's documents, which is not the
// same as a file read and found empty.
struct Doc {
    qint32 id;
    std::optional<qint32> parent;
    const char *title;
    const char *file;
    const char *pages; // nullptr: not read
};

ReleaseRecord record(const char *release, const std::vector<Doc> &docs)
{
    ReleaseRecord r;
    r.set = QStringLiteral("aip");
    r.release = QString::fromLatin1(release);
    for (const Doc &d : docs) {
        r.rows.push_back({d.id, d.parent, QString::fromLatin1(d.title), QString(), QString::fromLatin1(d.file)});
        // The page lists are keyed by file name, not by row id, and a file that was not read gets
        // no key at all.
        if (d.pages)
            r.documents.insert(QString::fromLatin1(d.file), pages(d.pages));
    }
    return r;
}

// One change a line: "kind id file [pages] [-removed] [<previous]".
QStringList describe(const ReleaseChanges &changes)
{
    // Indexed by the number of the ChangeKind value, so the names must stand in the order of the
    // enumerators.
    static const char *const kinds[] = {"added", "removed", "changed", "moved", "retitled"};
    QStringList lines;
    for (const DocumentChange &c : changes.changes) {
        QString line = QStringLiteral("%1 %2 %3").arg(QLatin1String(kinds[int(c.kind)])).arg(c.id).arg(c.pdfFileName);
        const auto numbers = [](const QList<int> &list) {
            QStringList s;
            for (int n : list)
                s.append(QString::number(n));
            return s.join(QLatin1Char(','));
        };
        if (!c.pages.isEmpty())
            line += QLatin1Char(' ') + numbers(c.pages);
        if (!c.removedPages.isEmpty())
            line += QStringLiteral(" -") + numbers(c.removedPages);
        if (c.kind == ChangeKind::Moved)
            line += QStringLiteral(" <") + (c.previousParent ? QString::number(*c.previousParent) : QStringLiteral("none"));
        if (c.kind == ChangeKind::Retitled)
            line += QStringLiteral(" <") + c.previousTitle;
        lines.append(line);
    }
    return lines;
}

// Sets a record file's modification time, which the history goes by when it orders releases by
// their last opening.
void setOpened(const QString &path, const QDateTime &when)
{
    QFile file(path);
    // ReadWrite keeps the content, where WriteOnly alone would empty the record; setFileTime()
    // also needs the file open.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class TestReleaseRecords : public QObject {
    Q_OBJECT
private slots:
    void comparison_data();
    void comparison();
    void fileForm();
    void historyKeepsTheLastOpened();
    void historyIgnoresDamagedAndForeignRecords();
    void historyInAFolderThatCannotBeWritten();
    void previous_data();
    void previous();
};

void TestReleaseRecords::comparison_data()
{
    QTest::addColumn<std::vector<Doc>>("older");
    QTest::addColumn<std::vector<Doc>>("newer");
    QTest::addColumn<QStringList>("expected");

    // Two headings and two documents, of three and two pages. The rows below replace entries by
    // their position in this vector, not by id: position 1 is the row with id 2.
    const std::vector<Doc> base = {{1, {}, "GEN", "", nullptr}, {2, 1, "GEN 1.1", "g11.pdf", "abc"},
                                   {3, 1, "GEN 1.2", "g12.pdf", "ab"}, {4, {}, "ENR", "", nullptr}};
    const auto with = [&](std::initializer_list<std::pair<int, Doc>> replaced) {
        std::vector<Doc> docs = base;
        for (const auto &[at, doc] : replaced)
            docs[size_t(at)] = doc;
        return docs;
    };
    QTest::newRow("same pages") << base << base << QStringList();
    QTest::newRow("one page's text") << base << with({{1, {2, 1, "GEN 1.1", "g11.pdf", "axc"}}})
                                     << QStringList{"changed 2 g11.pdf 2"};
    QTest::newRow("one page's drawing, same text") << base << with({{1, {2, 1, "GEN 1.1", "g11.pdf", "aBc"}}})
                                                   << QStringList{"changed 2 g11.pdf 2"};
    // A page that could not be drawn on either side is told by its text alone.
    QTest::newRow("not drawn, same text") << base << with({{1, {2, 1, "GEN 1.1", "g11.pdf", "aB.c"}}}) << QStringList();
    QTest::newRow("not drawn, other text") << with({{1, {2, 1, "GEN 1.1", "g11.pdf", "ab.c"}}})
                                           << with({{1, {2, 1, "GEN 1.1", "g11.pdf", "ax.c"}}})
                                           << QStringList{"changed 2 g11.pdf 2"};
    QTest::newRow("pages added") << base << with({{2, {3, 1, "GEN 1.2", "g12.pdf", "abcd"}}})
                                 << QStringList{"changed 3 g12.pdf 3,4"};
    QTest::newRow("pages removed") << base << with({{1, {2, 1, "GEN 1.1", "g11.pdf", "a"}}})
                                   << QStringList{"changed 2 g11.pdf -2,3"};
    // A file without a page list gives nothing to compare; it must not read as a document that
    // lost all three pages.
    QTest::newRow("not read on one side") << base << with({{1, {2, 1, "GEN 1.1", "g11.pdf", nullptr}}})
                                          << QStringList();
    QTest::newRow("moved") << base << with({{2, {3, 4, "GEN 1.2", "g12.pdf", "ab"}}}) << QStringList{"moved 3 g12.pdf <1"};
    QTest::newRow("retitled") << base << with({{2, {3, 1, "GEN 1.2 new", "g12.pdf", "ab"}}})
                              << QStringList{"retitled 3 g12.pdf <GEN 1.2"};
    // One document can give several changes, and their order is part of the expectation: pages,
    // then place, then title.
    QTest::newRow("changed, moved and retitled")
        << base << with({{1, {2, 4, "ENR 1.1", "g11.pdf", "abd"}}})
        << QStringList{"changed 2 g11.pdf 3", "moved 2 g11.pdf <1", "retitled 2 g11.pdf <GEN 1.1"};
    // Row 3 has neither its id nor its file name in the newer release, and row 7 has neither in
    // the older, so the two are not paired.
    QTest::newRow("added and withdrawn") << base << with({{2, {7, 4, "ENR 1.1", "e11.pdf", "a"}}})
                                         << QStringList{"added 7 e11.pdf", "removed 3 g12.pdf"};
    // Renumbered rows keep their files: matched by file name, in any letter case.
    QTest::newRow("renumbered") << base << with({{1, {12, 1, "GEN 1.1", "G11.PDF", "abc"}}, {2, {13, 1, "GEN 1.2", "g12.pdf", "xb"}}})
                                << QStringList{"changed 13 g12.pdf 1"};
    // The ID decides first: row 2 keeps its ID with another file; the row now
    // naming its old file is new.
    QTest::newRow("ID before file name")
        << base << with({{1, {2, 1, "GEN 1.1", "g11b.pdf", "abc"}}, {2, {9, 1, "GEN 1.2", "g11.pdf", "abc"}}})
        << QStringList{"added 9 g11.pdf", "removed 3 g12.pdf"};
}

void TestReleaseRecords::comparison()
{
    QFETCH(std::vector<Doc>, older);
    QFETCH(std::vector<Doc>, newer);
    QFETCH(QStringList, expected);
    const ReleaseChanges changes = compareReleases(record("16 MAY 2024", older), record("13 JUN 2024", newer));
    QCOMPARE(describe(changes), expected);
    QCOMPARE(changes.sinceRelease, QStringLiteral("16 MAY 2024"));
    QCOMPARE(changes.release, QStringLiteral("13 JUN 2024"));
}

void TestReleaseRecords::fileForm()
{
    // The capital C gives the third page a text hash that differs from its drawing hash, so mixing
    // up the two in the file form would show.
    ReleaseRecord r = record("19 FEB 2026", {{1, {}, "GEN", "", nullptr}, {2, 1, "GEN 1.1", "g11.pdf", "abC"}});
    r.rows[0].shortTitle = QStringLiteral("G");
    // A file read with no pages must come back as an empty list, not vanish as if unread.
    r.documents.insert(QStringLiteral("empty.pdf"), {});
    const QByteArray bytes = r.serialize();
    QCOMPARE(ReleaseRecord::deserialize(bytes), std::optional(r));
    // The set and release can be read from the first 80 bytes, so the whole file is not needed to
    // learn whose record it is.
    QCOMPARE(ReleaseRecord::peekKey(bytes.left(80)), std::optional(std::pair(r.set, r.release)));

    // Any damage is told: a changed byte anywhere, a cut, another format.
    for (qsizetype at = 0; at < bytes.size(); at += 7) {
        // Each round starts from the intact bytes and flips one bit of a single byte, so no two
        // damages can cancel out. Steps of 7 sample the file rather than try every byte.
        QByteArray damaged = bytes;
        damaged[at] = char(damaged[at] ^ 0x20);
        QVERIFY2(!ReleaseRecord::deserialize(damaged), qPrintable(QString::number(at)));
    }
    QVERIFY(!ReleaseRecord::deserialize(bytes.chopped(1)));
    QVERIFY(!ReleaseRecord::deserialize(QByteArray("{\"rows\": []}")));
    // The right first line is not enough: what follows it must hold a readable key.
    QVERIFY(!ReleaseRecord::peekKey(QByteArray("skyrell-release 1\n\xff\xff")));
}

void TestReleaseRecords::historyKeepsTheLastOpened()
{
    QTemporaryDir dir;
    const ReleaseHistory history(dir.filePath(QStringLiteral("releases")));
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-100);
    for (int i = 0; i < ReleaseHistory::Kept; ++i) {
        const ReleaseRecord r = record(qPrintable(QStringLiteral("release %1").arg(i)), {});
        QVERIFY(history.save(r));
        // The saves may follow each other too closely for their own times to tell an order, so
        // each file is dated a day after the last, far enough back for markOpened() to come out
        // newest.
        setOpened(history.pathOf(r.set, r.release), start.addDays(i));
    }
    // Release 0 is opened again: release 1 is now the one opened longest ago.
    history.markOpened(QStringLiteral("aip"), QStringLiteral("release 0"));
    // One more than Kept, so a record has to go. The 12 here is tied to Kept: the loop below looks
    // for the release numbered Kept and expects it.
    QVERIFY(history.save(record("release 12", {})));
    ReleaseRecord other = record("release 0", {});
    other.set = QStringLiteral("amdt");
    // Each set is counted apart: this save must not push out an aip record, though its release
    // name is one that set also uses.
    QVERIFY(history.save(other));
    for (int i = 0; i <= ReleaseHistory::Kept; ++i)
        QCOMPARE(history.contains(QStringLiteral("aip"), QStringLiteral("release %1").arg(i)), i != 1);
    QVERIFY(history.contains(QStringLiteral("amdt"), QStringLiteral("release 0")));
}

void TestReleaseRecords::historyIgnoresDamagedAndForeignRecords()
{
    QTemporaryDir dir;
    const ReleaseHistory history(dir.path());
    const ReleaseRecord sound = record("16 MAY 2024", {{2, {}, "GEN 1.1", "g11.pdf", "ab"}});
    QVERIFY(history.save(sound));
    const QString damagedPath = history.pathOf(QStringLiteral("aip"), QStringLiteral("13 JUN 2024"));
    QByteArray damaged = record("13 JUN 2024", {{2, {}, "GEN 1.1", "g11.pdf", "ab"}}).serialize();
    // Near the end, so the key at the front stays readable. That is why previous() can still name
    // this release below while load() refuses it.
    damaged[damaged.size() - 20] = 'x';
    const QString foreignPath = history.pathOf(QStringLiteral("aip"), QStringLiteral("11 JUL 2024"));
    for (const auto &[path, bytes] : {std::pair{damagedPath, damaged}, std::pair{foreignPath, QByteArray("PK\3\4 zip")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString error;
    QVERIFY(!history.load(QStringLiteral("aip"), QStringLiteral("13 JUN 2024"), &error));
    QCOMPARE(error, QStringLiteral("the release record is damaged"));
    QVERIFY(!history.load(QStringLiteral("aip"), QStringLiteral("11 JUL 2024")));
    QVERIFY(!history.contains(QStringLiteral("aip"), QStringLiteral("11 JUL 2024")));
    // A release named here may still fail to load, so callers have to handle both answers.
    QCOMPARE(history.previous(QStringLiteral("aip"), QStringLiteral("8 AUG 2024")), QStringLiteral("13 JUN 2024"));
    QCOMPARE(history.load(QStringLiteral("aip"), QStringLiteral("16 MAY 2024")), std::optional(sound));
    // Recording the release again replaces the damaged file.
    const ReleaseRecord again = record("13 JUN 2024", {});
    QVERIFY(history.save(again));
    QCOMPARE(history.load(QStringLiteral("aip"), QStringLiteral("13 JUN 2024")), std::optional(again));
}

void TestReleaseRecords::historyInAFolderThatCannotBeWritten()
{
    QTemporaryDir dir;
    // A file where the folder should be: nothing can be made there, whoever runs the test.
    const QString blocked = dir.filePath(QStringLiteral("releases"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const ReleaseHistory history(blocked);
    QString error;
    QVERIFY(!history.save(record("16 MAY 2024", {}), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!history.load(QStringLiteral("aip"), QStringLiteral("16 MAY 2024")));
    QVERIFY(!history.previous(QStringLiteral("aip"), QStringLiteral("13 JUN 2024")));
    // Marking a record that does not exist must do nothing; in particular it may not replace the
    // blocking file, which the next line checks.
    history.markOpened(QStringLiteral("aip"), QStringLiteral("16 MAY 2024"));
    QVERIFY(QFileInfo(blocked).isFile());
}

void TestReleaseRecords::previous_data()
{
    // The recorded releases in the order they were opened, then the one open now.
    QTest::addColumn<QStringList>("recorded");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none recorded") << QStringList() << "16 MAY 2024" << QString();
    QTest::newRow("only itself") << QStringList{"16 MAY 2024"} << "16 MAY 2024" << QString();
    QTest::newRow("latest before by date, whatever the opening order")
        << QStringList{"13 JUN 2024", "11 APR 2024", "16 MAY 2024", "21 MAR 2024"} << "11 JUL 2024" << "13 JUN 2024";
    // Only 11 APR lies before 12 MAY; the later two are passed over even though one of them was
    // opened last.
    QTest::newRow("an older disc opened after newer ones")
        << QStringList{"13 JUN 2024", "11 APR 2024", "16 MAY 2024"} << "12 MAY 2024" << "11 APR 2024";
    // Both forms are compared as dates: 26 December is nearer to 23 January than 28 November is,
    // though it was opened first.
    QTest::newRow("across a year end, dates in two forms")
        << QStringList{"2024-12-26", "28 NOV 2024"} << "23 JAN 2025" << "2024-12-26";
    // With dates on both sides the opening order is no fallback: a later release is not offered as
    // the previous one.
    QTest::newRow("no earlier date: none") << QStringList{"13 JUN 2024"} << "16 MAY 2024" << QString();
    QTest::newRow("undated open release: the one opened last")
        << QStringList{"13 JUN 2024", "Edition B", "16 MAY 2024"} << "Edition C" << "16 MAY 2024";
    QTest::newRow("undated records: the one opened last")
        << QStringList{"Edition A", "Edition B"} << "16 MAY 2024" << "Edition B";
}

void TestReleaseRecords::previous()
{
    QFETCH(QStringList, recorded);
    QFETCH(QString, open);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const ReleaseHistory history(dir.path());
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int i = 0; i < recorded.size(); ++i) {
        QVERIFY(history.save(record(qPrintable(recorded[i]), {})));
        // The position in the list becomes the opening time, i days after the start, so the last
        // entry is the one opened last.
        setOpened(history.pathOf(QStringLiteral("aip"), recorded[i]), start.addDays(i));
    }
    // An empty expected string stands for no previous release.
    QCOMPARE(history.previous(QStringLiteral("aip"), open).value_or(QString()), expected);
}

QTEST_GUILESS_MAIN(TestReleaseRecords)
#include "tst_release_records.moc"
