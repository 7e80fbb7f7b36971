#include "app/TfrmAIP.h"
#include "fulltext/FullTextFixtures.h"
#include "navigation/AllSetsTextPane.h"
#include "navigation/FullTextPane.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/SearchPane.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/fulltext/FullTextResultModel.h"
#include "support/TestWindowEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSignalSpy>
#include <QAbstractItemModelTester>
#include <QTest>
#include <QTreeView>

using namespace skyrell;
using namespace testsupport;

namespace {

// Four sets that find "frequency" in their titles or keywords, save AMDT, which
// the selector lists before the supplements and the circulars; the AIC and
// supplement sets share IDs. NOTAM List A cannot be read.
void makeDisc(TestDiscBuilder &disc)
{
    QVERIFY(disc.catalogue("aip", {docRow(1, std::nullopt, "GEN", "GEN"),
                                   docRow(2, 1, "GEN 3.4 Frequency list", "Frequencies", QStringLiteral("GEN_3_4.pdf")),
                                   docRow(3, 1, "GEN 2.1 Units", "Units", QStringLiteral("GEN_2_1.pdf")),
                                   docRow(4, std::nullopt, "ENR Frequency", "ENR"),
                                   docRow(5, 4, "ENR 6 Radio Frequency chart", "Chart", QStringLiteral("ENR_6.pdf"))}));
    QVERIFY(disc.catalogue("amdt", {docRow(1, std::nullopt, "AMDT 1/26", "1/26", QStringLiteral("AMDT_1.pdf"))}));
    QVERIFY(disc.catalogue("sup",
                           {docRow(11, std::nullopt, "SUP 3/26 Frequency change", "3/26", QStringLiteral("SUP_03.pdf")),
                            docRow(12, std::nullopt, "SUP 4/26 Works", "4/26", QStringLiteral("SUP_04.pdf"))},
                           {KeywordRow{QStringLiteral("FREQUENCY"), 12}}));
    QVERIFY(disc.catalogue("aic", {docRow(11, std::nullopt, "AIC 2026", "2026"),
                                   docRow(12, 11, "AIC 05/26 Frequency congestion", "05/26", QStringLiteral("AIC_05.pdf"))}));
    for (const char *file : {"aip/pdf/GEN_3_4.pdf", "aip/pdf/ENR_6.pdf", "sup/pdf/SUP_03.pdf", "sup/pdf/SUP_04.pdf",
                             "aic/pdf/AIC_05.pdf"})
        disc.file(QString::fromLatin1(file));
}

// The rows a tree shows, indented by their depth.
QStringList shownRows(const QAbstractItemModel *model, const QModelIndex &parent = {}, int depth = 0)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        rows << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        rows << shownRows(model, index, depth + 1);
    }
    return rows;
}

