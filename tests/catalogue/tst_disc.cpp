/*
 * Runs Qt Test cases over the code that finds, vets and reads what a disc supplies: release
 * information, set catalogues and PDF documents. The look-up cases build a small disc from real
 * files, FIFOs and symlinks in a temporary folder, pass its root path to the look-ups, and compare
 * the answers with expected paths or an empty string. The _data slots supply the rows that the
 * slots of the same name fetch. Some look-ups share a FolderNames, which keeps folder listings
 * between calls, so those tests depend on the order in which files are created, dated and asked
 * for. The tree holds names differing only in letter case, so the temporary folder must be on a
 * case-sensitive file system.
 */
#include "catalogue/AutorunInfo.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/DocumentSets.h"
#include "catalogue/FolderNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace skyrell;

namespace {
// Makes an empty file and the folders above it; a file already there is truncated. QVERIFY here
// returns from the helper only: a failure is recorded, but the calling test runs on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Creates the FIFO without opening it, because opening one end would wait for the other. mkfifo
// fails if the name exists, so each path can be made once.
void fifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

// The arguments run in the order of ln -s: what the link points to, then the link itself. The
// target is stored as given and is not checked, so callers pass absolute paths; a relative one
// would be taken from the link's own folder.
void symlink(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    QVERIFY(QFile::link(target, link));
}

// A folder last changed an hour ago, as a disc's folders were.
void settle(const QString &folder)
{
    // Entry 0 is the access time and entry 1 the modification time. Call this after the last file
    // is put in the folder, since creating an entry sets the modification time to now again.
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), anHourAgo, 0), 0);
}
} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first to
// fill the table for its partner. A test therefore needs its exact name in both places, and a slot
// outside this section is not run.
class TestDisc : public QObject {
    Q_OBJECT

private slots:
    void readsReleaseInformation_data();
    void readsReleaseInformation();
    void readsEnlargeOption_data();
    void readsEnlargeOption();
    void missingReleaseFileGivesDefaults();
    void findsFilesRegardlessOfLetterCase_data();
    void findsFilesRegardlessOfLetterCase();
    void listsEachFolderOnceForASet();
    void seesFilesAddedAfterTheListing_data();
    void seesFilesAddedAfterTheListing();
    void offersExactlyTheSetsPresent();
    void specialFilesAreAbsent();
    void documentsStayInsideTheirFolder_data();
    void documentsStayInsideTheirFolder();
    void resolvesFromARelativeDiscFolder_data();
    void resolvesFromARelativeDiscFolder();
    void tellsUnreadableFromMissing();
    void filesTheDiscSuppliesStayOnIt_data();
    void filesTheDiscSuppliesStayOnIt();
    void tellsUnreadableFolderNames();
};

