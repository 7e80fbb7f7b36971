// The document view's tabs against their goals, over the corpus documents:
//  1. switching to another tab paints its document within one frame (16.7 ms)
//     when its pages are still rendered (the tab left last), and about as
//     fast as a first page when they were let go (a tab further back): the
//     time from the switch to its page painted, beside the time the same
//     document takes from load to first page in this process (the document's
//     folder is the disc, so the tabs and places are kept as in the program);
//  2. thirty open tabs take at most twice the memory of one: each figure in
//     a fresh process of its own (this program again, with --memory N), the
//     resident set once every tab has been shown in turn and the last one's
//     page is painted. Given whole, and above the process with the view and
//     no document.
// Run: QT_QPA_PLATFORM=offscreen bench_tabs [corpus-folder] [rounds] [switch|memory]

#include "common/RunQueue.h"
#include "viewer/pdfview/DocumentTabs.h"
#include "viewer/pdfview/OutlineModel.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "viewer/pdfview/PdfViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using skyrell::DocumentTabs;
using Placement = skyrell::DocumentView::Placement;

void waitFor(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    // Asleep in the event loop, as the program waits.
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

bool loadAndWait(DocumentTabs &tabs, const QString &path, Placement placement)
{
    std::optional<bool> loaded;
    tabs.setLoadReports({[&](const QString &) { loaded = true; }, [&](const QString &, const QString &) { loaded = false; },
                         {}, {}});
    tabs.load(path, {}, placement);
    waitFor([&] { return loaded.has_value(); }, 60000);
    tabs.setLoadReports({});
    return loaded.value_or(false);
}

// From now until the page in view is painted.
double paintedAfter(DocumentTabs &tabs, QElapsedTimer &timer)
{
    skyrell::PdfCanvas *canvas = tabs.currentViewer()->canvas();
    canvas->viewport()->repaint(); // asks for the visible tiles, or draws them
    if (!canvas->pageShown(canvas->currentPage())) {
        waitFor([&] { return canvas->pageShown(canvas->currentPage()); });
        canvas->viewport()->repaint();
    }
    return timer.nsecsElapsed() / 1e6;
}

void showAndWait(QWidget &widget)
{
    widget.resize(900, 1000);
    widget.show();
    waitFor([&] { return widget.isVisible(); });
}

struct Switches {
    double firstPage = -1; // load to first page painted, warm
    double cached = -1;    // back to the tab left last
    double cachedOwn = -1; // the same less the time the thread waited for a processor
    double released = -1;  // to a tab whose pages were let go
};

// Three tabs of the document; the first page timed as it opens, then the switches.
// The document's folder is the disc, so the tabs and places are kept as in the program.
Switches timeSwitches(const QString &path, const QString &tabFile)
{
    // No tabs of the round before come back.
    QFile::remove(tabFile);
    DocumentTabs tabs;
    tabs.setTabFile(tabFile);
    tabs.setDisc(QFileInfo(path).absolutePath(), QStringLiteral("bench"));
    showAndWait(tabs);
    Switches result;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!loadAndWait(tabs, path, i == 0 ? Placement::CurrentTab : Placement::NewTab))
            return {};
        const double ms = paintedAfter(tabs, timer);
        if (i == 2)
            result.firstPage = ms;
        waitFor([&] { return !tabs.currentViewer()->canvas()->isRendering(); }, 10000);
    }
    // In view: 2; left last: 1; let go: 0. A user comes back to a tab that
    // has settled: its outline read (which may change the pages' width) and
    // its pages drawn for the width they are shown at.
    waitFor([&] {
        for (int index : {1, 2}) {
            const skyrell::PdfViewer *viewer = tabs.viewer(index);
            if (viewer && (viewer->outline()->isReading() || viewer->canvas()->isRendering()))
                return false;
        }
        return true;
    });
    QElapsedTimer timer;
    const qint64 waitBefore = runQueueWaitNs();
    timer.start();
    tabs.setCurrentIndex(1);
    result.cached = paintedAfter(tabs, timer);
    const qint64 waitAfter = runQueueWaitNs();
    result.cachedOwn = waitBefore < 0 || waitAfter < 0 ? result.cached : result.cached - (waitAfter - waitBefore) / 1e6;
    waitFor([&] { return !tabs.currentViewer()->canvas()->isRendering(); }, 10000);
    timer.restart();
    tabs.setCurrentIndex(0);
    result.released = paintedAfter(tabs, timer);
    return result;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// In a fresh process: `count` tabs of the documents in turn, each shown; the resident set after.
