/*
 * Turns the list of document changes since a release into flags and a note for each row ID. The
 * constructor does this once: markOf picks the flag, describe words the line and pagesOf supplies
 * its page numbers. Wording for marked rows further down is made on request by noteBelow from a
 * count the caller supplies.
 */
#include "navigation/core/ChangeMarks.h"

#include <QStringList>

namespace skyrell {

namespace {

using release::ChangeKind;

// Applies to each page list separately: 13 pages show the first 12 and an ellipsis.
constexpr int MostPagesNamed = 12;

ChangeMarks::Mark markOf(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Added: return ChangeMarks::Added;
    case ChangeKind::Changed: return ChangeMarks::Changed;
    case ChangeKind::Moved: return ChangeMarks::Moved;
    case ChangeKind::Retitled: return ChangeMarks::Retitled;
    case ChangeKind::Removed: break;
    }
    return ChangeMarks::None;
}

} // namespace

ChangeMarks::ChangeMarks(const release::ReleaseChanges &changes) : m_since(changes.sinceRelease)
{
    for (const release::DocumentChange &change : changes.changes) {
        const Mark mark = markOf(change.kind);
        // A withdrawn row is not in the tree; its ID may belong to another row now.
        if (mark == None)
            continue;
        // The entry is created on the first change of an ID; later ones add to it. A document both
        // moved and retitled ends with both flags and two lines, in the order of the list.
        Row &row = m_rows[change.id];
        row.marks |= mark;
        const QString line = describe(change, m_since);
        row.note = row.note.isEmpty() ? line : row.note + u'\n' + line;
    }
}

QString ChangeMarks::noteBelow(int markedRows) const
{
    // The count is filled in first; being digits only, it cannot bring in a placeholder that the
    // second arg would replace.
    return markedRows == 1 ? QStringLiteral("A document below changed since %1").arg(m_since)
                           : QStringLiteral("%1 documents below changed since %2").arg(markedRows).arg(m_since);
}

// Pages 3 and 4 changed with page 9 removed give "pages 3, 4; page 9 removed". With both lists
// empty the result is empty, and describe then leaves out the colon.
QString ChangeMarks::pagesOf(const release::DocumentChange &change)
{
    const auto pages = [](const QList<int> &list) {
        QStringList named;
        for (qsizetype i = 0; i < list.size() && i < MostPagesNamed; ++i)
            named << QString::number(list[i]);
        if (list.size() > MostPagesNamed)
            named << QStringLiteral("\u2026");
        // Singular or plural follows the full list, not the shortened one.
        const QString word = list.size() == 1 ? QStringLiteral("page ") : QStringLiteral("pages ");
        return word + named.join(QStringLiteral(", "));
    };
    QStringList parts;
    if (!change.pages.isEmpty())
        parts << pages(change.pages);
    if (!change.removedPages.isEmpty())
        parts << pages(change.removedPages) + QStringLiteral(" removed");
    return parts.join(QStringLiteral("; "));
}

QString ChangeMarks::describe(const release::DocumentChange &change, const QString &since)
{
    switch (change.kind) {
    case ChangeKind::Added:
        return QStringLiteral("New since %1").arg(since);
    case ChangeKind::Removed:
        return QStringLiteral("Withdrawn since %1").arg(since);
    case ChangeKind::Moved:
        return QStringLiteral("Moved since %1").arg(since);
    case ChangeKind::Retitled:
        // One pass over both, so a title that holds "%1" stays as written.
        return QStringLiteral("Retitled since %1: was \u201c%2\u201d").arg(since, change.previousTitle);
    case ChangeKind::Changed: {
        const QString pages = pagesOf(change);
        const QString text = QStringLiteral("Changed since %1").arg(since);
        return pages.isEmpty() ? text : text + QStringLiteral(": ") + pages;
    }
    }
    return {};
}

} // namespace skyrell