void TestDisc::readsReleaseInformation_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("date");
    QTest::newRow("plain") << QByteArray("[Release]\nDate=15 December 2026\n") << "15 December 2026";
    QTest::newRow("CRLF, blanks, other case") << QByteArray("  [release]  \r\n  DATE =  01 JAN 2027  \r\n")
                                              << "01 JAN 2027";
    // Blanks around the brackets are ignored, as in the row above, but blanks inside them belong
    // to the name, so this section is not Release and the date stays empty.
    QTest::newRow("section name keeps its blanks") << QByteArray("[ Release ]\nDate=x\n") << "";
    // "[Options" lacks its closing bracket and so does not end the Release section: Date=x still
    // belongs to Release, while Date=y falls under the real Options heading.
    QTest::newRow("heading without bracket is a line")
        << QByteArray("[Release]\n[Options\nDate=x\n[Options]\nDate=y\n") << "x";
    QTest::newRow("quotes stripped") << QByteArray("[Release]\nDate=\"AIRAC 2612\"\n") << "AIRAC 2612";
    QTest::newRow("single quotes") << QByteArray("[Release]\nDate='x'\n") << "x";
    QTest::newRow("unpaired quote kept") << QByteArray("[Release]\nDate=\"x\n") << "\"x";
    QTest::newRow("other section") << QByteArray("[Options]\nDate=no\n[Release]\nDate=yes\n") << "yes";
    QTest::newRow("first key wins") << QByteArray("[Release]\nDate=a\nDate=b\n") << "a";
    // Only the first Release section is searched. It has no Date, and the second one is not used
    // to fill the gap.
    QTest::newRow("first section wins") << QByteArray("[Release]\nX=1\n[Release]\nDate=b\n") << "";
    QTest::newRow("empty value") << QByteArray("[Release]\nDate=\n") << "";
    QTest::newRow("no key") << QByteArray("[Release]\nVersion=3\n") << "";
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the c of "cembre" is one. The Latin-1 row below is split for the same reason.
    QTest::newRow("UTF-8") << QByteArray("[Release]\nDate=1 d\xC3\xA9" "cembre\n") << QString::fromUtf8("1 décembre");
    // The byte E9 followed by a plain letter is not valid UTF-8, so the text has to be read as a
    // single-byte encoding instead.
    QTest::newRow("Latin-1") << QByteArray("[Release]\nDate=1 d\xE9" "cembre\n") << QString::fromUtf8("1 décembre");
    // Bytes 80 to 9F tell code page 1252 from Latin-1: there 96 is an en dash, 80 the euro sign,
    // and 93 and 94 curly quotes, where Latin-1 has control characters.
    QTest::newRow("code page 1252") << QByteArray("[Release]\nDate=16 MAY 2024 \x96 \x80\x93x\x94\n")
                                    << QString::fromUtf8("16 MAY 2024 – €“x”");
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF[Release]\nDate=\xE2\x80\x93\n") << QString::fromUtf8("–");
    // The length is given in bytes: 26 UTF-16 units, the mark included, make 52. The literal's
    // units lie in the host's byte order, so the row is little-endian only on a little-endian
    // machine. fromRawData does not copy, which is fine for a literal that lives as long as the
    // program.
    QTest::newRow("UTF-16LE with its mark")
        << QByteArray::fromRawData(reinterpret_cast<const char *>(u"\uFEFF[Release]\r\nDate=\u2013 AIRAC\r\n"), 52)
        << QString::fromUtf8("– AIRAC");
    // The explicit length is needed because the text is full of zero bytes, at the first of which
    // a plain C string would end. Two bytes of mark, 18 for the heading, 2 for the line feed, 10
    // for "Date=" and 2 for the dash make 34.
    QTest::newRow("UTF-16BE with its mark")
        << QByteArray("\xFE\xFF\0[\0R\0e\0l\0e\0a\0s\0e\0]\0\n\0D\0a\0t\0e\0=\x20\x13", 34)
        << QString::fromUtf8("–");
    QTest::newRow("end-of-file Ctrl-Z") << QByteArray("[Release]\nDate=16 MAY 2024\x1A") << "16 MAY 2024";
    QTest::newRow("Ctrl-Z on a line of its own") << QByteArray("[Release]\r\nDate=a\r\n\x1A") << "a";
    // Of 3000 characters the first 2047 are kept; a value that is too long is cut, not dropped.
    QTest::newRow("capped at 2047") << (QByteArray("[Release]\nDate=") + QByteArray(3000, 'x'))
                                    << QString(2047, QLatin1Char('x'));
}

void TestDisc::readsReleaseInformation()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, date);
    QCOMPARE(AutorunInfo::fromText(content).releaseDate(), date);
}

// The value must be a whole number from end to end and not zero. "12abc" and "1.5" fail as
// numbers, "true" and "yes" are not numbers, and both 0x and $ introduce hex digits, so "$10"
// counts and "$0" is zero. 99999999999 does not fit in 32 bits and gives false, while 0xFFFFFFFF
// just fits and gives true.
void TestDisc::readsEnlargeOption_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("enlarge");
    const std::pair<const char *, bool> cases[] = {
        {"1", true},      {"-1", true},    {"0x10", true},  {"0X10", true},  {"$10", true},
        {"\"1\"", true},  {"0", false},    {"true", false}, {"yes", false},  {"", false},
        {"0x", false},    {"1.5", false},  {"12abc", false}, {"$0", false},  {"99999999999", false},
        {"0xFFFFFFFF", true},
    };
    // The empty value gets a label of its own so that its row can be told apart in the test
    // output.
    for (const auto &[value, enlarge] : cases)
        QTest::newRow(value[0] ? value : "(empty)") << QString::fromLatin1(value) << enlarge;
}

