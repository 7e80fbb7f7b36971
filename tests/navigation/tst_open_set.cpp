/*
 * Opens document sets from a small disc built for each test and checks what OpenSet signals and
 * what its table, tree and document paths then hold. A test must write its files first, call
 * start(), attach its spies and only then call open(). From there the read runs on after open()
 * returns, and catalogueRead hands its result straight to adopt(), so the tests wait for opened or
 * failed.
 */
#include "catalogue/CatalogueTable.h"
#include "catalogue/DocumentSets.h"
#include "navigation/BrowsePane.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/OpenSet.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace skyrell;
using namespace testsupport;

namespace {

// A set being opened as the window opens it: the browse pane follows, and
// the catalogue read is taken over at once.
struct Opening {
    TestDiscBuilder disc;
    QWidget area;
    // Declared after the disc and the area, so it is destroyed before them.
    std::unique_ptr<OpenSet> set;
    BrowsePane *browse = nullptr;

    void start()
    {
        set = std::make_unique<OpenSet>(CatalogueReader(readerProgram()), disc.root());
        browse = new BrowsePane(set->table(), &area, set.get());
        set->follow(browse, nullptr);
        QObject::connect(set.get(), &OpenSet::catalogueRead, set.get(), &OpenSet::adopt);
    }
};

} // namespace

class TestOpenSet : public QObject {
    Q_OBJECT

private slots:
    void opensInStepsAndResolvesItsDocuments()
    {
        Opening o;
        // Row 2 names row 1 as its parent, so the table gets two rows but the top level of the
        // tree just one.
        QVERIFY(o.disc.catalogue("aip", {docRow(1, std::nullopt, "GEN", "GEN", QStringLiteral("GEN.pdf")),
                                         docRow(2, 1, "AD", "AD", QStringLiteral("charts\\AD.pdf"))}));
        // AD.pdf is left off the disc on purpose: its row is in the table, yet its path must come
        // back empty.
        o.disc.file("aip/pdf/GEN.pdf");
        o.start();
        // A spy records only what is emitted after it is made, so all three must exist before
        // open().
        QSignalSpy progress(o.set.get(), &OpenSet::progress);
        QSignalSpy opened(o.set.get(), &OpenSet::opened);
        QSignalSpy failed(o.set.get(), &OpenSet::failed);
        o.set->open(QStringLiteral("aip"));
        QVERIFY(o.set->opening());
        QCOMPARE(progress.value(0).value(0).toInt(), 0);
        QVERIFY(opened.wait(20000));
        QVERIFY(!o.set->opening());
        QVERIFY(failed.isEmpty());
        QCOMPARE(o.set->set(), QStringLiteral("aip"));
        QCOMPARE(o.set->table()->rowCount(), 2);
        QCOMPARE(o.browse->tree()->catalogueModel()->rowCount(), 1);
        QCOMPARE(o.set->documentPath(QStringLiteral("GEN.pdf")), o.disc.root() + "aip/pdf/GEN.pdf");
        QCOMPARE(o.set->documentPath(QStringLiteral("charts\\AD.pdf")), QString());

        // The open set chosen again stays as it is.
        progress.clear();
        o.set->open(QStringLiteral("aip"));
        QVERIFY(progress.isEmpty());
        QVERIFY(!o.set->opening());
    }

    void aSetThatCannotBeReadFails()
    {
        Opening o;
        // The file is where the catalogue belongs but holds plain text, so the set is found and
        // the read of it fails.
        o.disc.file("aip/data.mdb", "not a catalogue");
        o.start();
        QSignalSpy opened(o.set.get(), &OpenSet::opened);
        QSignalSpy failed(o.set.get(), &OpenSet::failed);
        o.set->open(QStringLiteral("aip"));
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.last().at(0).toString(), DocumentSets::OpenFailureMessage);
        QVERIFY(!o.set->opening());
        QVERIFY(opened.isEmpty());
    }
};

QTEST_MAIN(TestOpenSet)
#include "tst_open_set.moc"
