#pragma once

#include "viewer/pdfview/NavigationHistory.h"
#include "viewer/pdfview/ViewPlace.h"

#include <QString>

#include <optional>

namespace skyrell {

// What a tab keeps of its view while it has none (out of sight, or closed and
// waiting to be opened again): the document, where the reader is in it, and
// the way back and forward. A few hundred bytes, where a view with its
// widgets, threads and document takes megabytes.
struct ViewerState {
    // Empty while nothing was shown.
    QString path;
    // Without a place, the document opens where the reader left it last, in any tab.
    std::optional<ViewPlace> place;
    NavigationHistory history;
    bool outlineWanted = true;
};

} // namespace skyrell