void TestDisc::readsEnlargeOption()
{
    QFETCH(QString, value);
    QFETCH(bool, enlarge);
    const QByteArray text = "[options]\nallowrightimageenlarge=" + value.toUtf8() + "\n";
    QCOMPARE(AutorunInfo::fromText(text).allowRightImageEnlarge(), enlarge);
}

// Loading a file that does not exist is no error: the caller gets an object with an empty date and
// enlarging switched off.
void TestDisc::missingReleaseFileGivesDefaults()
{
    const AutorunInfo info = AutorunInfo::load(QStringLiteral("/nonexistent/autorun.inf"));
    QCOMPARE(info.releaseDate(), QString());
    QVERIFY(!info.allowRightImageEnlarge());
}

void TestDisc::findsFilesRegardlessOfLetterCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("as written") << "aip/pdf/GEN_1.pdf" << "aip/pdf/GEN_1.pdf";
    QTest::newRow("file name case") << "aip/pdf/gen_1.PDF" << "aip/pdf/GEN_1.pdf";
    QTest::newRow("folder case") << "AIP/PDF/GEN_1.pdf" << "aip/pdf/GEN_1.pdf";
    QTest::newRow("subfolder") << "aip/pdf/charts/ad2.pdf" << "aip/pdf/Charts/AD2.pdf";
    QTest::newRow("a folder is no file") << "aip/pdf" << "";
    QTest::newRow("folder named like a file") << "sup/data.mdb" << "";
    QTest::newRow("absent") << "aip/pdf/none.pdf" << "";
    QTest::newRow("trailing separator") << "aip/pdf/" << "";
    // Dup.pdf and DUP.pdf both match and neither is spelled as asked. "DUP" sorts first because
    // capital U (0x55) comes before small u (0x75), which makes the answer independent of the
    // order in which the file system lists names.
    QTest::newRow("several match: the first by name") << "aip/pdf/dup.pdf" << "aip/pdf/DUP.pdf";
    // AD2.pdf is a folder here and would sort before Ad2.PDF, so the kind of entry has to be
    // checked before the first match is taken.
    QTest::newRow("a folder matching is passed over") << "aip/pdf/ad2.pdf" << "aip/pdf/Ad2.PDF";
    QTest::newRow("a FIFO matching is passed over") << "aip/pdf/pipe.pdf" << "aip/pdf/pipe.PDF";
    // The plain file "charts" also matches CHARTS, but a path cannot go on through a file, so the
    // folder Charts must be chosen.
    QTest::newRow("a file matching a folder's name is passed over")
        << "aip/pdf/CHARTS/AD2.pdf" << "aip/pdf/Charts/AD2.pdf";
    QTest::newRow("beyond ASCII") << QString::fromUtf8("aip/pdf/ÄRNBERG.pdf")
                                  << QString::fromUtf8("aip/pdf/Ärnberg.pdf");
    // Lowering capital sigma on its own gives σ, while the file name ends in ς. The two match only
    // if both are folded to a common form, not merely put in lower case.
    QTest::newRow("Greek, a final sigma") << QString::fromUtf8("aip/pdf/ΡΌΔΟΣ.pdf")
                                          << QString::fromUtf8("aip/pdf/Ρόδος.pdf");
    // These two letters are a case pair outside the basic plane, each stored as two UTF-16 units.
    // Folding unit by unit would leave them different.
    QTest::newRow("beyond UTF-16's single units") << QString::fromUtf8("aip/pdf/\U00010428.pdf")
                                                  << QString::fromUtf8("aip/pdf/\U00010400.pdf");
}

// The same rules whether each look-up lists its folders or a set's listings
// are kept across look-ups.
void TestDisc::findsFilesRegardlessOfLetterCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    touch(root + "aip/pdf/GEN_1.pdf");
    touch(root + "aip/pdf/Charts/AD2.pdf");
    touch(root + "aip/pdf/Dup.pdf");
    touch(root + "aip/pdf/DUP.pdf");
    QDir().mkpath(root + "aip/pdf/AD2.pdf");
    touch(root + "aip/pdf/Ad2.PDF");
    fifo(root + "aip/pdf/PIPE.pdf");
    touch(root + "aip/pdf/pipe.PDF");
    touch(root + "aip/pdf/charts");
    touch(root + QString::fromUtf8("aip/pdf/Ärnberg.pdf"));
    touch(root + QString::fromUtf8("aip/pdf/Ρόδος.pdf"));
    touch(root + QString::fromUtf8("aip/pdf/\U00010400.pdf"));
    QDir().mkpath(root + "sup/data.mdb");
    const QString expected = found.isEmpty() ? QString() : root + found;
    QCOMPARE(DiscPaths::resolveFile(root + asked), expected);
    // The question is asked twice with the same FolderNames: what the first look-up leaves behind
    // must not change the second answer.
    FolderNames names;
    QCOMPARE(DiscPaths::resolveFile(root + asked, &names), expected);
    QCOMPARE(DiscPaths::resolveFile(root + asked, &names), expected);
}

