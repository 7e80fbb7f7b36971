#include "viewer/pdfview/NavigationHistory.h"

namespace skyrell {

namespace {

void pushBounded(QList<ViewPlace> &stack, const ViewPlace &place)
{
    // A jump that lands where the last one left from adds nothing.
    if (!stack.isEmpty() && stack.last().sameSpot(place))
        stack.last() = place;
    else
        stack.append(place);
    if (stack.size() > NavigationHistory::MaxPlaces)
        stack.removeFirst();
}

} // namespace

void NavigationHistory::push(const ViewPlace &from)
{
    pushBounded(m_back, from);
    m_forward.clear();
}

std::optional<ViewPlace> NavigationHistory::back(const ViewPlace &current)
{
    // A place where the reader already is (a jump recorded twice) is no step back.
    while (!m_back.isEmpty() && m_back.last().sameSpot(current))
        m_back.removeLast();
    if (m_back.isEmpty())
        return std::nullopt;
    pushBounded(m_forward, current);
    return m_back.takeLast();
}

std::optional<ViewPlace> NavigationHistory::forward(const ViewPlace &current)
{
    while (!m_forward.isEmpty() && m_forward.last().sameSpot(current))
        m_forward.removeLast();
    if (m_forward.isEmpty())
        return std::nullopt;
    pushBounded(m_back, current);
    return m_forward.takeLast();
}

void NavigationHistory::clear()
{
    m_back.clear();
    m_forward.clear();
}

} // namespace skyrell
