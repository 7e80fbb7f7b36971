#include "viewer/DeferredDocumentView.h"

#include "support/FakeDocumentView.h"

#include <QAction>
#include <QTest>

using namespace skyrell;
using testsupport::FakeDocumentView;

class DeferredViewTest : public QObject {
    Q_OBJECT
private slots:
    void keepsWhatWasAskedUntilTheViewArrives();
    void forwardsOnceAttached();
};

// The window asks for a document before the view's module is loaded: the
// newest load goes to the view with what was asked of its document, and the
// window's settings come with it.
void DeferredViewTest::keepsWhatWasAskedUntilTheViewArrives()
{
    QWidget window;
    DeferredDocumentView standIn(&window);
    QStringList reported;
    standIn.setLoadReports({[&](const QString &path) { reported << path; }, {}});
    standIn.setDisc(QStringLiteral("/disc/"), QStringLiteral("2024-05"));
    standIn.setLinkResolver([](const QString &, const QString &target) { return target; });
    QAction pin(QStringLiteral("Pin"));
    standIn.addToolBarAction(&pin);
    // Changed pages told in order: an empty path forgets the ones before it.
    standIn.setChangedPages(QStringLiteral("/disc/old.pdf"), {1}, QStringLiteral("old"));
    standIn.setChangedPages(QString(), {}, QString());
    standIn.setChangedPages(QStringLiteral("/disc/b.pdf"), {2, 3}, QStringLiteral("pages 2, 3"));
    standIn.setChangedPages(QStringLiteral("/disc/a.pdf"), {4}, QStringLiteral("page 4"));
    standIn.setChangedPages(QStringLiteral("/disc/a.pdf"), {}, QString());
    QCOMPARE(standIn.currentPage(), 0);
    standIn.showPage(9); // before any load, as the view ignores it with no document
    standIn.load(QStringLiteral("/disc/a.pdf"));
    standIn.showPage(3);
    standIn.find(QStringLiteral("runway"));
    standIn.load(QStringLiteral("/disc/b.pdf"));
    standIn.showPage(2);
    standIn.find(QStringLiteral("apron"));

    auto *view = new FakeDocumentView(&standIn);
    standIn.attach(view);
    QCOMPARE(standIn.view(), view);
    QCOMPARE(view->loaded, QStringList{"/disc/b.pdf"});
    QCOMPARE(view->shownPage, 2);
    QCOMPARE(view->found, QStringLiteral("apron"));
    QCOMPARE(view->discFolder, QStringLiteral("/disc/"));
    QCOMPARE(view->discRelease, QStringLiteral("2024-05"));
    QVERIFY(view->linkResolver);
    QCOMPARE(view->toolBarActions, QList<QAction *>{&pin});
    QCOMPARE(view->changedPages.keys(), QStringList{"/disc/b.pdf"});
    QCOMPARE(view->changedPages.value("/disc/b.pdf").pages, (QList<int>{2, 3}));
    QCOMPARE(view->changedPages.value("/disc/b.pdf").note, QStringLiteral("pages 2, 3"));
    QCOMPARE(standIn.currentPage(), 2);
    QCOMPARE(view->parentWidget(), &standIn);
    QTRY_COMPARE(reported, QStringList{"/disc/b.pdf"});
}

void DeferredViewTest::forwardsOnceAttached()
{
    DeferredDocumentView standIn;
    auto *view = new FakeDocumentView(&standIn);
    standIn.attach(view);
    QStringList reported;
    standIn.setLoadReports({[&](const QString &path) { reported << path; }, {}});
    standIn.load(QStringLiteral("/disc/c.pdf"));
    standIn.showPage(5);
    standIn.find(QStringLiteral("stand"));
    QCOMPARE(view->loaded, QStringList{"/disc/c.pdf"});
    QCOMPARE(view->shownPage, 5);
    QCOMPARE(view->found, QStringLiteral("stand"));
    standIn.setChangedPages(QStringLiteral("/disc/c.pdf"), {7}, QStringLiteral("page 7"));
    QCOMPARE(view->changedPages.value("/disc/c.pdf").pages, QList<int>{7});
    QTRY_COMPARE(reported, QStringList{"/disc/c.pdf"});
    // A second view is no view: the first stays.
    auto *other = new FakeDocumentView(nullptr);
    standIn.attach(other);
    QCOMPARE(standIn.view(), view);
    delete other;
}

QTEST_MAIN(DeferredViewTest)
#include "tst_deferred_view.moc"
