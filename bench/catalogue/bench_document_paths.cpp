// Resolving a set's catalogue names as the text index does when a set opens:
// ENTRIES documents in one pdf folder, the catalogue naming them all as
// written plus MISSING names of no file. Each name is resolved
// once with a listing of its own per name not found as written (as before
// FolderNames), once with the set's listings shared. Prints processor time,
// wall time and the listings made.
// Usage: bench_document_paths [ENTRIES [MISSING]] (default 66,000 and 1,056).

#include "catalogue/DocumentPaths.h"
#include "catalogue/FolderNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

using namespace skyrell;

namespace {

double processorSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Outcome {
    double processor = 0;
    double wall = 0;
    int found = 0;
};

Outcome resolveAll(const QString &disc, const QStringList &names, FolderNames *folders)
{
    QElapsedTimer wall;
    wall.start();
    const double start = processorSeconds();
    Outcome outcome;
    for (const QString &name : names) {
        if (!DocumentPaths::resolveCatalogueDocument(disc, QStringLiteral("aip"), name, folders).isEmpty())
            ++outcome.found;
    }
    outcome.processor = processorSeconds() - start;
    outcome.wall = double(wall.nsecsElapsed()) / 1e9;
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = args.size() > 1 ? args[1].toInt() : 66'000;
    const int missing = args.size() > 2 ? args[2].toInt() : 1'056;

    QTemporaryDir dir;
    const QString disc = dir.path() + QLatin1Char('/');
    const QString pdf = disc + QStringLiteral("aip/pdf/");
    QDir().mkpath(pdf);
    QStringList names;
    names.reserve(entries + missing);
    for (int i = 0; i < entries; ++i) {
        const QString file = QStringLiteral("AD2_ES%1_Chart.pdf").arg(i, 6, 10, QLatin1Char('0'));
        QFile f(pdf + file);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
        names.append(file);
    }
    // A disc's folders were last changed long ago.
    const timespec longAgo[2] = {{std::time(nullptr) - 86400, 0}, {std::time(nullptr) - 86400, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(pdf).constData(), longAgo, 0);
    for (int i = 0; i < missing; ++i)
        names.append(QStringLiteral("AD2_ES%1_Missing.pdf").arg(i, 6, 10, QLatin1Char('0')));
    std::printf("%d names, %d of no file, against a folder of %d entries\n", int(names.size()), missing, entries);

    const long before = peakKilobytes();
    FolderNames shared;
    const Outcome once = resolveAll(disc, names, &shared);
    std::printf("set's listings shared:   %7.2f s processor, %7.2f s wall, %d found, %d listings, peak memory +%ld KiB\n",
                once.processor, once.wall, once.found, shared.listings(), peakKilobytes() - before);
    const Outcome each = resolveAll(disc, names, nullptr);
    std::printf("a listing per miss:      %7.2f s processor, %7.2f s wall, %d found, %d listings\n", each.processor,
                each.wall, each.found, missing);
    return once.found == each.found ? 0 : 1;
}
