// The documents' text index: building it over generated documents through
// the extraction program, next to pdftotext over the same files, and query
// times (median, worst) next to grep over pdftotext's output; then query
// times on a large index of synthetic pages. Prints one line per case.
// Usage: bench_fulltext [DOCUMENTS [LARGE-PAGES [OTHER-PAGETEXT]]] (default 100 documents of 4 pages; 20,000
// pages). The extraction program alone is also timed in one process over all documents, next to pdftotext
// in one process per document, and so is OTHER-PAGETEXT when given (another build of it, to compare).
// SKYRELL_BENCH_LARGE_INDEX=FILE keeps the large index in FILE and uses it again.

#include "skyrell-disc/DiscDescription.h"
#include "skyrell-disc/PdfGenerator.h"
#include "navigation/fulltext/FullTextIndex.h"
#include "navigation/fulltext/FullTextQuery.h"
#include "navigation/fulltext/FullTextIndexBuild.h"
#include "navigation/fulltext/FullTextSearcher.h"
#include "navigation/fulltext/PageTextExtractor.h"
#include "common/ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace skyrell;
using namespace skyrell::fulltext;
using namespace Qt::StringLiterals;

namespace {

constexpr int PagesPerDocument = 4;
constexpr int QueryRuns = 21;

const QStringList Queries{u"localizer"_s, u"Kallvik tower"_s,  u"\"runway 19\""_s, u"MHz"_s,
                          u"obstacle"_s,  u"\"ILS RWY 27\""_s, u"volmet"_s,       u"de-icing"_s};

struct Times {
    double median = 0;
    double worst = 0;
    double first = 0; // the first run: a connection's first search pays for its caches
    double worstLater = 0;
};

Times measure(const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < QueryRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double first = ms.front();
    const double worstLater = *std::max_element(ms.begin() + 1, ms.end());
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back(), first, worstLater};
}

QStringList aerodromeParagraphs(int n)
{
    static const char *const names[] = {"Skyrhavn", "Kallvik", "Rennholm", "Østvik", "Ärnberg", "Brenna", "Valdmoor"};
    const QString name = QString::fromUtf8(names[n % 7]);
    const int runway = 1 + n % 18;
    return {u"%1 Tower %2 MHz, H24. %1 Approach 119.%3 MHz. ILS RWY %4 localizer 110.%5 MHz."_s.arg(name)
                .arg(118 + n % 4)
                .arg(n % 1000, 3, 10, QLatin1Char('0'))
                .arg(runway, 2, 10, QLatin1Char('0'))
                .arg(n % 10 * 10),
            u"Obstacle: mast %1 FT AMSL north of %2. Runway %3 is closed at night."_s.arg(400 + n).arg(name).arg(runway,
                                                                                                           2, 10,
                                                                                                           QLatin1Char('0'))};
}

