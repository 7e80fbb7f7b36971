/*
 * Lays the rows of several sets out under one run of row numbers: for each group a caption row,
 * then the group's rows in their own order. m_starts, filled once by the constructor, tells where
 * each group begins; locate() uses it to split a row into group and place, and the accessors then
 * answer for the caption or ask the group's own source. An ID is its row plus one, so no table is
 * needed to get back from one to the other.
 */
#include "navigation/core/SetGroupedRows.h"

#include <algorithm>

namespace skyrell {

SetGroupedRows::SetGroupedRows(std::vector<Group> groups)
{
    int start = 0;
    for (Group &group : groups) {
        // A group skipped here gets no number: group numbers count into m_groups, not into the
        // list passed in.
        if (!group.rows || group.rows->rowCount() == 0)
            continue;
        m_starts.push_back(start);
        start += 1 + group.rows->rowCount();
        m_groups.push_back(std::move(group));
    }
    m_starts.push_back(start);
}

std::pair<int, int> SetGroupedRows::locate(int row) const
{
    // The row must be in range. With groups of 3 and 2 rows m_starts is {0, 4, 7}: row 5 gives
    // group 1, place 0, and row 4 gives group 1, place -1, its caption.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end() - 1, row);
    const int group = int(after - m_starts.begin()) - 1;
    return {group, row - m_starts[size_t(group)] - 1};
}

SetGroupedRows::Origin SetGroupedRows::origin(qint32 id) const
{
    const int row = id - 1;
    // Checked here because locate() does not: ID 0 would become row -1, before the first group.
    if (row < 0 || row >= rowCount())
        return {};
    const auto [group, inGroup] = locate(row);
    return {group, inGroup < 0 ? 0 : m_groups[size_t(group)].rows->id(inGroup)};
}

std::optional<qint32> SetGroupedRows::parent(int row) const
{
    const auto [group, inGroup] = locate(row);
    if (inGroup < 0)
        return std::nullopt;
    const DocumentRowSource &rows = *m_groups[size_t(group)].rows;
    const int captionRow = m_starts[size_t(group)];
    // A row whose parent was found too stays below it; any other below its set's caption.
    const std::optional<qint32> parent = rows.parent(inGroup);
    const int parentRow = parent ? rows.indexOfId(*parent) : -1;
    return id(parentRow >= 0 ? captionRow + 1 + parentRow : captionRow);
}

QStringView SetGroupedRows::title(int row) const
{
    const auto [group, inGroup] = locate(row);
    const Group &g = m_groups[size_t(group)];
    return inGroup < 0 ? QStringView(g.caption) : g.rows->title(inGroup);
}

QStringView SetGroupedRows::shortTitle(int row) const
{
    const auto [group, inGroup] = locate(row);
    if (inGroup < 0)
        return {};
    return m_groups[size_t(group)].rows->shortTitle(inGroup);
}

QStringView SetGroupedRows::pdfFileNameView(int row) const
{
    const auto [group, inGroup] = locate(row);
    return inGroup < 0 ? QStringView() : m_groups[size_t(group)].rows->pdfFileNameView(inGroup);
}

CatalogueRow SetGroupedRows::row(int row) const
{
    const auto [group, inGroup] = locate(row);
    CatalogueRow r;
    if (inGroup < 0) {
        r.title = m_groups[size_t(group)].caption;
    } else {
        r = m_groups[size_t(group)].rows->row(inGroup);
        // The source's parent ID counts in the set's own numbering, so it is replaced along with
        // the ID.
        r.parent = parent(row);
    }
    r.id = id(row);
    return r;
}

} // namespace skyrell
