// What a user waits for when choosing a set, on generated catalogues of
// 10,000, 100,000 and 1,000,000 rows (three keywords a row): the catalogue
// read in a worker as the viewer reads it, the browse tree built and painted,
// next to mdb-export of the same two tables; the longest stall of the UI
// thread meanwhile; peak memory above the idle process against the file
// size; then the search index and searches over a table of texts.
//
//   bench_catalogue_open [SIZES]     e.g. 10000,100000 (default: all three)
//   bench_catalogue_open --write FILE ROWS   writes one such catalogue, to try by hand
//   bench_catalogue_open --documents [ROWS]  memory only, on a disc whose set's pdf folder
//                                            holds every document, then two thirds of them:
//                                            the open as above and the set's documents
//                                            resolved as the text index does (default 100,000)
//
// Each size is measured in a process of its own (so peak memory is its own),
// once: on a shared machine, read the figures as one sample.

#include "common/ProcessMemory.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueOpener.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/FolderNames.h"
#include "navigation/fulltext/FullTextSearch.h"
#include "navigation/CatalogueTreeView.h"
#include "LargeCatalogue.h"
#include "navigation/core/CatalogueQuery.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

using namespace skyrell;

namespace {

// The high-water mark of this process image: unlike ru_maxrss it does not
// carry the parent's size over the fork and exec that started us.
double peakMegabytes()
{
    double kilobytes = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1)
                break;
        }
        std::fclose(f);
    }
    return kilobytes / 1024;
}

