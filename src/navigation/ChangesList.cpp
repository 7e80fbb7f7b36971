/*
 * Shows a ReleaseChanges value as a flat two-column list and reports the entry the user activates.
 * setChanges keeps a copy in m_changes and builds one row for each change, whose items hold the
 * change's position in that copy. choose goes the other way, from the item's number back to the
 * change, and sends changeChosen. The copy and the rows must therefore be replaced together, as
 * setChanges does.
 */
#include "navigation/ChangesList.h"

#include "navigation/core/ChangeMarks.h"
#include "resources/Colors.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringList>

#include <algorithm>

namespace skyrell {

namespace {

using release::ChangeKind;

// The item role that holds a change's position in m_changes.changes.
constexpr int ChangeIndexRole = Qt::UserRole + 1;

// Moved and retitled documents share one colour. Removed has no mark colour and leaves the switch
// for the grey at the end.
QColor colorOf(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Added: return Colors::AddedMarkColor;
    case ChangeKind::Changed: return Colors::ChangedMarkColor;
    case ChangeKind::Moved:
    case ChangeKind::Retitled: return Colors::MovedMarkColor;
    case ChangeKind::Removed: break;
    }
    return Qt::gray;
}

} // namespace

ChangesList::ChangesList(QWidget *parent) : QTreeView(parent), m_model(new QStandardItemModel(0, 2, this))
{
    setObjectName(QStringLiteral("TreeListChanges"));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    QFont bold = header()->font();
    bold.setBold(true);
    header()->setFont(bold);
    header()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; font-weight: bold;"
                                           " border: none; border-right: 1px solid %2; padding: 2px 4px; }")
                                .arg(Colors::SearchHeaderColor.name(), Colors::SearchHeaderColor.darker(120).name()));
    QPalette p = palette();
    p.setColor(QPalette::Base, Colors::PageColor);
    p.setColor(QPalette::Window, Colors::PageColor);
    setPalette(p);
    // The view sends activated for both a double-click and Enter, so one connection serves both.
    connect(this, &QAbstractItemView::activated, this, &ChangesList::choose);
}

// The page list is added for a changed document when pagesOf gives one; otherwise the text is just
// "Changed". The final return is for a value outside the enum.
QString ChangesList::whatChanged(const release::DocumentChange &change)
{
    switch (change.kind) {
    case ChangeKind::Added:
        return QStringLiteral("New");
    case ChangeKind::Removed:
        return QStringLiteral("Withdrawn: cannot be shown");
    case ChangeKind::Moved:
        return QStringLiteral("Moved");
    case ChangeKind::Retitled:
        return QStringLiteral("Retitled: was \u201c%1\u201d").arg(change.previousTitle);
    case ChangeKind::Changed: {
        const QString pages = ChangeMarks::pagesOf(change);
        return pages.isEmpty() ? QStringLiteral("Changed") : QStringLiteral("Changed: ") + pages;
    }
    }
    return {};
}

// Changed pages go before removed ones. If page 5 was the first one taken out, the result is 4,
// the page before the gap; if it was page 1, the lower limit keeps the result at 1. Without page
// details it is 1 as well.
int ChangesList::firstPageOf(const release::DocumentChange &change)
{
    if (!change.pages.isEmpty())
        return change.pages.first();
    // Pages taken out: where they were, as near as the newer release has it.
    if (!change.removedPages.isEmpty())
        return std::max(1, change.removedPages.first() - 1);
    return 1;
}

void ChangesList::setChanges(const release::ReleaseChanges &changes)
{
    m_changes = changes;
    // Removes the rows but not the columns, so the header sections stay.
    m_model->removeRows(0, m_model->rowCount());
    m_model->setHorizontalHeaderLabels(
        {changes.isEmpty() ? QStringLiteral(" ") : QStringLiteral("Changes since ") + changes.sinceRelease,
         QStringLiteral(" ")});
    for (qsizetype i = 0; i < changes.changes.size(); ++i) {
        const release::DocumentChange &change = changes.changes[i];
        auto *title = new QStandardItem(change.title);
        auto *what = new QStandardItem(whatChanged(change));
        const QString note = ChangeMarks::describe(change, changes.sinceRelease);
        // Both items carry the number and the tooltip, so it does not matter which column the user
        // activates or points at.
        for (QStandardItem *item : {title, what}) {
            item->setData(int(i), ChangeIndexRole);
            item->setToolTip(change.title + u'\n' + note);
        }
        what->setForeground(colorOf(change.kind));
        // A withdrawn document's title is drawn in the disabled text colour, as choosing it does
        // nothing.
        if (change.kind == ChangeKind::Removed)
            title->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        m_model->appendRow({title, what});
    }
    // Focuses the first entry, so the keyboard works in the list at once.
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
}

void ChangesList::choose(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // An item without the role would read as 0, and the range check below keeps a number that does
    // not fit m_changes from being used.
    const int i = index.data(ChangeIndexRole).toInt();
    if (i < 0 || i >= m_changes.changes.size())
        return;
    const release::DocumentChange &change = m_changes.changes[i];
    // Its entry already says that a withdrawn document cannot be shown.
    if (change.kind == ChangeKind::Removed)
        return;
    emit changeChosen(change);
}

// Gives the first column 268 parts of 457, and the stretched last section takes the rest: a
// viewport 914 wide gives 536 and 378. Multiplying before dividing matters, as 268 / 457 in whole
// numbers is 0.
void ChangesList::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The titles take the larger part, as in the result tree.
    header()->resizeSection(0, viewport()->width() * 268 / (268 + 189));
}

} // namespace skyrell
