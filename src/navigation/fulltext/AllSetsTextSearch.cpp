/*
 * Searches the text index of one set at a time and shows the answers of all sets as a tree of two
 * levels. searchSetText() turns one index's hits into a SetTextFound; the model takes these
 * through setSets() or replaceSet() and keeps a note for each set beside them. Rows at the top
 * count into m_shown, which in turn gives the place in m_sets and m_notes, so a set can be held
 * without being shown. Whatever changes m_shown does so between the model's begin and end calls,
 * so that views and rowCount() agree.
 */
#include "navigation/fulltext/AllSetsTextSearch.h"

#include "navigation/fulltext/FullTextIndex.h"
#include "navigation/fulltext/FullTextResultModel.h"
#include "navigation/fulltext/IndexConnections.h"

#include <algorithm>

namespace skyrell::fulltext {

SetTextFound searchSetText(const SetText &set, const FullTextQuery &query, int limit, IndexConnections *connections)
{
    SetTextFound found;
    found.set = set.set;
    found.caption = set.caption;
    // Without a pool the index is opened for this call alone.
    IndexConnections::Open open = connections
        ? connections->take(set.indexPath, set.key)
        : IndexConnections::Open{FullTextIndex::openForSearching(set.indexPath, set.key), {}};
    FullTextIndex *index = open.index.get();
    if (!index || !set.rows) {
        found.status = SetTextFound::Status::NoIndex;
        return found;
    }
    std::vector<PageHit> hits;
    if (!index->search(query, limit, hits, nullptr, &found.total)) {
        // A damaged index is not kept: the next search opens it afresh.
        found.status = SetTextFound::Status::Damaged;
        return found;
    }
    found.complete = index->isComplete();
    // The connection goes back under the same path and key it was taken with, and only once the
    // index has answered its last question.
    if (connections)
        connections->giveBack(std::move(open), set.indexPath, set.key);
    // Only the rows that first name each file are wanted: no file is looked for on the disc.
    found.results = describeHits(hits, setDocuments(set.rows, [](const QString &) { return QString(); }));
    return found;
}

namespace {

// A page's internal id is its set's place among those shown, plus one; a set's is 0.
constexpr quintptr SetRow = 0;

} // namespace

// Notes do not survive this: each set starts without one, so setNote() has to follow, not precede.
// m_notes keeps the same length as m_sets, as both are read with one index.
void AllSetsTextModel::setSets(std::vector<SetTextFound> sets)
{
    beginResetModel();
    m_sets = std::move(sets);
    m_notes.assign(m_sets.size(), QString());
    listShown();
    endResetModel();
}

bool AllSetsTextModel::shown(size_t set) const
{
    return !m_sets[set].results.empty() || !m_notes[set].isEmpty();
}

// The list comes out in ascending order, which the lower_bound calls in replaceSet() and setNote()
// rely on to find a new row's place.
void AllSetsTextModel::listShown()
{
    m_shown.clear();
    for (size_t i = 0; i < m_sets.size(); ++i) {
        if (shown(i))
            m_shown.push_back(int(i));
    }
}

// A set of an unknown folder is dropped, and a note already set stays. A set not shown may gain
// its row; a shown one has its pages taken out and the new ones put in, or loses its row when
// neither pages nor a note remain.
void AllSetsTextModel::replaceSet(SetTextFound found)
{
    const auto at = std::find_if(m_sets.begin(), m_sets.end(), [&](const SetTextFound &s) { return s.set == found.set; });
    if (at == m_sets.end())
        return;
    const size_t set = size_t(at - m_sets.begin());
    const auto place = std::find(m_shown.begin(), m_shown.end(), int(set));
    if (place == m_shown.end()) {
        *at = std::move(found);
        if (!shown(set))
            return;
        // In the selector's order among those shown.
        const int row = int(std::lower_bound(m_shown.begin(), m_shown.end(), int(set)) - m_shown.begin());
        // With sets 0 and 3 shown, set 2 comes in at row 1. Its pages arrive with the row and need
        // no insertion of their own.
        beginInsertRows({}, row, row);
        listShown();
        endInsertRows();
        return;
    }
    const int row = int(place - m_shown.begin());
    const QModelIndex parentRow = index(row, 0);
    if (!at->results.empty()) {
        beginRemoveRows(parentRow, 0, int(at->results.size()) - 1);
        at->results.clear();
        endRemoveRows();
    }
    // The new pages are held back, so that the set counts no rows until their insertion is
    // announced below.
    std::vector<FullTextResult> results = std::move(found.results);
    *at = std::move(found);
    // The set holds no pages at this point, so shown() answers for the note alone; the new pages
    // are asked about separately.
    if (!shown(set) && results.empty()) {
        beginRemoveRows({}, row, row);
        listShown();
        endRemoveRows();
        return;
    }
    if (!results.empty()) {
        beginInsertRows(parentRow, 0, int(results.size()) - 1);
        at->results = std::move(results);
        endInsertRows();
    }
    // The set's row itself stayed, but its caption may differ.
    emit dataChanged(parentRow, parentRow);
}

// Four cases: nothing to show before or after, a row that stays and changes its text, a row that
// appears because of the note, and a row that goes because the note was all that kept it.
void AllSetsTextModel::setNote(const QString &set, const QString &note)
{
    const auto at = std::find_if(m_sets.begin(), m_sets.end(), [&](const SetTextFound &s) { return s.set == set; });
    if (at == m_sets.end())
        return;
    const size_t i = size_t(at - m_sets.begin());
    const bool wasShown = shown(i);
    if (!wasShown && note.isEmpty())
        return;
    if (wasShown && (!note.isEmpty() || !at->results.empty())) {
        m_notes[i] = note;
        const int row = int(std::find(m_shown.begin(), m_shown.end(), int(i)) - m_shown.begin());
        emit dataChanged(index(row, 0), index(row, 0));
        return;
    }
    if (!wasShown) {
        const int row = int(std::lower_bound(m_shown.begin(), m_shown.end(), int(i)) - m_shown.begin());
        beginInsertRows({}, row, row);
        m_notes[i] = note;
        listShown();
        endInsertRows();
        return;
    }
    const int row = int(std::find(m_shown.begin(), m_shown.end(), int(i)) - m_shown.begin());
    beginRemoveRows({}, row, row);
    m_notes[i].clear();
    listShown();
    endRemoveRows();
}

// Counts the pages held, not those matched: a set with a total of 120 that holds 50 pages adds 50.
int AllSetsTextModel::resultCount() const
{
    int count = 0;
    for (const SetTextFound &set : m_sets)
        count += int(set.results.size());
    return count;
}

const FullTextResult *AllSetsTextModel::result(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == SetRow)
        return nullptr;
    // Internal id 2 means the second set shown, m_shown[1], whatever its place in m_sets.
    const SetTextFound &set = m_sets[size_t(m_shown[index.internalId() - 1])];
    return index.row() < int(set.results.size()) ? &set.results[size_t(index.row())] : nullptr;
}