// The measuring child: one open of FILE as the window does it; with a disc
// and a set, the set's documents are then resolved as the text index does.
int measure(int argc, char **argv, const QString &file, const QString &disc = {}, const QString &set = {})
{
    QApplication app(argc, argv);
    CatalogueTreeModel model;
    CatalogueTreeView view;
    view.setCatalogueModel(&model);
    view.resize(450, 750);
    view.show();
    CatalogueConnection connection(CatalogueReader(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-catalogue-reader")));
    connection.setDataSource(file);
    CatalogueTable table(&connection);
    CatalogueQuery query(&connection);
    CatalogueOpener opener(connection.reader());
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    const double idle = residentMegabytes();

    // The longest time the event loop did not get to a 5 ms timer.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
    });

    QElapsedTimer clock;
    double shownMs = -1, indexMs = -1;
    bool failed = false;
    // As the window does it: the table opened on the UI thread, its tree
    // built in a worker, then shown.
    QThreadPool treePool;
    QFuture<void> tree;
    QFutureWatcher<void> treeWatcher;
    std::shared_ptr<CatalogueTree> built;
    QObject::connect(&opener, &CatalogueOpener::finished, [&](const std::shared_ptr<const CatalogueSession> &session) {
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "read: %.0f ms, rss %.1f peak %.1f session %.1f MB\n", clock.nsecsElapsed() / 1e6,
                         residentMegabytes(), peakMegabytes(), session->memoryBytes() / 1048576.0);
        try {
            connection.open(session);
            table.open();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "open failed: %s\n", e.what());
            failed = true;
            return;
        }
        const std::shared_ptr<const DocumentRowSource> rows = table.rowView();
        built = std::make_shared<CatalogueTree>();
        tree = QtConcurrent::run(&treePool, [rows, target = built] { *target = CatalogueTree::build(rows); });
        treeWatcher.setFuture(tree);
    });
    QObject::connect(&treeWatcher, &QFutureWatcher<void>::finished, [&] {
        QElapsedTimer step;
        step.start();
        model.setTree(std::move(*built));
        built.reset();
        view.collapseAll();
        view.viewport()->repaint();
        shownMs = clock.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "shown: %.0f ms (UI thread %.0f ms), rss %.1f peak %.1f\n", shownMs,
                         step.nsecsElapsed() / 1e6, residentMegabytes(), peakMegabytes());
        query.prepareInBackground();
    });
    clock.start();
    sinceTick.start();
    ticker.start();
    opener.start(file, CatalogueConnection::tables());
    // Waits for events as the window's loop does; with a time limit the call
    // would not wait at all, and its spinning would take a core from the read.
    // The ticker wakes it to look at the search index.
    while (!failed && (shownMs < 0 || !query.ready()))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    ticker.stop();
    if (failed)
        return 1;
    indexMs = clock.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "idle %.1f; search index: %.0f ms, rss %.1f peak %.1f\n", idle, indexMs, residentMegabytes(),
                     peakMegabytes());
    qsizetype documentsFound = -1;
    std::optional<fulltext::SetDocuments> documents;
    if (!disc.isEmpty()) {
        FolderNames folders;
        documents = fulltext::setDocuments(table.rowView(), [&](const QString &name) {
            return DocumentPaths::resolveCatalogueDocument(disc, set, name, &folders);
        });
        documentsFound = 0;
        for (int document = 0; document < documents->count(); ++document)
            documentsFound += documents->path(document).isEmpty() ? 0 : 1;
    }
    const double peak = peakMegabytes();
    if (qEnvironmentVariableIsSet("BENCH_TRACE") && documents)
        std::fprintf(stderr, "documents: rss %.1f peak %.1f\n", residentMegabytes(), peak);
    if (!disc.isEmpty()) {
        std::printf("rows=%d idle_mb=%.1f peak_above_mb=%.1f documents_found=%lld\n", table.rowCount(), idle,
                    peak - idle, static_cast<long long>(documentsFound));
        return 0;
    }

    // Searches: whole words and substring over texts that find many rows,
    // few, one kind of field only, and nothing.
    const QStringList texts{"aerodrome", "chart", "Document 5", "ES12", "kw42", "kw4999", "AD 2", "zzzz", "a",
                            "Document 12345"};
    std::vector<double> searches;
    qint64 found = 0;
    for (const SearchMode mode : {SearchMode::WholeWords, SearchMode::Substring}) {
        for (const QString &text : texts) {
            QElapsedTimer t;
            t.start();
            query.close();
            query.setSearch(mode, text);
            query.open();
            searches.push_back(t.nsecsElapsed() / 1e6);
            found += query.recordCount();
        }
    }
    std::sort(searches.begin(), searches.end());
    const double settled = residentMegabytes();
    std::printf("rows=%d shown_ms=%.0f index_ms=%.0f stall_ms=%lld idle_mb=%.1f peak_above_mb=%.1f "
                "settled_above_mb=%.1f search_median_ms=%.1f search_worst_ms=%.1f found=%lld\n",
                table.rowCount(), shownMs, indexMs, static_cast<long long>(longestStall), idle, peak - idle,
                settled - idle, searches[searches.size() / 2], searches.back(), static_cast<long long>(found));
    return 0;
}

double exportMs(const QString &tool, const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    for (const char *table : {"Document", "Keyword"}) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(tool, {file, QString::fromLatin1(table)});
        p.waitForFinished(-1);
    }
    return timer.nsecsElapsed() / 1e6;
}

QString field(const QByteArray &line, const char *key)
{
    for (const QByteArray &part : line.trimmed().split(' ')) {
        if (part.startsWith(QByteArray(key) + '='))
            return QString::fromUtf8(part.mid(qsizetype(qstrlen(key)) + 1));
    }
    return {};
}

