/*
 * Loads the PDF view's shared library as a Qt plugin, asks its factory for a view inside a pane,
 * then loads one good and one missing document, taking each result directly from load().
 */
#include "DocumentView.h"
#include "PdfFixtures.h"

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
    // A null instance means the library could not be loaded; errorString() then gives the reason
    // for the test log.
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
    QVERIFY2(view->load(path, &error), qPrintable(error));
    QVERIFY(!view->load(dir.filePath("none.pdf"), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(ModuleTest)
#include "test_pdfview_module.moc"