// A catalogue names tens of thousands of documents: those not found as
// written are matched against one listing of their folder, not one each.
void TestDisc::listsEachFolderOnceForASet()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    for (int i = 0; i < 50; ++i)
        touch(root + QStringLiteral("aip/pdf/DOC_%1.pdf").arg(i));
    // Needed for the count below: a folder changed a moment ago may change again without its time
    // moving, so one listing of it could not be relied on. It comes after the files are made, as
    // each of them renews the folder's time.
    settle(root + "aip/pdf");
    FolderNames names;
    const auto resolve = [&](const QString &name) {
        return DocumentPaths::resolveCatalogueDocument(root, "aip", name, &names);
    };
    for (int i = 0; i < 50; ++i) {
        QVERIFY(!resolve(QStringLiteral("doc_%1.PDF").arg(i)).isEmpty());
        QVERIFY(resolve(QStringLiteral("missing_%1.pdf").arg(i)).isEmpty());
    }
    // A hundred names missed as written, 50 of them present in other case and 50 absent, and one
    // listing answered them all. Absent names count too: they must not cause a fresh listing each.
    QCOMPARE(names.listings(), 1);

    // A change to the folder is seen at the next name not found as written.
    touch(root + "aip/pdf/Added.pdf");
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", "ADDED.PDF", &names),
             QFileInfo(root + "aip/pdf/Added.pdf").canonicalFilePath());
    QCOMPARE(names.listings(), 2);
}

void TestDisc::seesFilesAddedAfterTheListing_data()
{
    QTest::addColumn<bool>("settled");
    QTest::newRow("folder changed long ago") << true;
    // A file system keeps times coarsely: a folder changed again within its
    // clock tick keeps its time.
    QTest::newRow("folder changed just now, again within a tick") << false;
}

// Asks for a name before the file exists, after it is added and after it is removed, all through
// one FolderNames, so an outdated listing would show as a wrong answer.
void TestDisc::seesFilesAddedAfterTheListing()
{
    QFETCH(bool, settled);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QByteArray folder = QFile::encodeName(root + "aip/pdf");
    touch(root + "aip/pdf/a.pdf");
    if (settled)
        settle(root + "aip/pdf");
    // The folder's times are noted before the first look-up lists it, so that they can be put back
    // later. The word struct is required because the function stat hides the type of the same
    // name.
    struct stat listed {};
    QCOMPARE(::stat(folder.constData(), &listed), 0);
    FolderNames names;
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", "B.pdf", &names), QString());
    touch(root + "aip/pdf/b.PDF");
    if (!settled) {
        // Puts the folder's old time back, as if b.PDF had arrived within the same clock tick.
        // Comparing modification times then shows no change, yet the file must still be found.
        const timespec times[2] = {listed.st_atim, listed.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, folder.constData(), times, 0), 0);
    }
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", "B.pdf", &names),
             QFileInfo(root + "aip/pdf/b.PDF").canonicalFilePath());
    QVERIFY(QFile::remove(root + "aip/pdf/b.PDF"));
    // The folder was changed only moments before, in both rows, so the removal may leave its time
    // as it was; the name must be gone all the same.
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", "B.pdf", &names), QString());
}

// A set is offered when its catalogue is a regular file, in whatever letter case folder and file
// are written. The pdf folder alone is not enough, and the names reported are the program's own,
// so AMDT on the disc appears as "amdt".
void TestDisc::offersExactlyTheSetsPresent()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    touch(root + "aip/data.mdb");
    touch(root + "AMDT/DATA.MDB");
    QDir().mkpath(root + "sup/data.mdb"); // a folder does not count
    QDir().mkpath(root + "aic/pdf");      // a set without its catalogue
    QStringList available;
    for (const DocumentSet &set : DocumentSets::all()) {
        if (DocumentSets::isAvailable(root, set))
            available << QString::fromLatin1(set.folder);
    }
    QCOMPARE(available, (QStringList{"aip", "amdt"}));
    QCOMPARE(DocumentSets::forTag(4)->folder, "suma");
    // An unknown tag gives a null pointer, so callers must check the result before using it.
    QCOMPARE(DocumentSets::forTag(7), nullptr);
}

