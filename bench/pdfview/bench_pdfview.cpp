// Time from the load call to the first page painted on screen, for a one-page
// and a 300-page document, beside poppler's pdftoppm rendering the same first
// page at 96 dpi (when it is installed) as a yardstick.
// Run: QT_QPA_PLATFORM=offscreen bench_pdfview [rounds]

#include "PdfCanvas.h"
#include "PdfViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

QString writeDocument(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        // A page of a typical AIP section: a table of text lines.
        for (int line = 0; line < 60; ++line) {
            painter.drawText(40, 40 + line * 12, QStringLiteral("AD 2.%1  Page %2 line %3  RWY 04L/22R  TORA 3060 M  ASDA 3060 M")
                                                     .arg(line % 24 + 1).arg(page + 1).arg(line));
            painter.drawLine(36, 42 + line * 12, 540, 42 + line * 12);
        }
    }
    return path;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double timeFirstPage(const QString &path)
{
    skyrell::PdfViewer viewer;
    viewer.resize(700, 900);
    viewer.show();
    for (int wait = 0; wait < 500 && !(viewer.windowHandle() && viewer.windowHandle()->isExposed()); ++wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QElapsedTimer timer;
    timer.start();
    if (!viewer.load(path, nullptr))
        return -1;
    viewer.canvas()->viewport()->repaint(); // asks for the visible tiles
    while (!viewer.canvas()->pageShown(0))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    viewer.canvas()->viewport()->repaint(); // the page on screen
    return timer.nsecsElapsed() / 1e6;
}

double timePdftoppm(const QString &program, const QString &path, const QString &outputBase)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, {"-f", "1", "-l", "1", "-r", "96", path, outputBase});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));

    std::printf("%-12s %12s %22s\n", "document", "view (ms)", "pdftoppm -r 96 (ms)");
    for (int pages : {1, 300}) {
        const QString path = writeDocument(dir.filePath(QStringLiteral("doc%1.pdf").arg(pages)), pages);
        QList<double> view, poppler;
        timeFirstPage(path); // warm up the file cache and fonts
        for (int round = 0; round < rounds; ++round) {
            view.append(timeFirstPage(path));
            if (!pdftoppm.isEmpty())
                poppler.append(timePdftoppm(pdftoppm, path, dir.filePath(QStringLiteral("out"))));
        }
        std::printf("%-12s %12.1f %22s\n", qPrintable(QStringLiteral("%1 page(s)").arg(pages)), median(view),
                    poppler.isEmpty() ? "not installed" : qPrintable(QString::number(median(poppler), 'f', 1)));
    }
    return 0;
}
