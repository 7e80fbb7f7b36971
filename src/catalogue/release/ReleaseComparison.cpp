/*
 * Works out what became of each catalogue row between two recorded releases of a set. Both public
 * functions start from the same row matching, which gives a newer row at most one older row and
 * uses no older row twice. compareReleases then sorts the outcome: an unmatched newer row is
 * added, an unclaimed older row is removed, and a matched pair is checked for differing pages,
 * parent and title. matchedDocuments takes only the file names from those pairs, to tell which
 * documents need reading.
 */
#include "catalogue/release/ReleaseComparison.h"

#include <QSet>

namespace skyrell::release {

namespace {

// For each newer row, the index of the older row it continues, or -1.
std::vector<int> matchRows(const std::vector<ReleaseRow> &older, const std::vector<ReleaseRow> &newer)
{
    std::vector<int> match(newer.size(), -1);
    std::vector<bool> taken(older.size(), false);
    QHash<qint32, int> byId;
    byId.reserve(qsizetype(older.size()));
    // Filled from the back because insert replaces an earlier value: when older rows share an ID,
    // the first of them is kept.
    for (int i = int(older.size()) - 1; i >= 0; --i)
        byId.insert(older[size_t(i)].id, i);
    // The ID pass ends before names are tried, so a file name cannot claim an older row that a
    // later newer row continues by ID. With older rows 1 (a.pdf) and 2 (b.pdf) and newer rows 2
    // (b.pdf) and 7 (A.PDF), this pass gives {1, -1} and the name pass completes it to {1, 0}.
    for (size_t n = 0; n < newer.size(); ++n) {
        const auto found = byId.constFind(newer[n].id);
        if (found != byId.cend() && !taken[size_t(*found)]) {
            match[n] = *found;
            taken[size_t(*found)] = true;
        }
    }
    // A release may renumber its rows and keep the files: the rest match by file name.
    QMultiHash<QString, int> byName;
    for (int i = int(older.size()) - 1; i >= 0; --i) {
        if (!taken[size_t(i)] && !older[size_t(i)].pdfFileName.isEmpty())
            byName.insert(older[size_t(i)].pdfFileName.toCaseFolded(), i);
    }
    if (byName.isEmpty())
        return match;
    for (size_t n = 0; n < newer.size(); ++n) {
        if (match[n] >= 0 || newer[n].pdfFileName.isEmpty())
            continue;
        const QString key = newer[n].pdfFileName.toCaseFolded();
        // QMultiHash yields the values of one key latest insertion first, and byName was filled
        // from the back, so rows sharing a file name pair up in catalogue order.
        for (auto it = byName.find(key); it != byName.end() && it.key() == key; ++it) {
            if (!taken[size_t(*it)]) {
                match[n] = *it;
                taken[size_t(*it)] = true;
                break;
            }
        }
    }
    return match;
}

DocumentChange changeOf(ChangeKind kind, const ReleaseRow &row)
{
    DocumentChange change;
    change.kind = kind;
    change.id = row.id;
    change.title = row.title;
    change.pdfFileName = row.pdfFileName;
    return change;
}

// Pages of the newer document that differ or are new, and pages of the older one that are gone.
bool comparePages(const std::vector<PageHashes> &older, const std::vector<PageHashes> &newer, QList<int> &pages,
                  QList<int> &removed)
{
    // Pages are paired by position alone. Three older pages against five newer ones, with page 2
    // differing, give pages 2, 4 and 5 and nothing removed.
    const size_t common = std::min(older.size(), newer.size());
    for (size_t p = 0; p < common; ++p) {
        // A drawing hash of 0 is a page that could not be drawn: its text decides.
        const bool drawn = older[p].drawing != 0 && newer[p].drawing != 0;
        if (older[p].text != newer[p].text || (drawn && older[p].drawing != newer[p].drawing))
            pages.append(int(p) + 1);
    }
    for (size_t p = common; p < newer.size(); ++p)
        pages.append(int(p) + 1);
    for (size_t p = common; p < older.size(); ++p)
        removed.append(int(p) + 1);
    return !pages.isEmpty() || !removed.isEmpty();
}

} // namespace

ReleaseChanges compareReleases(const ReleaseRecord &older, const ReleaseRecord &newer)
{
    ReleaseChanges result;
    result.set = newer.set;
    result.release = newer.release;
    result.sinceRelease = older.release;
    const std::vector<int> match = matchRows(older.rows, newer.rows);
    std::vector<bool> continued(older.rows.size(), false);
    for (size_t n = 0; n < newer.rows.size(); ++n) {
        const ReleaseRow &row = newer.rows[n];
        if (match[n] < 0) {
            result.changes.append(changeOf(ChangeKind::Added, row));
            continue;
        }
        const ReleaseRow &before = older.rows[size_t(match[n])];
        continued[size_t(match[n])] = true;
        if (!row.pdfFileName.isEmpty() && !before.pdfFileName.isEmpty()) {
            const auto was = older.documents.constFind(before.pdfFileName);
            const auto is = newer.documents.constFind(row.pdfFileName);
            DocumentChange change = changeOf(ChangeKind::Changed, row);
            // Both lookups must succeed before the iterators are dereferenced. The page lists are
            // filled straight into the entry, which is dropped when nothing differs.
            if (was != older.documents.cend() && is != newer.documents.cend()
                && comparePages(*was, *is, change.pages, change.removedPages))
                result.changes.append(std::move(change));
        }
        if (row.parent != before.parent) {
            DocumentChange change = changeOf(ChangeKind::Moved, row);
            change.previousParent = before.parent;
            result.changes.append(std::move(change));
        }
        if (row.title != before.title) {
            DocumentChange change = changeOf(ChangeKind::Retitled, row);
            change.previousTitle = before.title;
            result.changes.append(std::move(change));
        }
    }
    for (size_t o = 0; o < older.rows.size(); ++o) {
        if (!continued[o])
            result.changes.append(changeOf(ChangeKind::Removed, older.rows[o]));
    }
    return result;
}

std::vector<std::pair<QString, QString>> matchedDocuments(const std::vector<ReleaseRow> &older,
                                                          const std::vector<ReleaseRow> &newer)
{
    std::vector<std::pair<QString, QString>> pairs;
    QSet<std::pair<QString, QString>> seen;
    const std::vector<int> match = matchRows(older, newer);
    for (size_t n = 0; n < newer.size(); ++n) {
        if (match[n] < 0)
            continue;
        std::pair<QString, QString> names{older[size_t(match[n])].pdfFileName, newer[n].pdfFileName};
        if (names.first.isEmpty() || names.second.isEmpty() || seen.contains(names))
            continue;
        // Rows can share a file, so the pair is remembered, and that before the move below empties
        // it.
        seen.insert(names);
        pairs.push_back(std::move(names));
    }
    return pairs;
}

} // namespace skyrell::release