// A FIFO, whatever its name, is no file: opening one would wait for a writer
// and freeze the window. Symlinks to regular files count as the file.
void TestDisc::specialFilesAreAbsent()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    // One FIFO is named as the program asks and the next in other case, so both the direct look-up
    // and the match against a listing have to reject it.
    fifo(root + "aip/data.mdb");
    fifo(root + "AIC/DATA.MDB");
    touch(root + "real.mdb");
    symlink(root + "real.mdb", root + "sup/data.mdb");
    fifo(root + "autorun.inf");
    fifo(root + "Help.pdf");
    fifo(root + "sup/pdf/a.pdf");

    QElapsedTimer timer;
    timer.start();
    QStringList available;
    for (const DocumentSet &set : DocumentSets::all()) {
        if (DocumentSets::isAvailable(root, set))
            available << QString::fromLatin1(set.folder);
    }
    QCOMPARE(available, QStringList{"sup"});
    QCOMPARE(DiscPaths::resolveFile(root + "autorun.inf"), QString());
    QCOMPARE(AutorunInfo::load(root + "autorun.inf").releaseDate(), QString());
    QCOMPARE(DocumentPaths::resolveStandaloneDocument(root, "Help"), QString());
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "sup", "a.pdf"), QString());
    // The same FIFO asked for in other letter case, which goes through the folder's listing
    // instead of the name as written.
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "sup", "A.PDF"), QString());
    // Opening a FIFO waits for a writer; none of this may come near that.
    QVERIFY(timer.elapsed() < 5000);
}

void TestDisc::documentsStayInsideTheirFolder_data()
{
    QTest::addColumn<QString>("pdfFileName");
    QTest::addColumn<QString>("loaded"); // relative to the disc, or empty when refused
    QTest::newRow("plain") << "GEN_1.pdf" << "aip/pdf/GEN_1.pdf";
    QTest::newRow("backslashes") << "charts\\AD2.pdf" << "aip/pdf/charts/AD2.pdf";
    QTest::newRow("other letter case") << "CHARTS\\ad2.PDF" << "aip/pdf/charts/AD2.pdf";
    QTest::newRow("up and back in") << "charts\\..\\GEN_1.pdf" << "aip/pdf/GEN_1.pdf";
    // This file exists on the disc, so it is refused because the name climbs out of the set's pdf
    // folder, not because it is missing.
    QTest::newRow("into another set") << "..\\..\\aic\\pdf\\AIC_1.pdf" << "";
    QTest::newRow("off the disc") << "../../../../../../../../../../etc/passwd" << "";
    QTest::newRow("off the disc, backslashes") << "..\\..\\..\\..\\..\\..\\..\\etc\\passwd" << "";
    // The leading slash does not restart the path at the root: the name is looked up below the pdf
    // folder, where there is no etc/passwd.
    QTest::newRow("absolute name stays inside") << "/etc/passwd" << "";
    QTest::newRow("the pdf folder itself") << "" << "";
    // Unlike a name with "..", a symlink may lead out of the pdf folder as long as it ends on the
    // disc. The path returned is that of the file it leads to.
    QTest::newRow("symlink within the disc") << "shared.pdf" << "common/shared.pdf";
    QTest::newRow("symlink off the disc") << "outside.pdf" << "";
    QTest::newRow("folder symlink off the disc") << "away\\secret.pdf" << "";
}

