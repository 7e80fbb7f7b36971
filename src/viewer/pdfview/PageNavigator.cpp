/*
 * Keeps the reader's jump history and turns back and forward steps into jumped() signals. The
 * current place is asked for through a callback at each step, because the history needs it to fill
 * the opposite direction.
 */
#include "viewer/pdfview/PageNavigator.h"

namespace skyrell {

PageNavigator::PageNavigator(QObject *parent) : QObject(parent) {}

std::optional<ViewPlace> PageNavigator::currentLocation() const
{
    return m_current ? m_current() : std::nullopt;
}

void PageNavigator::jump()
{
    if (const std::optional<ViewPlace> here = currentLocation()) {
        m_history.push(*here);
        announce();
    }
}

void PageNavigator::documentLeft(const ViewPlace &left, bool recordJump)
{
    // The place is stored even when the change is itself a history step and must not be recorded
    // as a jump.
    m_places->remember(left);
    if (recordJump) {
        m_history.push(left);
        announce();
    }
}

void PageNavigator::back()
{
    const std::optional<ViewPlace> here = currentLocation();
    if (!here)
        return;
    const std::optional<ViewPlace> place = m_history.back(*here);
    // Announced even without a place to go to, since the history may have dropped entries equal to
    // the current place.
    announce();
    if (place)
        emit jumped(*place);
}

void PageNavigator::forward()
{
    const std::optional<ViewPlace> here = currentLocation();
    if (!here)
        return;
    const std::optional<ViewPlace> place = m_history.forward(*here);
    announce();
    if (place)
        emit jumped(*place);
}

void PageNavigator::setHistory(const NavigationHistory &history)
{
    m_history = history;
    announce();
}

void PageNavigator::announce()
{
    emit availabilityChanged(m_history.canGoBack(), m_history.canGoForward());
}

} // namespace skyrell
