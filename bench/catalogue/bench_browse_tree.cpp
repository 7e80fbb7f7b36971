// The browse tree over a 100,000-row catalogue: filling the model, showing
// it, and scrolling page by page through an expanded part.

#include "navigation/CatalogueTreeView.h"
#include "LargeCatalogue.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::vector<skyrell::CatalogueRow> rows;
    rows.reserve(100'000);
    for (int id = 1; id <= 100'000; ++id) {
        skyrell::CatalogueRow row;
        row.id = id;
        // The parent is computed from the id as in writeLargeCatalogue, so no database file is
        // read here: 157 goes under 101, and 101 under 1.
        row.parent = id % 1000 == 1 ? std::nullopt : std::optional<qint32>((id % 100 == 1) ? (id / 1000) * 1000 + 1 : (id / 100) * 100 + 1);
        row.title = QStringLiteral("AD 2 Document %1 aerodrome chart").arg(id);
        row.shortTitle = QStringLiteral("ES%1").arg(id % 4000);
        rows.push_back(row);
    }
    skyrell::CatalogueTreeModel model;
    skyrell::CatalogueTreeView view;
    view.setCatalogueModel(&model);
    view.resize(450, 750);
    view.show();
    // Handles the events that showing the window queued, so that they are not counted in the fill
    // time.
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    model.setRows(rows);
    view.collapseAll();
    // Paints at once, where update() would only queue the painting and leave it out of the time
    // printed next.
    view.viewport()->repaint();
    std::printf("fill and show 100,000 rows:      %.1f ms\n", timer.nsecsElapsed() / 1e6);

    // Expand ten parts with all their sections: about 10,000 visible rows.
    for (int part = 0; part < 10; ++part) {
        const QModelIndex p = model.index(part, 0);
        view.expand(p);
        // The first part holds documents 2 to 99 directly beside sections 101 to 901, so this loop
        // also meets rows with nothing to expand.
        for (int s = 0; s < model.rowCount(p); ++s)
            view.expand(model.index(s, 0, p));
    }
    // Pending layout work from the expansions is given its turn before the scroll bar's range is
    // used and the clock restarted.
    QApplication::processEvents();
    QScrollBar *bar = view.verticalScrollBar();
    timer.restart();
    int frames = 0;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep(), ++frames) {
        bar->setValue(value);
        // Each step is painted before the next, since queued updates could merge and several pages
        // would cost one paint.
        view.viewport()->repaint();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("scroll %d pages over %d rows:   %.1f ms, %.2f ms per page\n", frames, bar->maximum(), ms,
                ms / std::max(frames, 1));
    return 0;
}
