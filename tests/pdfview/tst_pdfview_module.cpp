/*
 * Loads the PDF view's shared library as a Qt plugin, has its factory make a view inside a pane
 * and loads a good, a missing and a damaged document. The outcome of a load arrives as a report,
 * so each one goes through loadAndWait(), which must finish before the next begins.
 */
#include "viewer/DocumentView.h"
#include "LoadReports.h"
#include "PdfFixtures.h"

#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace skyrell;

class ModuleTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndMakesAView();
};

void ModuleTest::loadsAndMakesAView()
{
    QPluginLoader loader(QStringLiteral(SKYRELL_BIN_DIR "/libskyrell-pdfview.so"));
    QObject *instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    auto *factory = qobject_cast<DocumentViewFactory *>(instance);
    QVERIFY(factory);

    QWidget pane;
    DocumentView *view = factory->createView(&pane);
    QVERIFY(view);
    QCOMPARE(view->widget()->parent(), &pane);

    QTemporaryDir dir;
    const QString path = writeTestPdf(dir.filePath("a.pdf"), {{QStringLiteral("hello")}});
    QString error;
    QVERIFY2(loadAndWait(view, path, &error), qPrintable(error));
    // The same view is used again, so a failed load must leave it able to report the next one.
    QVERIFY(!loadAndWait(view, dir.filePath("none.pdf"), &error));
    QVERIFY(!error.isEmpty());

    // A damaged file is reported through the same call once it has been read.
    QFile junk(dir.filePath("junk.pdf"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // Only the header is that of a PDF; the resize fills the file up to 4 MiB with no document in
    // it, so the damage lies beyond the first bytes.
    junk.write("%PDF-1.4\n");
    junk.resize(4 * 1024 * 1024);
    junk.close();
    error.clear();
    QVERIFY(!loadAndWait(view, junk.fileName(), &error));
    QCOMPARE(error, QStringLiteral("\"junk.pdf\" is not a PDF document, or it is damaged."));
}

QTEST_MAIN(ModuleTest)
#include "tst_pdfview_module.moc"
