#include "AutorunInfo.h"
#include "DiscPaths.h"
#include "DocumentSets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell;

namespace {
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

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
    void offersExactlyTheSetsPresent();
};

void TestDisc::readsReleaseInformation_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("date");
    QTest::newRow("plain") << QByteArray("[Release]\nDate=15 December 2026\n") << "15 December 2026";
    QTest::newRow("CRLF, blanks, other case") << QByteArray("[ release ]\r\n  DATE =  01 JAN 2027  \r\n")
                                              << "01 JAN 2027";
    QTest::newRow("quotes stripped") << QByteArray("[Release]\nDate=\"AIRAC 2612\"\n") << "AIRAC 2612";
    QTest::newRow("single quotes") << QByteArray("[Release]\nDate='x'\n") << "x";
    QTest::newRow("unpaired quote kept") << QByteArray("[Release]\nDate=\"x\n") << "\"x";
    QTest::newRow("other section") << QByteArray("[Options]\nDate=no\n[Release]\nDate=yes\n") << "yes";
    QTest::newRow("first key wins") << QByteArray("[Release]\nDate=a\nDate=b\n") << "a";
    QTest::newRow("first section wins") << QByteArray("[Release]\nX=1\n[Release]\nDate=b\n") << "";
    QTest::newRow("empty value") << QByteArray("[Release]\nDate=\n") << "";
    QTest::newRow("no key") << QByteArray("[Release]\nVersion=3\n") << "";
    QTest::newRow("UTF-8") << QByteArray("[Release]\nDate=1 d\xC3\xA9" "cembre\n") << QString::fromUtf8("1 décembre");
    QTest::newRow("Latin-1") << QByteArray("[Release]\nDate=1 d\xE9" "cembre\n") << QString::fromUtf8("1 décembre");
    QTest::newRow("capped at 2047") << (QByteArray("[Release]\nDate=") + QByteArray(3000, 'x'))
                                    << QString(2047, QLatin1Char('x'));
}

void TestDisc::readsReleaseInformation()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, date);
    QCOMPARE(AutorunInfo::fromText(content).releaseDate(), date);
}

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
}

void TestDisc::findsFilesRegardlessOfLetterCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    touch(root + "aip/pdf/GEN_1.pdf");
    touch(root + "aip/pdf/Charts/AD2.pdf");
    QDir().mkpath(root + "sup/data.mdb");
    QCOMPARE(DiscPaths::resolveFile(root + asked), found.isEmpty() ? QString() : root + found);
}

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
    QCOMPARE(DocumentSets::forTag(7), nullptr);
}

QTEST_GUILESS_MAIN(TestDisc)
#include "tst_disc.moc"
