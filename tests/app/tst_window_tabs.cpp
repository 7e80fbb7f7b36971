// The window with the real document view: documents opened in tabs from the
// browse tree and from a link, cycled, closed and reopened with the window's
// keys wherever the focus is, back and forward within a tab, and the tabs
// coming back after a restart, also past a damaged file.

#include "app/TfrmAIP.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "support/TestWindowEnvironment.h"
#include "viewer/DocumentViewLoader.h"
#include "../pdfview/PdfFixtures.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace skyrell;
using namespace testsupport;

namespace {

QList<CatalogueRow> aipRows()
{
    return {docRow(1, std::nullopt, "GEN", "GEN"),
            docRow(2, 1, "GEN 1.1 Authority", "Authority", QStringLiteral("GEN_1_1.pdf")),
            docRow(3, std::nullopt, "AD Part 3 ESXX aerodrome", "AD", QStringLiteral("AD.pdf"))};
}

struct TabWindow {
    TestDiscBuilder disc;
    QTemporaryDir userFolder;
    ScriptedDialogs dialogs;
    DocumentViewLoader loader{binDir() + QStringLiteral("/skyrell-pdfview")};
    std::unique_ptr<TfrmAIP> window;

    void makeDisc()
    {
        QVERIFY(disc.catalogue("aip", aipRows()));
        // GEN 1.1's first page is one large link to the aerodrome's document.
        writeLinkedPdf(disc.root() + "aip/pdf/GEN_1_1.pdf", {{"Authority", "See AD"}, {"Two"}},
                       {{0, QRectF(0, 0, 595, 500), "/A << /S /GoToR /F (AD.pdf) /D [1 /Fit] >>"}});
        writeTestPdf(disc.root() + "aip/pdf/AD.pdf", {{"Aerodrome"}, {"Charts"}, {"Frequencies"}});
    }
    void open()
    {
        QString error;
        DocumentViewFactory *views = loader.factory(&error);
        QVERIFY2(views, qPrintable(error));
        TfrmAIP::Environment env = testWindowEnvironment(dialogs, disc.root());
        env.dataFolder = userFolder.path();
        window = std::make_unique<TfrmAIP>(*views, env);
        window->resize(1028, 920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void chooseAip()
    {
        action(window.get(), "actDocSelAIP")->trigger();
        QVERIFY(waitForSet(window.get()));
    }
    QTabBar *tabBar() const { return part<QTabBar>(window.get(), "tabBar"); }
    QStringList tabs() const
    {
        QStringList texts;
        for (int i = 0; i < tabBar()->count(); ++i)
            texts << tabBar()->tabText(i);
        return texts;
    }
    // The pages of the tab in view.
    QAbstractScrollArea *pages() const
    {
        return part<QStackedWidget>(window.get(), "tabPages")->currentWidget()->findChild<QAbstractScrollArea *>("pages");
    }
    CatalogueTreeView *browse() const { return tree(window.get(), "TreeListBrowse"); }
    // Focuses a row of the browse tree and sends it a key, as a user does.
    void keyOnRow(qint32 id, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QVERIFY(browse()->focusId(id));
        browse()->setFocus();
        QTest::keyClick(browse(), key, modifiers);
    }
    // Waits for the links of the page in view and clicks the one at its top.
    void clickLink(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *viewport = pages()->viewport();
        const QPoint at(viewport->width() / 2, 60);
        QVERIFY(QTest::qWaitFor(
            [&] {
                QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QCoreApplication::sendEvent(viewport, &move);
                return viewport->cursor().shape() == Qt::PointingHandCursor;
            },
            20000));
        QTest::mouseClick(viewport, button, modifiers, at);
    }
};

} // namespace

class TestWindowTabs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tabsFromTheTreeAndALink();
    void tabsComeBackAfterARestart();

private:
    QTemporaryDir m_dataHome;
};

void TestWindowTabs::initTestCase()
{
    // The view keeps its tabs and places in the per-user data folder: this test's own.
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

void TestWindowTabs::tabsFromTheTreeAndALink()
{
    TabWindow f;
    f.makeDisc();
    f.open();
    f.chooseAip();
    QSignalSpy shown(documentShower(f.window.get()), SIGNAL(shown(QString)));
    QAction *pin = action(f.window.get(), "actPinDocument");

    // Enter opens in the tab in view; with one tab there is no tab bar.
    f.keyOnRow(2, Qt::Key_Return);
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY(f.tabBar()->isHidden());
    // Ctrl+Enter and a middle-click open new tabs, labelled with the documents' titles.
    f.keyOnRow(3, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(shown.size(), 2);
    QVERIFY(f.tabBar()->isVisible());
    QCOMPARE(f.tabs(), (QStringList{"GEN 1.1 Authority", "AD Part 3 ESXX aerodrome"}));
    QVERIFY(f.browse()->focusId(2));
    QTest::mouseClick(f.browse()->viewport(), Qt::MiddleButton, {}, f.browse()->visualRect(f.browse()->currentIndex()).center());
    QTRY_COMPARE(shown.size(), 3);
    QCOMPARE(f.tabBar()->count(), 3);
    QCOMPARE(f.tabBar()->currentIndex(), 2);

    // Ctrl+Tab and Ctrl+Shift+Tab cycle, with the focus in the tree.
    QVERIFY(f.browse()->hasFocus());
    QTest::keyClick(f.browse(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.tabBar()->currentIndex(), 0);
    QTest::keyClick(f.browse(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.tabBar()->currentIndex(), 2);
    QTest::keyClick(f.window.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.tabBar()->currentIndex(), 0);
    QVERIFY(pin->isEnabled());

    // A Ctrl+click on GEN 1.1's link opens the aerodrome in a new tab beside it,
    // which is no catalogue document of the window's: nothing to pin.
    f.clickLink(Qt::LeftButton, Qt::ControlModifier);
    QTRY_COMPARE(f.tabBar()->count(), 4);
    QCOMPARE(f.tabBar()->currentIndex(), 1);
    QCOMPARE(f.tabBar()->tabText(1), QStringLiteral("AD"));
    QTRY_VERIFY(!pin->isEnabled());

    // Ctrl+W closes it, and the tab in view before comes back; Ctrl+Shift+T reopens it.
    QTest::keyClick(f.window.get(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(f.tabs(), (QStringList{"GEN 1.1 Authority", "AD Part 3 ESXX aerodrome", "GEN 1.1 Authority"}));
    QCOMPARE(f.tabBar()->currentIndex(), 0);
    QVERIFY(pin->isEnabled());
    QTest::keyClick(f.window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.tabBar()->count(), 4);
    QCOMPARE(f.tabBar()->tabText(f.tabBar()->currentIndex()), QStringLiteral("AD"));
    QTest::keyClick(f.window.get(), Qt::Key_W, Qt::ControlModifier);

    // A plain click follows the link within the tab; Back returns there, and
    // the other tabs stay as they were.
    QCOMPARE(f.tabBar()->currentIndex(), 0);
    f.clickLink(Qt::LeftButton);
    QTRY_COMPARE(f.tabBar()->tabText(0), QStringLiteral("AD"));
    QTRY_VERIFY(!pin->isEnabled());
    QTest::keyClick(f.pages(), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(f.tabBar()->tabText(0), QStringLiteral("GEN 1.1 Authority"));
    QTRY_VERIFY(pin->isEnabled());
    QCOMPARE(f.tabs(), (QStringList{"GEN 1.1 Authority", "AD Part 3 ESXX aerodrome", "GEN 1.1 Authority"}));
    // The other tab has no history to go back through.
    QTest::keyClick(f.window.get(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(f.pages(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.tabBar()->tabText(1), QStringLiteral("AD Part 3 ESXX aerodrome"));
    QVERIFY(f.dialogs.shown.empty());
}

void TestWindowTabs::tabsComeBackAfterARestart()
{
    TabWindow f;
    f.makeDisc();
    f.open();
    f.chooseAip();
    QSignalSpy shown(documentShower(f.window.get()), SIGNAL(shown(QString)));
    f.keyOnRow(2, Qt::Key_Return);
    f.keyOnRow(3, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(shown.size(), 2);
    QTest::keyClick(f.window.get(), Qt::Key_Tab, Qt::ControlModifier);
    f.window.reset();

    // Back, with the one in view, and no set chosen yet.
    f.open();
    QTRY_COMPARE(f.tabs(), (QStringList{"GEN 1.1 Authority", "AD Part 3 ESXX aerodrome"}));
    QCOMPARE(f.tabBar()->currentIndex(), 0);
    QTRY_VERIFY(part<QWidget>(f.window.get(), "pStartImageRight")->isHidden());
    QVERIFY(action(f.window.get(), "actPinDocument")->isEnabled());
    f.window.reset();

    // A damaged file: no tabs, the start picture, and the file written afresh.
    const QString file = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/tabs.json";
    QVERIFY(QFile::exists(file));
    {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{\"format\": \"skyrell-viewer-tabs\", \"version\": 1, \"discs\": [1, 2");
    }
    f.open();
    QVERIFY(part<QWidget>(f.window.get(), "pStartImageRight")->isVisible());
    QVERIFY(f.tabBar()->isHidden());
    f.chooseAip();
    QSignalSpy again(documentShower(f.window.get()), SIGNAL(shown(QString)));
    f.keyOnRow(3, Qt::Key_Return);
    QTRY_COMPARE(again.size(), 1);
    f.window.reset();
    f.open();
    QTRY_VERIFY(part<QWidget>(f.window.get(), "pStartImageRight")->isHidden());
    QCOMPARE(f.tabBar()->tabText(0), QStringLiteral("AD Part 3 ESXX aerodrome"));
    QVERIFY(f.dialogs.shown.empty());
}

QTEST_MAIN(TestWindowTabs)
#include "tst_window_tabs.moc"
