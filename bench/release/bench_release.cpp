// Release records of a large set: saving, loading and comparing two releases
// of ROWS rows (4 pages a document), then the window's side of it: the
// recording and comparison run by ReleaseChangeWatch from a text index of
// that size, with the longest gap between the event loop's 1 ms ticks
// meanwhile. Each gap is split into the time the window's thread waited for a
// processor (the kernel's run-queue delay, which other programs cause) and
// the rest, which is ours: work on the thread or waiting on a lock.
// Usage: bench_release [ROWS] (default 100,000).

#include "common/RunQueue.h"
#include "catalogue/release/ReleaseComparison.h"
#include "catalogue/release/ReleaseHistory.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/ReleaseChangeWatch.h"
#include "navigation/core/ChangeMarks.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/fulltext/FullTextIndex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace skyrell;
using namespace Qt::StringLiterals;

namespace {

constexpr int Pages = 4;

// Rows like a large catalogue's: a folder every 50 documents, each document of its own file.
std::vector<CatalogueRow> catalogueRows(int count, int variant)
{
    std::vector<CatalogueRow> rows;
    rows.reserve(size_t(count));
    int folder = 0;
    for (int i = 1; i <= count; ++i) {
        CatalogueRow row;
        row.id = i;
        if (i % 50 == 1) {
            folder = i;
            row.title = u"Section %1"_s.arg(i / 50);
        } else {
            row.parent = folder;
            // The newer release retitles one row in 1,000 and moves one in 1,000.
            row.title = u"AD 2.%1 Document %2%3"_s.arg(i % 24).arg(i).arg(variant && i % 1000 == 7 ? u" (new)"_s : QString());
            if (variant && i % 1000 == 13)
                row.parent = 1;
            row.pdfFileName = u"doc%1.pdf"_s.arg(i);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<release::PageHashes> pagesOf(int document, int variant)
{
    std::vector<release::PageHashes> pages;
    for (int p = 0; p < Pages; ++p) {
        const quint64 text = quint64(document) * 977 + quint64(p);
        // The newer release changes a page in one document in 100.
        const bool changed = variant && document % 100 == 3 && p == 1;
        pages.push_back({text + (changed ? 1 : 0), text * 31});
    }
    return pages;
}

release::ReleaseRecord recordOf(const std::vector<CatalogueRow> &rows, int variant, const QString &date)
{
    release::ReleaseRecord record;
    record.set = u"aip"_s;
    record.release = date;
    record.rows = release::ReleaseRecord::rowsOf(OwnedDocumentRows(rows));
    for (const CatalogueRow &row : rows) {
        if (row.pdfFileName)
            record.documents.insert(*row.pdfFileName, pagesOf(row.id, variant));
    }
    return record;
}

// The event loop's ticks: the longest gap between two, and the longest part
// of a gap that was not spent waiting for a processor.
struct Gaps
{
    qint64 longest = 0;
    qint64 longestOwn = 0;
    qint64 ticks = 0;
    QElapsedTimer since;
    qint64 waitBefore = 0;

    void restart()
    {
        longest = longestOwn = ticks = 0;
        since.start();
        waitBefore = runQueueWaitNs();
    }
    void tick()
    {
        const qint64 gap = since.nsecsElapsed();
        since.restart();
        const qint64 wait = runQueueWaitNs();
        longest = std::max(longest, gap);
        longestOwn = std::max(longestOwn, wait >= 0 && waitBefore >= 0 ? gap - (wait - waitBefore) : gap);
        waitBefore = wait;
        ++ticks;
    }
    void print(const char *what) const
    {
        printf("%s: longest gap %.1f ms, of it not waiting for a processor at most %.1f ms, over %lld ticks\n", what,
               double(longest) / 1e6, double(longestOwn) / 1e6, ticks);
    }
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(100, atoi(argv[1])) : 100'000;
    QTemporaryDir dir;
    const release::ReleaseHistory history(dir.filePath(u"releases"_s));

    const auto olderRows = catalogueRows(count, 0);
    const auto newerRows = catalogueRows(count, 1);
    const release::ReleaseRecord older = recordOf(olderRows, 0, u"16 MAY 2024"_s);
    const release::ReleaseRecord newer = recordOf(newerRows, 1, u"13 JUN 2024"_s);

    QElapsedTimer t;
    t.start();
    history.save(older);
    const double saved = msSince(t);
    t.restart();
    const auto loaded = history.load(u"aip"_s, u"16 MAY 2024"_s);
    const double load = msSince(t);
    t.restart();
    const release::ReleaseChanges changes = release::compareReleases(*loaded, newer);
    const double compared = msSince(t);
    printf("%d rows, %d pages a document: record %lld KiB; save %.0f ms, load %.0f ms, compare %.0f ms (%lld changes)\n",
           count, Pages, QFileInfo(history.pathOf(u"aip"_s, u"16 MAY 2024"_s)).size() / 1024, saved, load, compared,
           qsizetype(changes.changes.size()));

    // The window's side: the newer release's index as the text index leaves it.
    const QString indexPath = dir.filePath(u"index.sqlite"_s);
    t.restart();
    {
        auto index = fulltext::FullTextIndex::openForBuilding(indexPath, u"bench"_s, nullptr);
        const QStringList text(Pages, u"page"_s);
        for (const CatalogueRow &row : newerRows) {
            if (row.pdfFileName)
                index->addDocument(*row.pdfFileName, text, pagesOf(row.id, 1), nullptr);
        }
        index->markComplete(nullptr);
    }
    printf("index of %d rows made in %.0f ms (setup)\n", count, msSince(t));

    ReleaseChangeWatch watch;
    watch.setHistoryFolder(history.folder());
    Gaps gaps;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { gaps.tick(); });
    qsizetype found = -1;
    // The window's side of what is found: the browse tree of the set marks the changed rows.
    CatalogueTreeModel model;
    model.setTree(CatalogueTree::build(std::span<const CatalogueRow>(newerRows)));
    CatalogueTreeView view;
    view.setCatalogueModel(&model);
    view.resize(450, 750);
    view.show();
    view.expandToDepth(0);
    double marking = 0;
    QObject::connect(&watch, &ReleaseChangeWatch::changesFound, [&](const release::ReleaseChanges &c) {
        found = c.changes.size();
        QElapsedTimer step;
        step.start();
        model.setChangeMarks(std::make_shared<const ChangeMarks>(c));
        view.viewport()->repaint();
        marking = msSince(step);
    });
    auto rows = std::make_shared<OwnedDocumentRows>(newerRows);
    // The files are not there: the drawings are left out here (bench_fulltext times them).
    auto documents = std::make_shared<fulltext::SetDocuments>();
    // The tree is shown and painted first, as the window's is by then.
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    app.exec();
    QObject::connect(&watch, &ReleaseChangeWatch::finished, &app, &QCoreApplication::quit);
    t.restart();
    QTimer::singleShot(0, [&] {
        gaps.restart();
        tick.start();
        watch.indexReady(u"aip"_s, u"13 JUN 2024"_s, rows, documents, indexPath, u"bench"_s);
    });
    app.exec();
    const double recording = msSince(t);
    printf("recording and comparing in the background: %.0f ms, %lld changes found, marked in the tree in %.1f ms\n",
           recording, qsizetype(found), marking);
    gaps.print("event loop meanwhile");
    // The same ticks with nothing running, for as long: on a busy machine the
    // loop waits for a processor now and then whatever the work, the more
    // often the longer it is watched.
    QObject::disconnect(&watch, nullptr, &app, nullptr);
    QTimer::singleShot(0, [&] { gaps.restart(); });
    QTimer::singleShot(std::max(3000, int(recording)), &app, &QCoreApplication::quit);
    app.exec();
    gaps.print("idle event loop for as long");
    return 0;
}
