// The search over every set of a disc of six sets of 100,000 rows each: the
// longest the event loop waits while the sets are read and indexed in the
// background (a 1 ms timer's lateness), the memory they take against the sum
// of their catalogue files, and the search times once they are read, with
// and without building the result tree the pane shows (both beside the
// window), then what the window's own thread does with such a tree.
//
//   bench_all_sets [ROWS-PER-SET]

#include "common/ProcessMemory.h"
#include "../catalogue/LargeCatalogue.h"

#include "catalogue/CatalogueReader.h"
#include "catalogue/DocumentSets.h"
#include "navigation/core/AllSetsCatalogues.h"
#include "navigation/core/CatalogueTree.h"

#include <QApplication>
#include "navigation/CatalogueTreeView.h"
#include "navigation/core/CatalogueTreeModel.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

using namespace skyrell;

namespace {

// This thread's processor time: what a search costs, whatever else the machine runs.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double loadAverage()
{
    double load = 0;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

} // namespace

int main(int argc, char **argv)
{
    // The result list is drawn off screen unless a platform is named.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100'000;
    QTemporaryDir disc;
    const QString root = disc.path() + QLatin1Char('/');
    qint64 fileBytes = 0;
    for (const DocumentSet &set : DocumentSets::all()) {
        const QString folder = root + QLatin1String(set.folder);
        QDir().mkpath(folder + QStringLiteral("/pdf"));
        if (!writeLargeCatalogue(folder + QStringLiteral("/data.mdb"), rows))
            return 1;
        fileBytes += QFileInfo(folder + QStringLiteral("/data.mdb")).size();
    }
    std::printf("6 sets of %d rows, catalogue files %.1f MB in all, load average %.1f\n", rows,
                fileBytes / 1048576.0, loadAverage());

    // The same timer with nothing else to do, for as long: what the machine's load alone costs it.
    const auto longestIdleStall = [&app](int ms) {
        QElapsedTimer sinceTick, clock;
        qint64 longestUs = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestUs = std::max(longestUs, sinceTick.nsecsElapsed() / 1000 - 1000);
            sinceTick.restart();
            if (clock.elapsed() >= ms)
                app.quit();
        });
        clock.start();
        sinceTick.start();
        ticker.start();
        app.exec();
        return longestUs / 1000.0;
    };

    AllSetsCatalogues sets(CatalogueReader(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-catalogue-reader")), {});
    sets.setDiscFolder(root);
    const double idle = residentMegabytes();

    // The longest the event loop did not get to a 1 ms timer, past its due time.
    QElapsedTimer sinceTick;
    qint64 longestStallUs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStallUs = std::max(longestStallUs, sinceTick.nsecsElapsed() / 1000 - 1000);
        sinceTick.restart();
    });
    QElapsedTimer clock;
    QObject::connect(&sets, &AllSetsCatalogues::loadedAll, &app, &QCoreApplication::quit);
    QTimer::singleShot(0, [&] {
        clock.start();
        sinceTick.start();
        ticker.start();
        sets.load();
    });
    app.exec();
    ticker.stop();
    const double loadMs = clock.nsecsElapsed() / 1e6;
    const double loaded = residentMegabytes();
    std::printf("read and indexed in %.0f ms (%s), longest event loop stall %.1f ms, load average %.1f\n", loadMs,
                sets.failedSets().isEmpty() ? "all read" : "some failed", longestStallUs / 1000.0, loadAverage());
    std::printf("the same timer on an idle event loop for as long: longest stall %.1f ms, load average %.1f\n",
                longestIdleStall(int(loadMs)), loadAverage());
    std::printf("memory: %.1f MB more resident, %.2f x the catalogue files\n\n", loaded - idle,
                (loaded - idle) * 1048576.0 / double(fileBytes));

    std::printf("%-34s %8s %10s %10s %12s %12s %12s %12s\n", "search", "rows", "best ms", "worst ms", "+tree best",
                "+tree worst", "cpu worst", "side worst");
    const struct {
        const char *text;
        SearchMode mode;
    } cases[] = {{"chart", SearchMode::WholeWords}, {"ES1", SearchMode::WholeWords},
                 {"kw17", SearchMode::WholeWords},  {"zzz", SearchMode::WholeWords},
                 {"Document 4", SearchMode::Substring}, {"zzz", SearchMode::Substring},
                 {"%a%e%", SearchMode::Substring}};
    double worstSearch = 0, worstShown = 0, worstCpu = 0, worstSideBySide = 0;
    // As the pane searches: the sets side by side, on a pool of one thread a core.
    QThreadPool sideBySide;
    for (const auto &c : cases) {
        std::vector<double> search, shown;
        double cpu = 0, together = 0;
        int found = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            const double cpuStart = threadCpuMs();
            t.start();
            const auto result = sets.search(QString::fromLatin1(c.text), c.mode);
            search.push_back(t.nsecsElapsed() / 1e6);
            cpu = std::max(cpu, threadCpuMs() - cpuStart);
            CatalogueTree tree = CatalogueTree::build(result);
            tree.keepTopLevelInIdOrder();
            shown.push_back(t.nsecsElapsed() / 1e6);
            found = result->resultCount();
            QElapsedTimer p;
            p.start();
            AllSetsCatalogues::search(sets.searchable(), QString::fromLatin1(c.text), c.mode, &sideBySide);
            together = std::max(together, p.nsecsElapsed() / 1e6);
        }
        const auto [sMin, sMax] = std::minmax_element(search.begin(), search.end());
        const auto [tMin, tMax] = std::minmax_element(shown.begin(), shown.end());
        worstSearch = std::max(worstSearch, *sMax);
        worstShown = std::max(worstShown, *tMax);
        worstCpu = std::max(worstCpu, cpu);
        worstSideBySide = std::max(worstSideBySide, together);
        const QByteArray label = QByteArray(c.mode == SearchMode::WholeWords ? "whole words \"" : "substring \"")
                                 + c.text + "\"";
        std::printf("%-34s %8d %10.2f %10.2f %12.2f %12.2f %12.2f %12.2f\n", label.constData(), found, *sMin, *sMax,
                    *tMin, *tMax, cpu, together);
    }
    {
        // What the window's thread does with a found tree: the model takes it and the sets' rows are expanded.
        CatalogueTreeView view;
        view.resize(437, 685);
        view.setCatalogueModel(new CatalogueTreeModel(&view));
        view.show();
        for (const auto &c : cases) {
            auto result = sets.search(QString::fromLatin1(c.text), c.mode);
            CatalogueTree tree = CatalogueTree::build(result);
            tree.keepTopLevelInIdOrder();
            QElapsedTimer t;
            t.start();
            view.catalogueModel()->setTree(std::move(tree));
            const double set = t.nsecsElapsed() / 1e6;
            for (int row = 0; row < view.catalogueModel()->rowCount(); ++row)
                view.expand(view.catalogueModel()->index(row, 0));
            const double expanded = t.nsecsElapsed() / 1e6;
            view.repaint();
            std::printf("window: %-20s setTree %.2f ms, expanded %.2f ms, painted %.2f ms\n", c.text, set, expanded,
                        t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("\nworst search %.1f ms (processor time %.1f ms), with its result tree %.1f ms; the sets side by "
                "side %.1f ms; load average %.1f\n",
                worstSearch, worstCpu, worstShown, worstSideBySide, loadAverage());
    return 0;
}
