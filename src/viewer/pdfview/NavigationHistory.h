#pragma once

#include "viewer/pdfview/ViewPlace.h"

#include <QList>

#include <optional>

namespace skyrell {

// The places left by jumps (links, outline entries, the page box, find
// results, other documents), for going back and forward as in a browser.
class NavigationHistory {
public:
    static constexpr int MaxPlaces = 100;

    // A jump leaves `from`: it becomes the place to go back to, and the way forward is gone.
    void push(const ViewPlace &from);
    // The place to go back to, or nullopt; `current` becomes the way forward.
    std::optional<ViewPlace> back(const ViewPlace &current);
    std::optional<ViewPlace> forward(const ViewPlace &current);

    bool canGoBack() const { return !m_back.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }
    void clear();

private:
    QList<ViewPlace> m_back; // most recent last
    QList<ViewPlace> m_forward;
};

} // namespace skyrell