// A catalogue names files inside its set's pdf folder; a name that leads
// elsewhere is treated as a file not on the disc. Symlinks that stay on the
// disc are followed.
void TestDisc::documentsStayInsideTheirFolder()
{
    QFETCH(QString, pdfFileName);
    QFETCH(QString, loaded);
    QTemporaryDir outside;
    // Both files really exist off the disc, so an empty answer for them shows a refusal and not a
    // dangling link.
    touch(outside.filePath("outside.pdf"));
    touch(outside.filePath("secret.pdf"));
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    touch(root + "aip/pdf/GEN_1.pdf");
    touch(root + "aip/pdf/charts/AD2.pdf");
    touch(root + "aic/pdf/AIC_1.pdf");
    touch(root + "common/shared.pdf");
    symlink(root + "common/shared.pdf", root + "aip/pdf/shared.pdf");
    symlink(outside.filePath("outside.pdf"), root + "aip/pdf/outside.pdf");
    symlink(outside.path(), root + "aip/pdf/away");

    // Canonical paths are compared because the look-up returns them, and the temporary folder may
    // itself be reached through a symlink.
    const QString expected = loaded.isEmpty() ? QString() : QFileInfo(root + loaded).canonicalFilePath();
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", pdfFileName), expected);
}

void TestDisc::resolvesFromARelativeDiscFolder_data()
{
    QTest::addColumn<QString>("disc");
    QTest::newRow("dot") << "./";
    QTest::newRow("by name from above") << "../disc/";
}

// A disc folder given relative to the current folder holds its documents too.
void TestDisc::resolvesFromARelativeDiscFolder()
{
    QFETCH(QString, disc);
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/disc/");
    touch(root + "Help.pdf");
    touch(root + "aip/pdf/a.pdf");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    // Both answers are collected before anything is compared. A failing QCOMPARE returns at once,
    // which would leave later tests running in a temporary folder that has just been deleted.
    const QString help = DocumentPaths::resolveStandaloneDocument(disc, "Help");
    const QString document = DocumentPaths::resolveCatalogueDocument(disc, "aip", "a.pdf");
    QDir::setCurrent(before);
    QCOMPARE(help, QFileInfo(root + "Help.pdf").canonicalFilePath());
    QCOMPARE(document, QFileInfo(root + "aip/pdf/a.pdf").canonicalFilePath());
}

// A document that is there but cannot be read is present (not "not in this
// CD ROM") and gets a message of its own, which the viewer reports.
void TestDisc::tellsUnreadableFromMissing()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    touch(root + "aip/pdf/a.pdf");
    const QString path = DocumentPaths::resolveCatalogueDocument(root, "aip", "a.pdf");
    QVERIFY(!path.isEmpty());
    QCOMPARE(DocumentPaths::readFailureMessage(path), QString());
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root (skyrell-disc's test runs the check as nobody)");
    // Write permission alone remains, so opening the file for reading fails while its folder can
    // still be searched. The look-up must go on returning the same path, leaving the failure to
    // readFailureMessage.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", "a.pdf"), path);
    const QString message = DocumentPaths::readFailureMessage(path);
    QVERIFY2(message.startsWith("The file \"a.pdf\" is on the disc but cannot be read: "), qPrintable(message));
}

void TestDisc::filesTheDiscSuppliesStayOnIt_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("onDisc"); // the symlink leads to another place on the disc
    // Each item gets two rows, one per direction of the symlink, ten in all. The test picks its
    // setup and checks by comparing these exact strings.
    for (const char *item : {"catalogue", "set folder", "pdf folder", "autorun.inf", "stand-alone document"}) {
        QTest::addRow("%s leading off the disc", item) << QString::fromLatin1(item) << false;
        QTest::addRow("%s leading elsewhere on the disc", item) << QString::fromLatin1(item) << true;
    }
}

