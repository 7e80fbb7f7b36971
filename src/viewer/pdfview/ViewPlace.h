#pragma once

#include <QPointF>
#include <QString>

namespace skyrell {

// Where the reader is in a document: the page point at the view's top-left
// corner, the zoom and the rotation.
struct ViewPlace {
    enum class Zoom { Custom, FitWidth, FitPage };

    QString path; // the document's canonical path
    int page = 0;
    QPointF location; // points, top-left origin, of `page`
    qreal zoom = 1.0;
    Zoom zoomMode = Zoom::FitWidth;
    int quarterTurns = 0;

    // The same spot, whatever the zoom.
    bool sameSpot(const ViewPlace &other) const
    {
        return path == other.path && page == other.page && (location - other.location).manhattanLength() < 1;
    }
};

} // namespace skyrell