QString AllSetsTextModel::setOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    // A set's row carries its place in its row number, a page carries it in its internal id.
    const int shownRow = index.internalId() == SetRow ? index.row() : int(index.internalId()) - 1;
    return m_sets[size_t(m_shown[size_t(shownRow)])].set;
}

QModelIndex AllSetsTextModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_shown.size()) ? createIndex(row, 0, SetRow) : QModelIndex();
    // Pages have nothing below them.
    if (parent.internalId() != SetRow || row >= int(m_sets[size_t(m_shown[size_t(parent.row())])].results.size()))
        return {};
    // The fourth page of the second set shown gets row 3 and internal id 2; parent() turns that 2
    // back into row 1 at the top.
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex AllSetsTextModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == SetRow)
        return {};
    return createIndex(int(child.internalId()) - 1, 0, SetRow);
}

int AllSetsTextModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_shown.size());
    if (parent.internalId() != SetRow)
        return 0;
    return int(m_sets[size_t(m_shown[size_t(parent.row())])].results.size());
}

int AllSetsTextModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant AllSetsTextModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Answered before the two kinds of row part, as both have a set.
    if (role == SetRole)
        return setOf(index);
    if (index.internalId() == SetRow) {
        const size_t set = size_t(m_shown[size_t(index.row())]);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            const QString &note = m_notes[set];
            return note.isEmpty() ? m_sets[set].caption : m_sets[set].caption + QStringLiteral(" \u2014 ") + note;
        }
        return {};
    }
    // A page's other roles are answered as FullTextResultModel answers them.
    const FullTextResult *r = result(index);
    if (!r)
        return {};
    return FullTextResultModel::resultData(*r, role);
}

} // namespace skyrell::fulltext