int measureMemory(int count, const QStringList &documents)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    DocumentTabs tabs;
    showAndWait(tabs);
    for (int i = 0; i < count; ++i) {
        const QString path = documents.at(i % documents.size());
        if (!loadAndWait(tabs, path, i == 0 ? Placement::CurrentTab : Placement::NewTab))
            return 1;
        QElapsedTimer timer;
        timer.start();
        paintedAfter(tabs, timer);
        waitFor([&] { return !tabs.currentViewer()->canvas()->isRendering(); }, 10000);
    }
    // The outline and link helpers of the last ones come back; what the heap freed goes back too.
    waitFor([] { return false; }, 1500);
    malloc_trim(0);
    std::printf("%ld\n", residentKb());
    return 0;
}

long memoryInFreshProcess(int count, const QString &corpus)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), QString::number(count), corpus});
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toLong();
}

QStringList corpusDocuments(const QString &corpus)
{
    QStringList documents;
    for (const QString &folder : {QStringLiteral("aip"), QStringLiteral("real")}) {
        const QDir dir(QDir(corpus).filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            documents.append(dir.filePath(name));
    }
    return documents;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    skyrell::OutlineModel::setHelperPath(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdfoutline"));
    if (argc == 4 && std::strcmp(argv[1], "--memory") == 0) {
        const QStringList documents = corpusDocuments(QString::fromLocal8Bit(argv[3]));
        return documents.isEmpty() ? 1 : measureMemory(atoi(argv[2]), documents);
    }
    const QString corpus = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(SKYRELL_SHARED_DIR "/corpus/pdf");
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QStringList documents = corpusDocuments(corpus);
    if (documents.isEmpty()) {
        std::fprintf(stderr, "no documents in %s\n", qPrintable(corpus));
        return 1;
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    std::printf("load average before: %s\n\n", qPrintable(loadAverage()));

    if (only != QStringLiteral("memory")) {
    std::printf("Tab switch to its page painted (ms, median of %d); goal: cached <= 16.7, let go <= first page\n", rounds);
    std::printf("%-44s %10s %8s %8s\n", "document", "first page", "cached", "let go");
    QList<double> worstCached, releasedOverFirst, allCached, allCachedOwn;
    for (const QString &path : documents) {
        QList<double> first, cached, released;
        for (int round = 0; round < rounds; ++round) {
            const Switches s = timeSwitches(path, home.filePath(QStringLiteral("tabs.json")));
            first.append(s.firstPage);
            cached.append(s.cached);
            allCached.append(s.cached);
            allCachedOwn.append(s.cachedOwn);
            released.append(s.released);
        }
        std::printf("%-44s %10.1f %8.2f %8.1f\n", qPrintable(QFileInfo(path).fileName().left(44)), median(first),
                    median(cached), median(released));
        std::fflush(stdout);
        worstCached.append(median(cached));
        if (median(first) > 0)
            releasedOverFirst.append(median(released) / median(first));
    }
    std::sort(allCached.begin(), allCached.end());
    std::sort(allCachedOwn.begin(), allCachedOwn.end());
    std::printf("cached: median %.2f ms, p90 %.2f ms, worst median %.2f ms; let go: median %.2fx the first page, "
                "worst %.2fx\n\n",
                median(allCached), allCached.at(allCached.size() * 9 / 10),
                *std::max_element(worstCached.begin(), worstCached.end()), median(releasedOverFirst),
                *std::max_element(releasedOverFirst.begin(), releasedOverFirst.end()));
    std::printf("cached, less the waits for a processor: median %.2f ms, p90 %.2f ms, worst %.2f ms\n\n",
                median(allCachedOwn), allCachedOwn.at(allCachedOwn.size() * 9 / 10), allCachedOwn.last());
    }
    if (only == QStringLiteral("switch"))
        return 0;

    const long none = memoryInFreshProcess(0, corpus);
    const long one = memoryInFreshProcess(1, corpus);
    const long thirty = memoryInFreshProcess(30, corpus);
    std::printf("Memory, resident, fresh process each (kB): view alone %ld, 1 tab %ld, 30 tabs %ld\n", none, one, thirty);
    if (none > 0 && one > none)
        std::printf("30 tabs / 1 tab: %.2fx whole process, %.2fx above the view alone (goal: <= 2x)\n",
                    double(thirty) / one, double(thirty - none) / (one - none));
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