QModelIndex rowTitled(const QAbstractItemModel *model, const QString &title)
{
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

struct AllSetsWindow : WindowOnDisc {
    void open()
    {
        build(environment()).resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    TfrmAIP *w() const { return window.get(); }
    SearchPane *pane() const { return part<SearchPane>(w(), "pSearch"); }
    CatalogueTreeView *results() const { return tree(w(), "TreeListAllSets"); }
    // Searches every set as a user does: the Search tab, the box, the text and Enter.
    void searchAllSets(const QString &text)
    {
        clickPart(w(), "btnSearchPane");
        part<QCheckBox>(w(), "cbAllSets")->setChecked(true);
        QLineEdit *edit = part<QLineEdit>(w(), "edSearch");
        edit->setText(text);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The window opened on AIP and "Frequency" searched over every set, until rows are found.
    void openAndFindFrequency()
    {
        open();
        action(w(), "actDocSelAIP")->trigger();
        QVERIFY(waitForSet(w()));
        searchAllSets(QStringLiteral("Frequency"));
        QTRY_VERIFY_WITH_TIMEOUT(results()->model()->rowCount() > 0, 30'000);
    }
    // Enter on a result, as a user chooses it; with Ctrl for a new tab.
    void choose(const QString &title, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QModelIndex row = rowTitled(results()->model(), title);
        QVERIFY2(row.isValid(), qPrintable(title));
        clickPart(w(), "btnSearchPane");
        results()->setFocus();
        results()->setCurrentIndex(row);
        QTest::keyClick(results(), Qt::Key_Return, modifiers);
    }
};

// Three sets whose documents have text: two name the word searched for, one does not.
struct TextWindow : AllSetsWindow {
    void makeDisc()
    {
        QVERIFY(disc.catalogue("aip", {docRow(1, std::nullopt, "AD", "AD"),
                                       docRow(2, 1, "AD 2 QSSH Skyrhavn", "QSSH", QStringLiteral("qssh.pdf"))}));
        QVERIFY(disc.catalogue("sup", {docRow(11, std::nullopt, "SUP 3/26 Works", "3/26", QStringLiteral("sup3.pdf"))}));
        QVERIFY(disc.catalogue("aic", {docRow(5, std::nullopt, "AIC 05/26", "05/26", QStringLiteral("aic5.pdf"))}));
        QVERIFY(writeTextPdf(disc.root() + "aip/pdf/qssh.pdf",
                             {QStringLiteral("Skyrhavn aerodrome."), QStringLiteral("Tower frequency 118.700 MHz.")}));
        QVERIFY(writeTextPdf(disc.root() + "sup/pdf/sup3.pdf",
                             {QStringLiteral("Works on taxiway B."), QStringLiteral("Skyrhavn Tower, temporary frequency 121.500.")}));
        QVERIFY(writeTextPdf(disc.root() + "aic/pdf/aic5.pdf", {QStringLiteral("Bird strikes at Kallvik.")}));
    }
    void openWithIndex()
    {
        TfrmAIP::Environment env = environment();
        env.cacheFolder = userFolder.path();
        build(env).resize(1028, 920);
        const QString extractor = binDir() + QStringLiteral("/skyrell-pagetext");
        part<FullTextPane>(w(), "FullTextResults")->setExtractorProgram(extractor);
        textPane()->setExtractorProgram(extractor);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    AllSetsTextPane *textPane() const { return part<AllSetsTextPane>(w(), "AllSetsTextPane"); }
    void searchText(const QString &text)
    {
        clickPart(w(), "btnSearchPane");
        part<QCheckBox>(w(), "cbFullText")->setChecked(true);
        searchAllSets(text);
    }
    // Each set's caption, and its pages found as "file:page" below it.
    QStringList found() const
    {
        QStringList rows;
        const QAbstractItemModel *model = textPane()->resultView()->model();
        for (int set = 0; set < model->rowCount(); ++set) {
            const QModelIndex group = model->index(set, 0);
            rows << group.data().toString();
            for (int page = 0; page < model->rowCount(group); ++page) {
                const QModelIndex hit = model->index(page, 0, group);
                rows << QStringLiteral("  %1:%2")
                            .arg(hit.data(fulltext::FullTextResultModel::PdfFileNameRole).toString())
                            .arg(hit.data(fulltext::FullTextResultModel::PageRole).toInt());
            }
        }
        return rows;
    }
    // Enter on the page found in a file, as a user chooses it.
    void choosePage(const QString &file, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTreeView *view = textPane()->resultView();
        const QModelIndexList hits = view->model()->match(view->model()->index(0, 0),
                                                          fulltext::FullTextResultModel::PdfFileNameRole, file, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!hits.isEmpty(), qPrintable(file));
        clickPart(w(), "btnSearchPane");
        view->setFocus();
        view->setCurrentIndex(hits.first());
        QTest::keyClick(view, Qt::Key_Return, modifiers);
    }
};

} // namespace

class TestAllSets : public QObject {
    Q_OBJECT

private slots:
    void findsRowsOfEverySetUnderTheirCaptions();
    void choosingARowOpensItsSetAndDocument();
    void nothingFoundIsToldInThePane();
    void anotherDiscDropsTheSetsRead();
    void searchesTheTextOfEverySetAndOpensAPage();
};

void TestAllSets::findsRowsOfEverySetUnderTheirCaptions()
{
    AllSetsWindow f;
    makeDisc(f.disc);
    f.addEmptySets({QStringLiteral("suma")});
    f.open();
    action(f.w(), "actDocSelAIP")->trigger();
    QVERIFY(waitForSet(f.w()));

    f.searchAllSets(QStringLiteral("frequency"));
    // The sets other than the open one are still being read: the window goes on meanwhile.
    QVERIFY(f.pane()->allSetsStatusText().startsWith(QStringLiteral("Reading catalogues\u2026 ")));
    QVERIFY(tree(f.w(), "TreeListSearch")->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(f.results()->model()->rowCount() > 0, 30'000);

    // In the selector's order, each set's rows as its own tree would place them.
    QCOMPARE(shownRows(f.results()->model()), (QStringList{
                                                  "AIP",
                                                  "  ENR Frequency",
                                                  "    ENR 6 Radio Frequency chart",
                                                  "  GEN 3.4 Frequency list",
                                                  "Supplement",
                                                  "  SUP 3/26 Frequency change",
                                                  "  SUP 4/26 Works",
                                                  "AIC",
                                                  "  AIC 05/26 Frequency congestion",
                                              }));
    QVERIFY(f.results()->isExpanded(rowTitled(f.results()->model(), QStringLiteral("ENR Frequency"))));
    QCOMPARE(f.pane()->allSetsStatusText(), QStringLiteral("Not searched: NOTAM List A."));
    QCOMPARE(f.dialogs.kinds(), QStringList());

    // A header click sorts within each set; the sets keep their order.
    f.results()->model()->sort(0, Qt::DescendingOrder);
    const QStringList sorted = shownRows(f.results()->model());
    QCOMPARE(sorted.filter(QRegularExpression(QStringLiteral("^\\S"))),
             (QStringList{"AIP", "Supplement", "AIC"}));
    QCOMPARE(sorted.mid(1, 3), (QStringList{"  GEN 3.4 Frequency list", "  ENR Frequency",
                                            "    ENR 6 Radio Frequency chart"}));
}

void TestAllSets::choosingARowOpensItsSetAndDocument()
{
    AllSetsWindow f;
    makeDisc(f.disc);
    f.openAndFindFrequency();
    if (QTest::currentTestFailed())
        return;
    const int found = int(shownRows(f.results()->model()).size());
    CatalogueTreeView *browse = tree(f.w(), "TreeListBrowse");

    struct Choice {
        const char *title;
        const char *set;
        qint32 id;
        const char *document; // none for a row with children
        bool inNewTab = false; // chosen with Ctrl+Enter
    };
    // AIC and the supplements share ID 12: each opens its own set's row.
    const Choice choices[] = {
        {"AIC 05/26 Frequency congestion", "aic", 12, "aic/pdf/AIC_05.pdf"},
        {"SUP 4/26 Works", "sup", 12, "sup/pdf/SUP_04.pdf"},
        {"SUP 3/26 Frequency change", "sup", 11, "sup/pdf/SUP_03.pdf", true},
        {"GEN 3.4 Frequency list", "aip", 2, "aip/pdf/GEN_3_4.pdf"},
        {"ENR Frequency", "aip", 4, nullptr},
    };
    for (const Choice &choice : choices) {
        const QString title = QString::fromLatin1(choice.title);
        QSignalSpy shown(documentShower(f.w()), SIGNAL(shown(QString)));
        const int loads = int(f.views.last->loaded.size());
        f.choose(title, choice.inNewTab ? Qt::ControlModifier : Qt::NoModifier);
        QTRY_COMPARE_WITH_TIMEOUT(textProperty(f.w(), "CurrentSet"), QString::fromLatin1(choice.set), 20'000);
        QVERIFY(waitForSet(f.w()));
        // The browse tree takes the row over, under the Browse tab.
        QTRY_COMPARE_WITH_TIMEOUT(browse->focusedId(), std::optional<qint32>(choice.id), 20'000);
        QVERIFY(!browse->isHidden());
        QVERIFY(f.pane()->isHidden());
        QCOMPARE(QApplication::focusWidget(), browse);
        if (choice.document) {
            QVERIFY(shown.count() > 0 || shown.wait(10'000));
            QCOMPARE(shown.last().value(0).toString(), f.disc.root() + QString::fromLatin1(choice.document));
            QCOMPARE(f.views.last->placements.last(),
                     choice.inNewTab ? DocumentView::Placement::NewTab : DocumentView::Placement::CurrentTab);
        } else {
            QCOMPARE(int(f.views.last->loaded.size()), loads);
        }
        // The results stay for the next choice.
        QCOMPARE(int(shownRows(f.results()->model()).size()), found);
    }
    QCOMPARE(f.dialogs.kinds(), QStringList());
}

void TestAllSets::nothingFoundIsToldInThePane()
{
    AllSetsWindow f;
    makeDisc(f.disc);
    f.openAndFindFrequency();
    if (QTest::currentTestFailed())
        return;

    // The old rows go at once.
    f.searchAllSets(QStringLiteral("Nowhere"));
    QCOMPARE(f.results()->model()->rowCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.pane()->allSetsStatusText(), QStringLiteral("Not found in any set."), 20'000);
    QVERIFY(f.dialogs.shown.empty());

    // Without the box the open set is searched as before, box and all.
    part<QCheckBox>(f.w(), "cbAllSets")->setChecked(false);
    QVERIFY(f.results()->isHidden());
    QTest::keyClick(part<QLineEdit>(f.w(), "edSearch"), Qt::Key_Return);
    QCOMPARE(f.dialogs.kinds(), QStringList{QStringLiteral("plain")});
}

void TestAllSets::anotherDiscDropsTheSetsRead()
{
    AllSetsWindow f;
    makeDisc(f.disc);
    TestDiscBuilder other;
    QVERIFY(other.catalogue("amdt", {docRow(7, std::nullopt, "AMDT 2/26 Frequency", "2/26", QStringLiteral("A2.pdf"))}));
    f.openAndFindFrequency();
    if (QTest::currentTestFailed())
        return;

    f.dialogs.discFolders.push_back(other.root());
    f.actions().actOpenDisc->trigger();
    QCOMPARE(f.results()->model()->rowCount(), 0);
    action(f.w(), "actDocSelAMDT")->trigger();
    QVERIFY(waitForSet(f.w()));
    f.searchAllSets(QStringLiteral("Frequency"));
    QTRY_VERIFY_WITH_TIMEOUT(f.results()->model()->rowCount() > 0, 30'000);
    QCOMPARE(shownRows(f.results()->model()), (QStringList{"AMDT", "  AMDT 2/26 Frequency"}));
}

void TestAllSets::searchesTheTextOfEverySetAndOpensAPage()
{
    TextWindow f;
    f.makeDisc();
    f.openWithIndex();
    // The list's model keeps to the item models' rules as sets are read and their pages join it.
    QAbstractItemModelTester tester(f.textPane()->resultView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    action(f.w(), "actDocSelAIP")->trigger();
    QVERIFY(waitForSet(f.w()));

    // The other sets' documents are read for the search, in the background, and their pages join the list.
    f.searchText(QStringLiteral("frequency"));
    QVERIFY(f.pane()->allSetsStatusText().startsWith(QStringLiteral("Reading catalogues\u2026 ")));
    QVERIFY(!part<QCheckBox>(f.w(), "cbAllSets")->isHidden() && part<QCheckBox>(f.w(), "cbAllSets")->isEnabled());
    QVERIFY(part<FullTextPane>(f.w(), "FullTextResults")->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(f.found(), (QStringList{"AIP", "  qssh.pdf:2", "Supplement", "  sup3.pdf:2"}), 60'000);
    QTRY_VERIFY_WITH_TIMEOUT(!f.textPane()->isReading() && !f.textPane()->isSearching(), 60'000);
    QCOMPARE(f.pane()->allSetsStatusText(), QStringLiteral("2 pages found."));

    // Once read, a search finds at once what every set holds.
    f.searchText(QStringLiteral("Skyrhavn"));
    QTRY_COMPARE_WITH_TIMEOUT(f.found(), (QStringList{"AIP", "  qssh.pdf:1", "Supplement", "  sup3.pdf:2"}), 20'000);
    QVERIFY(!f.textPane()->isReading());

    // A page of another set opens that set and shows the page, its row focused in the browse tree.
    CatalogueTreeView *browse = tree(f.w(), "TreeListBrowse");
    f.choosePage(QStringLiteral("sup3.pdf"));
    QTRY_COMPARE_WITH_TIMEOUT(textProperty(f.w(), "CurrentSet"), QStringLiteral("sup"), 20'000);
    QVERIFY(waitForSet(f.w()));
    QTRY_COMPARE_WITH_TIMEOUT(browse->focusedId(), std::optional<qint32>(11), 20'000);
    QTRY_COMPARE_WITH_TIMEOUT(f.views.last->loaded.value(f.views.last->loaded.size() - 1),
                              QFileInfo(f.disc.root() + "sup/pdf/sup3.pdf").canonicalFilePath(), 20'000);
    QCOMPARE(f.views.last->shownPage, 2);
    QCOMPARE(f.views.last->found, QStringLiteral("Skyrhavn"));
    QCOMPARE(f.views.last->placements.last(), DocumentView::Placement::CurrentTab);

    // Ctrl+Enter opens the page in a new tab, back in the first set.
    f.choosePage(QStringLiteral("qssh.pdf"), Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(textProperty(f.w(), "CurrentSet"), QStringLiteral("aip"), 20'000);
    QTRY_COMPARE_WITH_TIMEOUT(f.views.last->loaded.value(f.views.last->loaded.size() - 1),
                              QFileInfo(f.disc.root() + "aip/pdf/qssh.pdf").canonicalFilePath(), 20'000);
    QCOMPARE(f.views.last->shownPage, 1);
    QCOMPARE(f.views.last->placements.last(), DocumentView::Placement::NewTab);
    QCOMPARE(f.dialogs.kinds(), QStringList());
}

QTEST_MAIN(TestAllSets)
#include "tst_all_sets.moc"