// A symlink on the disc that leads off it is no file of the disc, whatever
// it stands for; one that stays on the disc is followed.
void TestDisc::filesTheDiscSuppliesStayOnIt()
{
    QFETCH(QString, item);
    QFETCH(bool, onDisc);
    QTemporaryDir dir;
    // The disc is a subfolder, so that "elsewhere" can lie beside it: off the disc, yet removed
    // with the same temporary folder.
    const QString root = dir.path() + QStringLiteral("/disc/");
    // What the symlink leads to, off the disc or in a folder of its own on it.
    const QString target = onDisc ? root + "common/" : dir.path() + QStringLiteral("/elsewhere/");
    // The date holds the target's own path, so reading it back proves that the file behind the
    // symlink was the one read.
    const QByteArray release = "[Release]\nDate=" + target.toUtf8() + "\n";
    {
        // The block closes the file at its end, which writes out buffered data before the file is
        // loaded below.
        QDir().mkpath(target + "aip/pdf");
        QFile file(target + "autorun.inf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(release);
    }
    touch(target + "data.mdb");
    touch(target + "aip/data.mdb");
    touch(target + "Help.pdf");
    touch(root + "pdfs/a.pdf");
    // A document in a pdf folder leading off the disc that leads back onto it.
    symlink(root + "pdfs/a.pdf", target + "aip/pdf/a.pdf");
    QDir().mkpath(root);

    const QString catalogue = DocumentSets::cataloguePath(root, "aip");
    if (item == "catalogue") {
        symlink(target + "data.mdb", catalogue);
    } else if (item == "set folder") {
        symlink(target + "aip", root + "aip");
    } else if (item == "pdf folder") {
        // The catalogue is a real file here, so the pdf folder is the only part of the set that is
        // a symlink.
        touch(catalogue);
        symlink(target + "aip/pdf", root + "aip/pdf");
    } else if (item == "autorun.inf") {
        symlink(target + "autorun.inf", root + "autorun.inf");
    } else {
        symlink(target + "Help.pdf", root + "Help.pdf");
    }

    // Availability, catalogue path and connection must agree about the same symlink. Setting a
    // data source that leads off the disc is accepted; the error comes when the connection is
    // asked for its catalogue file.
    if (item == "catalogue" || item == "set folder") {
        QCOMPARE(DocumentSets::isAvailable(root, *DocumentSets::forTag(1)), onDisc);
        QCOMPARE(DocumentSets::catalogueFile(root, "aip").isEmpty(), !onDisc);
        CatalogueConnection connection;
        connection.setDataSource(catalogue, root);
        if (onDisc)
            QCOMPARE(connection.catalogueFile(), QFileInfo(catalogue).canonicalFilePath());
        else
            QVERIFY_THROWS_EXCEPTION(CatalogueError, connection.catalogueFile());
    }
    if (item == "set folder" || item == "pdf folder") {
        // The document itself ends on the disc in both rows, so checking only where the file ends
        // up would let it through. The folder on the way has to be checked as well, both for the
        // name as written and for one matched through a listing.
        QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", "a.pdf").isEmpty(), !onDisc);
        FolderNames names;
        QCOMPARE(DocumentPaths::resolveCatalogueDocument(root, "aip", "A.PDF", &names).isEmpty(), !onDisc);
    }
    if (item == "autorun.inf") {
        QCOMPARE(AutorunInfo::pathOnDisc(root).isEmpty(), !onDisc);
        QCOMPARE(AutorunInfo::loadFromDisc(root).releaseDate(), onDisc ? target : QString());
    }
    if (item == "stand-alone document")
        QCOMPARE(DocumentPaths::resolveStandaloneDocument(root, "Help").isEmpty(), !onDisc);
}

// A folder name whose bytes are not UTF-8 reaches the program with
// replacement characters; the folder is then not found under that name.
void TestDisc::tellsUnreadableFolderNames()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    // Lone E9 bytes are not valid UTF-8. The folder is made with mkdir because a QString could not
    // carry these bytes to the file system unchanged.
    const QByteArray notUtf8 = base + "/disc-\xE9t\xE9";
    QCOMPARE(::mkdir(notUtf8.constData(), 0755), 0);
    const QString asGiven = DiscPaths::asFolder(QFile::decodeName(notUtf8));
    QVERIFY(asGiven.contains(QChar::ReplacementCharacter));
    QVERIFY(!DiscPaths::nameIsReadable(asGiven));

    // A name that holds the replacement character itself is readable.
    const QString replacement = dir.path() + QStringLiteral("/disc-\uFFFD/");
    QVERIFY(QDir().mkpath(replacement));
    QVERIFY(DiscPaths::nameIsReadable(replacement));
    QVERIFY(DiscPaths::nameIsReadable(dir.path() + QStringLiteral("/d\u00E9j\u00E0/")));
    // A folder need not exist for its name to be readable. The answer is false only where the name
    // holds a replacement character and no such folder is found.
    QVERIFY(DiscPaths::nameIsReadable(dir.path() + QStringLiteral("/absent/")));
    // Removed by its bytes: the temporary folder's removal goes by names.
    QCOMPARE(::rmdir(notUtf8.constData()), 0);
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestDisc)
#include "tst_disc.moc"
