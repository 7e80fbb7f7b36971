#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace skyrell::release {

// What became of one catalogue row between an earlier release of a set and
// the one open. A row that both moved and was retitled, or changed and moved,
// gives one entry per kind.
enum class ChangeKind { Added, Removed, Changed, Moved, Retitled };

struct DocumentChange {
    ChangeKind kind = ChangeKind::Changed;
    // The row in the newer release; for Removed, the row in the older one.
    qint32 id = 0;
    QString title;
    QString pdfFileName;
    // For Changed: the pages (counted from 1, in the newer release) whose text
    // or drawing differs or that were added, in order; pages the newer
    // release no longer has are in `removedPages`, counted in the older one.
    QList<int> pages;
    QList<int> removedPages;
    // For Moved: the parent before; for Retitled: the title before.
    std::optional<qint32> previousParent;
    QString previousTitle;

    bool operator==(const DocumentChange &) const = default;
};

// The changes of a set's open release since the release it is compared with.
struct ReleaseChanges {
    QString set;             // the set's folder name, e.g. "AIP"
    QString release;         // the open release's Date from autorun.inf
    QString sinceRelease;    // the earlier release's Date, as shown to the reader
    QList<DocumentChange> changes; // in catalogue order of the newer release, removed ones last

    bool isEmpty() const { return changes.isEmpty(); }
};

} // namespace skyrell::release
