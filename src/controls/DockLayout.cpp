/*
 * Places a panel's children by stored figures, not by their size hints. Children are registered as
 * docked strips or anchored boxes, and setGeometry works out all positions afresh from those
 * entries each time it runs. Strips are cut one after another from a shrinking rest rectangle, so
 * the order of the sides decides who gets the corners; anchored children are computed from the
 * full rectangle and may overlap strips. The layout owns its items, not the widgets.
 */
#include "controls/DockLayout.h"

#include <QWidget>
#include <algorithm>

namespace skyrell {

DockLayout::DockLayout(QWidget *parent, QSize designClientSize)
    : QLayout(parent), m_designClientSize(designClientSize)
{
    // setGeometry takes its rectangle as given and subtracts neither margins nor spacing, so both
    // are zero to agree with it.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

DockLayout::~DockLayout()
{
    for (Entry &e : m_entries)
        delete e.item;
}

void DockLayout::addDocked(QWidget *widget, Dock dock, int extent, int designPosition)
{
    // Must come before the entry is stored: a widget that another layout manages is removed from
    // that layout first.
    addChildWidget(widget);
    m_entries.push_back(Entry{new QWidgetItem(widget), dock, extent, designPosition, QRect(), Anchors()});
    invalidate();
}

void DockLayout::addAnchored(QWidget *widget, QRect designGeometry, Anchors anchors)
{
    addChildWidget(widget);
    m_entries.push_back(Entry{new QWidgetItem(widget), Dock::None, 0, 0, designGeometry, anchors});
    invalidate();
}

void DockLayout::addItem(QLayoutItem *item)
{
    // Reached through QLayout::addWidget, which knows no dock side, so such an item gets the area
    // the strips leave.
    m_entries.push_back(Entry{item, Dock::Client, 0, 0, QRect(), Anchors()});
}

QLayoutItem *DockLayout::itemAt(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)].item : nullptr;
}

QLayoutItem *DockLayout::takeAt(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return nullptr;
    // The caller owns the item from here on, and later entries move down one index.
    QLayoutItem *item = m_entries[size_t(index)].item;
    m_entries.erase(m_entries.begin() + index);
    return item;
}

int DockLayout::count() const
{
    return int(m_entries.size());
}

DockLayout::Entry *DockLayout::find(const QWidget *widget)
{
    for (Entry &e : m_entries) {
        if (e.item->widget() == widget)
            return &e;
    }
    return nullptr;
}

const DockLayout::Entry *DockLayout::find(const QWidget *widget) const
{
    return const_cast<DockLayout *>(this)->find(widget);
}

void DockLayout::setExtent(QWidget *widget, int extent)
{
    if (Entry *e = find(widget); e && e->extent != extent) {
        e->extent = extent;
        invalidate();
        // Lay out at once: a splitter drag resizes live.
        if (parentWidget())
            setGeometry(parentWidget()->contentsRect());
    }
}

int DockLayout::extent(const QWidget *widget) const
{
    const Entry *e = find(widget);
    return e ? e->extent : 0;
}

QSize DockLayout::sizeHint() const
{
    return m_designClientSize;
}

QSize DockLayout::minimumSize() const
{
    return QSize(0, 0);
}

// Across, for example: design x 10 and width 50 in a parent 100 wide leave a right distance of 40.
// In a parent 150 wide, both anchors give width 150 - 40 - 10 = 100; right alone gives x 60 at
// width 50. With neither, the child stays as if anchored left.
QRect DockLayout::anchoredGeometry(QRect design, Anchors anchors, QSize designParent, QSize parent)
{
    const int rightDistance = designParent.width() - (design.x() + design.width());
    const int bottomDistance = designParent.height() - (design.y() + design.height());
    int x = design.x();
    int w = design.width();
    if (anchors.testFlag(AnchorRight)) {
        if (anchors.testFlag(AnchorLeft))
            w = parent.width() - rightDistance - x;
        else
            x = parent.width() - rightDistance - w;
    }
    int y = design.y();
    int h = design.height();
    if (anchors.testFlag(AnchorBottom)) {
        if (anchors.testFlag(AnchorTop))
            h = parent.height() - bottomDistance - y;
        else
            y = parent.height() - bottomDistance - h;
    }
    // A parent smaller than the two distances together would give a negative size, which becomes
    // 0.
    return QRect(x, y, std::max(w, 0), std::max(h, 0));
}

void DockLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QRect rest = rect;
    // Widgets are placed directly: a layout item would bend the rectangle to
    // the widget's size hints and limits.
    const auto place = [](Entry *e, const QRect &r) {
        if (QWidget *w = e->item->widget())
            w->setGeometry(r);
        else
            e->item->setGeometry(r);
    };
    // Lists one side's entries, lowest design position outermost; equal positions keep the order
    // they were added. A hidden widget's item counts as empty, so its strip takes no space.
    const auto ordered = [this](Dock dock) {
        std::vector<Entry *> list;
        for (Entry &e : m_entries) {
            if (e.dock == dock && !e.item->isEmpty())
                list.push_back(&e);
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry *a, const Entry *b) { return a->designPosition < b->designPosition; });
        return list;
    };
    for (Entry *e : ordered(Dock::Top)) {
        place(e, QRect(rest.left(), rest.top(), rest.width(), e->extent));
        rest.setTop(rest.top() + e->extent);
    }
    for (Entry *e : ordered(Dock::Bottom)) {
        // QRect's bottom() is top + height - 1, hence the + 1: with rest rows 0 to 99 and extent
        // 20, the strip starts at 80 and rest then ends at 79.
        place(e, QRect(rest.left(), rest.bottom() + 1 - e->extent, rest.width(), e->extent));
        rest.setBottom(rest.bottom() - e->extent);
    }
    for (Entry *e : ordered(Dock::Left)) {
        place(e, QRect(rest.left(), rest.top(), e->extent, rest.height()));
        rest.setLeft(rest.left() + e->extent);
    }
    for (Entry *e : ordered(Dock::Right)) {
        place(e, QRect(rest.right() + 1 - e->extent, rest.top(), e->extent, rest.height()));
        rest.setRight(rest.right() - e->extent);
    }
    for (Entry *e : ordered(Dock::Client))
        place(e, rest);
    // Anchored children keep their bounds while hidden, so they show in place.
    for (Entry &e : m_entries) {
        if (e.dock == Dock::None && e.item->widget()) {
            // setGeometry on the widget itself: a layout item would clip
            // negative positions and sizes beyond the panel to its size hints.
            e.item->widget()->setGeometry(
                anchoredGeometry(e.design, e.anchors, m_designClientSize, rect.size()).translated(rect.topLeft()));
        }
    }
}

} // namespace skyrell