// Memory above the idle process with the set's documents resolved, every
// document present and then a third of them missing, against the file's size.
int measureDocuments(int rows)
{
    QTemporaryDir disc;
    const QString set = QStringLiteral("AIP");
    QDir(disc.path()).mkpath(set + QStringLiteral("/pdf"));
    const QString file = disc.filePath(set + QStringLiteral("/data.mdb"));
    if (!writeLargeCatalogue(file, rows))
        return 1;
    const QString pdf = disc.filePath(set + QStringLiteral("/pdf/"));
    for (int id = 1; id <= rows; ++id) {
        QFile document(pdf + QStringLiteral("DOC_%1.pdf").arg(id));
        if (!document.open(QIODevice::WriteOnly))
            return 1;
    }
    const double fileMb = QFileInfo(file).size() / double(1 << 20);
    std::printf("%9s %8s %-22s %10s %10s %10s\n", "rows", "file MB", "documents", "found", "peak+ MB", "peak/file");
    for (const bool thirdMissing : {false, true}) {
        if (thirdMissing) {
            for (int id = 3; id <= rows; id += 3)
                QFile::remove(pdf + QStringLiteral("DOC_%1.pdf").arg(id));
        }
        // A disc's folders do not change as a set opens; one changed within
        // the file system's clock tick is listed again at each name missing.
        const timespec hourAgo{time(nullptr) - 3600, 0};
        const timespec times[2] = {hourAgo, hourAgo};
        utimensat(AT_FDCWD, QFile::encodeName(pdf).constData(), times, 0);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), file, disc.path() + QLatin1Char('/'), set});
        child.waitForFinished(-1);
        const QByteArray line = child.readAllStandardOutput();
        if (child.exitCode() != 0 || line.isEmpty()) {
            std::fprintf(stderr, "measuring %d rows failed\n", rows);
            return 1;
        }
        const double peakAbove = field(line, "peak_above_mb").toDouble();
        std::printf("%9d %8.1f %-22s %10s %10.1f %10.2f\n", rows, fileMb,
                    thirdMissing ? "a third missing" : "all present", qPrintable(field(line, "documents_found")),
                    peakAbove, peakAbove / fileMb);
    }
    std::printf("Goal: peak/file <= 3\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0)
        return measure(argc, argv, QString::fromLocal8Bit(argv[2]));

    if (argc == 5 && qstrcmp(argv[1], "--measure") == 0)
        return measure(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));

    QCoreApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--documents") == 0)
        return measureDocuments(argc > 2 ? QByteArray(argv[2]).toInt() : 100'000);
    if (argc == 4 && qstrcmp(argv[1], "--write") == 0)
        return writeLargeCatalogue(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt()) ? 0 : 1;
    std::vector<int> sizes{10'000, 100'000, 1'000'000};
    if (argc > 1) {
        sizes.clear();
        for (const QString &s : QString::fromLocal8Bit(argv[1]).split(QLatin1Char(',')))
            sizes.push_back(s.toInt());
    }
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    std::printf("%9s %8s %9s %9s %7s %9s %8s %10s %12s %9s %9s\n", "rows", "file MB", "shown ms", "export ms",
                "ratio", "stall ms", "index ms", "peak+ MB", "peak/file", "search md", "worst");
    for (const int rows : sizes) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("data.mdb"));
        if (!writeLargeCatalogue(file, rows))
            return 1;
        const double fileMb = QFileInfo(file).size() / double(1 << 20);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), file});
        child.waitForFinished(-1);
        const QByteArray line = child.readAllStandardOutput();
        if (child.exitCode() != 0 || line.isEmpty()) {
            std::fprintf(stderr, "measuring %d rows failed\n", rows);
            return 1;
        }
        const double shown = field(line, "shown_ms").toDouble();
        const double exported = tool.isEmpty() ? 0 : exportMs(tool, file);
        const double peakAbove = field(line, "peak_above_mb").toDouble();
        std::printf("%9d %8.1f %9.0f %9.0f %7.2f %9s %8s %10.1f %12.2f %9s %9s\n", rows, fileMb, shown, exported,
                    exported > 0 ? shown / exported : 0.0, qPrintable(field(line, "stall_ms")),
                    qPrintable(field(line, "index_ms")), peakAbove, peakAbove / fileMb,
                    qPrintable(field(line, "search_median_ms")), qPrintable(field(line, "search_worst_ms")));
        std::fflush(stdout);
    }
    return 0;
}
