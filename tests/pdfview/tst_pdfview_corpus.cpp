#include "LoadReports.h"
#include "viewer/pdfview/OutlineModel.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "viewer/pdfview/PdfViewer.h"

#include <QDir>
#include <QTest>

using namespace skyrell;

// Every real-world file either shows its first page or is reported, and the
// view stays usable for the next one.
class CorpusTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyFileShowsOrIsReported_data();
    void everyFileShowsOrIsReported();

private:
    PdfViewer *m_viewer = nullptr;
};

void CorpusTest::initTestCase()
{
    OutlineModel::setHelperPath(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdfoutline"));
    m_viewer = new PdfViewer;
    m_viewer->resize(600, 800);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
}

void CorpusTest::cleanupTestCase()
{
    delete m_viewer;
}

void CorpusTest::everyFileShowsOrIsReported_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(SKYRELL_SHARED_DIR "/corpus/pdf"));
    if (!corpus.exists())
        QSKIP("shared corpus not present");
    for (const QString &folder : {QStringLiteral("real"), QStringLiteral("broken"), QStringLiteral("aip")}) {
        const QDir dir(corpus.filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(folder + '/' + name)) << dir.filePath(name);
    }
}

void CorpusTest::everyFileShowsOrIsReported()
{
    QFETCH(QString, path);
    const QString before = m_viewer->documentPath();
    QString error;
    if (!loadAndWait(m_viewer, path, &error)) {
        QVERIFY(!error.isEmpty());
        QCOMPARE(m_viewer->documentPath(), before);
        return;
    }
    PdfCanvas *canvas = m_viewer->canvas();
    QVERIFY(canvas->pageCount() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(canvas->pageShown(0), 30000);
    if (canvas->pageFailed(0))
        return; // reported on the page itself

    // Damaged files may well come out blank (their content cannot be read);
    // sound ones must show something on the visible part of the first page.
    if (path.contains(QLatin1String("/broken/")))
        return;
    const QImage shot = canvas->viewport()->grab().toImage();
    const QRect page = QRect(canvas->pageToViewport(0, {}), canvas->layout().pageRect(0).size())
                           .intersected(QRect(QPoint(), shot.size() / shot.devicePixelRatio()));
    bool inked = false;
    for (int y = page.top(); y <= page.bottom() && !inked; y += 2)
        for (int x = page.left(); x <= page.right() && !inked; x += 2)
            inked = shot.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY2(inked, "first page shows blank");
}

QTEST_MAIN(CorpusTest)
#include "tst_pdfview_corpus.moc"