int runCount(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    p.waitForFinished(-1);
    return p.exitCode();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int documents = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QTemporaryDir dir;
    const QString pdfDir = dir.filePath(u"pdf"_s);
    QDir().mkpath(pdfDir);

    // Documents like the demo disc's: paragraphs of aerodrome text, tables and invented sentences.
    std::vector<IndexDocument> docs;
    PdfGenerator generator;
    for (int i = 0; i < documents; ++i) {
        PdfRecipe recipe;
        recipe.title = u"AD 2.%1 Generated document %2"_s.arg(i % 24).arg(i);
        recipe.footer = u"AIP SKYRELL  AIRAC AMDT 02/2026"_s;
        recipe.pages = PagesPerDocument;
        if (i % 2 == 0)
            recipe.paragraphs = aerodromeParagraphs(i);
        const QString name = u"doc%1.pdf"_s.arg(i, 4, 10, QLatin1Char('0'));
        QString error;
        if (!generator.write(recipe, pdfDir + u"/"_s + name, &error)) {
            fprintf(stderr, "cannot write %s: %s\n", qPrintable(name), qPrintable(error));
            return 1;
        }
        docs.push_back({name, pdfDir + u"/"_s + name});
    }

    PageTextExtractor extractor;
    extractor.setReading(PageTextExtractor::Reading::Text);
    const QString indexPath = dir.filePath(u"index.sqlite"_s);
    const BuildSummary built = buildIndex(indexPath, u"bench"_s, docs, extractor.reading());
    if (!built.ok) {
        fprintf(stderr, "index build failed: %s\n", qPrintable(built.error));
        return 1;
    }
    printf("index build: %d documents, %d pages, %zu failures: %lld ms (%.1f ms/page), index %lld KiB\n",
           built.documents, built.pages, built.failures.size(), built.milliseconds,
           double(built.milliseconds) / std::max(1, built.pages), QFileInfo(indexPath).size() / 1024);

    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    const QString textDir = dir.filePath(u"text"_s);
    QDir().mkpath(textDir);
    if (!pdftotext.isEmpty()) {
        QElapsedTimer t;
        t.start();
        for (const IndexDocument &d : docs)
            runCount(pdftotext, {u"-q"_s, d.path, textDir + u"/"_s + d.pdfFileName + u".txt"_s});
        printf("pdftotext, one process per document: %lld ms\n", t.elapsed());
    } else {
        printf("pdftotext: not installed (poppler-utils)\n");
    }

    // The extraction alone, one process reading every document in turn (its output thrown away).
    QStringList programs{PageTextExtractor::defaultProgramPath()};
    if (argc > 3)
        programs.append(QString::fromLocal8Bit(argv[3]));
    QByteArray requests;
    for (const IndexDocument &d : docs)
        requests += d.path.toUtf8() + '\n';
    for (const QString &program : programs) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, {u"--text"_s});
        p.write(requests);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        printf("extraction alone, one process: %lld ms (%s)\n", t.elapsed(), qPrintable(program));
    }

    // The drawings, read after the index for the release's record: one program, at a lower priority.
    {
        PageTextExtractor drawings;
        drawings.setReading(PageTextExtractor::Reading::Drawings);
        QStringList paths;
        for (const IndexDocument &d : docs)
            paths.append(d.path);
        QElapsedTimer t;
        t.start();
        for (qsizetype first = 0; first < paths.size(); first += PageTextExtractor::BatchSize)
            drawings.extractMany(paths.mid(first, PageTextExtractor::BatchSize));
        printf("drawings for the release record afterwards, one process: %lld ms\n", t.elapsed());
    }

    const auto index = FullTextIndex::openForSearching(indexPath, u"bench"_s);
    const QString grep = QStandardPaths::findExecutable(u"grep"_s);
    for (const QString &text : Queries) {
        const FullTextQuery query = FullTextQuery::parse(text);
        std::vector<PageHit> hits;
        int total = 0;
        const Times ours = measure([&] { index->search(query, 200, hits, nullptr, &total); });
        // grep looks for the first term only (it cannot require several), case-insensitive.
        Times grepped;
        if (!pdftotext.isEmpty() && !grep.isEmpty())
            grepped = measure([&] { runCount(grep, {u"-r"_s, u"-i"_s, u"-l"_s, u"-F"_s, query.terms.first(), textDir}); });
        printf("query %-16s %3zu pages: index median %.2f ms, worst %.2f ms | grep -ril median %.2f ms, worst %.2f ms\n",
               qPrintable(text), hits.size(), ours.median, ours.worst, grepped.median, grepped.worst);
    }

    // Query times on a large index: synthetic pages inserted directly, words
    // drawn with Zipf's law from a vocabulary of aviation terms and made-up words.
    const int largePages = argc > 2 ? std::max(1, atoi(argv[2])) : 20'000;
    // SKYRELL_BENCH_LARGE_INDEX names a file to keep the large index in between runs.
    const QString keptLarge = qEnvironmentVariable("SKYRELL_BENCH_LARGE_INDEX");
    const QString largePath = keptLarge.isEmpty() ? dir.filePath(u"large.sqlite"_s) : keptLarge;
    // A kept index of an older format is made again.
    if (!keptLarge.isEmpty() && QFileInfo::exists(keptLarge) && !FullTextIndex::openForSearching(keptLarge, u"large"_s))
        FullTextIndex::remove(keptLarge);
    if (keptLarge.isEmpty() || !QFileInfo::exists(keptLarge)) {
        auto large = FullTextIndex::openForBuilding(largePath, u"large"_s, nullptr);
        QRandomGenerator random(7);
        QStringList vocabulary{u"the"_s,      u"runway"_s, u"MHz"_s,   u"FT"_s,        u"tower"_s,   u"approach"_s,
                               u"taxiway"_s,  u"apron"_s,  u"night"_s, u"obstacle"_s,  u"localizer"_s, u"glide"_s,
                               u"path"_s,     u"Kallvik"_s, u"VOR"_s,  u"de-icing"_s, u"holding"_s, u"missed"_s};
        static const char *const syllables[] = {"ka", "ll", "vik", "ren", "holm", "sky", "r", "hav", "n", "bre",
                                                "val", "d", "moor", "ost", "ar", "berg", "lin", "a"};
        while (vocabulary.size() < 20'000) {
            QString word;
            for (int s = 1 + random.bounded(4); s > 0; --s)
                word += QLatin1String(syllables[random.bounded(int(std::size(syllables)))]);
            vocabulary.append(word + QString::number(vocabulary.size()));
        }
        std::vector<double> cumulative;
        double sum = 0;
        for (int r = 1; r <= vocabulary.size(); ++r)
            cumulative.push_back(sum += 1.0 / r);
        QElapsedTimer t;
        t.start();
        for (int d = 0; d < largePages / 10; ++d) {
            QStringList pages;
            for (int p = 0; p < 10; ++p) {
                QStringList text;
                for (int w = 0; w < 400; ++w) {
                    const double x = random.generateDouble() * sum;
                    text.append(vocabulary[int(std::lower_bound(cumulative.begin(), cumulative.end(), x)
                                               - cumulative.begin())]);
                }
                pages.append(text.join(QLatin1Char(' ')));
            }
            large->addDocument(u"synthetic%1.pdf"_s.arg(d), pages, nullptr);
        }
        large->markComplete(nullptr);
        printf("large index: %d synthetic pages of 400 words inserted in %lld ms, %lld MiB\n", largePages, t.elapsed(),
               QFileInfo(largePath).size() >> 20);
    }
    const auto large = FullTextIndex::openForSearching(largePath, u"large"_s);
    for (const QString &text : {u"the"_s, u"runway"_s, u"localizer"_s, u"\"glide path\""_s, u"Kallvik tower night"_s,
                                u"de-icing"_s, u"volmet"_s}) {
        std::vector<PageHit> hits;
        int total = 0;
        // As the window asks: the best 200 with the true count.
        const Times t = measure([&] { large->search(FullTextQuery::parse(text), 200, hits, nullptr, &total); });
        printf("large query %-22s %3zu of %6d pages: median %.2f ms, worst %.2f ms\n", qPrintable(text),
               hits.size(), total, t.median, t.worst);
    }
    // As the window searches: through the searcher on its thread, from the
    // request to the outcome back on this thread, results described.
    FullTextSearcher searcher;
    searcher.prepare(largePath, u"large"_s);
    QThread::msleep(300);
    const auto describe = [](const std::vector<PageHit> &hits) {
        std::vector<FullTextResult> results;
        for (const PageHit &hit : hits)
            results.push_back({0, hit.pdfFileName, hit.pdfFileName, hit.page + 1, hit.snippet});
        return results;
    };
    // One search through the searcher, as the window makes it; its time in ms.
    const auto windowSearch = [&](FullTextSearcher &through, const QString &text, int &total) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        const auto connection = QObject::connect(&through, &FullTextSearcher::finished, &loop,
                                                 [&](const SearchOutcome &outcome) {
                                                     total = outcome.total;
                                                     loop.quit();
                                                 });
        through.start(largePath, u"large"_s, FullTextQuery::parse(text), 200, describe);
        loop.exec();
        QObject::disconnect(connection);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (const QString &text : {u"the"_s, u"runway"_s, u"localizer"_s, u"\"glide path\""_s, u"Kallvik tower night"_s,
                                u"de-icing"_s, u"volmet"_s}) {
        int total = 0;
        const Times t = measure([&] { windowSearch(searcher, text, total); });
        printf("window query %-21s of %6d pages: median %.2f ms, worst %.2f ms (first %.2f, worst after it %.2f)\n",
               qPrintable(text), total, t.median, t.worst, t.first, t.worstLater);
    }
    // As a user searches: each word once, most of them on most pages, from
    // a searcher of its own (the window's first search after a set opens).
    const QStringList newWords{u"the"_s,   u"runway"_s,   u"MHz"_s,       u"FT"_s,       u"tower"_s,
                               u"approach"_s, u"taxiway"_s, u"apron"_s,   u"night"_s,    u"obstacle"_s,
                               u"localizer"_s, u"\"glide path\""_s, u"Kallvik"_s, u"VOR"_s, u"de-icing"_s,
                               u"holding missed"_s};
    const double residentBefore = residentMegabytes();
    std::vector<double> once;
    QString slowest;
    double slowestMs = 0;
    for (int round = 0; round < 3; ++round) {
        FullTextSearcher fresh;
        // As the pane prepares it when a set's index is ready; the first word comes later.
        fresh.prepare(largePath, u"large"_s);
        QThread::msleep(300);
        for (const QString &text : newWords) {
            int total = 0;
            once.push_back(windowSearch(fresh, text, total));
            if (once.back() > slowestMs) {
                slowestMs = once.back();
                slowest = text;
            }
        }
    }
    std::sort(once.begin(), once.end());
    printf("window, %lld words each searched once (3 rounds): median %.2f ms, worst %.2f ms (%s)\n",
           qsizetype(newWords.size()), once[once.size() / 2], once.back(), qPrintable(slowest));
    printf("resident memory: %.1f MiB before those searches, %.1f MiB after\n", residentBefore, residentMegabytes());
    return 0;
}
