#pragma once

#include "viewer/pdfview/NavigationHistory.h"
#include "viewer/pdfview/PlaceStore.h"
#include "viewer/pdfview/ViewPlace.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace skyrell {

// Where the reader is and has been, in the manner of Qt's page navigator:
// a jump leaves the current place behind, back() and forward() return to the
// places left (in another document too) by announcing them through jumped(),
// and each document's place is kept for the next time it shows.
class PageNavigator : public QObject {
    Q_OBJECT
public:
    explicit PageNavigator(QObject *parent = nullptr);

    // Where the reader is now; nullopt while no document shows.
    using CurrentPlace = std::function<std::optional<ViewPlace>()>;
    void setCurrentPlace(CurrentPlace current) { m_current = std::move(current); }
    std::optional<ViewPlace> currentLocation() const;

    // The reader is about to jump away: the current place becomes the one to go back to.
    void jump();
    // The document shown gives way to another: its place is kept, and unless
    // the change is a step back or forward, it is a jump.
    void documentLeft(const ViewPlace &left, bool recordJump);

    void back();
    void forward();
    bool backAvailable() const { return m_history.canGoBack(); }
    bool forwardAvailable() const { return m_history.canGoForward(); }
    const NavigationHistory &history() const { return m_history; }
    // Carries on from the history of an earlier view of the tab.
    void setHistory(const NavigationHistory &history);

    // The places of documents, kept across runs for a disc; navigators of
    // several tabs share one store, so that each writes what the others kept.
    PlaceStore &places() { return *m_places; }
    const PlaceStore &places() const { return *m_places; }
    void sharePlaces(std::shared_ptr<PlaceStore> places) { m_places = std::move(places); }

signals:
    // Back or forward lead here; the view goes there.
    void jumped(const skyrell::ViewPlace &place);
    void availabilityChanged(bool backAvailable, bool forwardAvailable);

private:
    void announce();

    CurrentPlace m_current;
    NavigationHistory m_history;
    std::shared_ptr<PlaceStore> m_places = std::make_shared<PlaceStore>();
};

} // namespace skyrell
