/*
 * Keeps each bar as a tree of entries, where a parent owns its children and a child points back at
 * its parent, and sends a signal once a change to structure or appearance is complete. insert()
 * and move() check their limits before touching the tree, so a refused call leaves it as it was.
 * Usage takes another path: recordUse() stamps entries with the current session, isRecent() weighs
 * that stamp against the usage count, and dropDownView() turns such flags into the rows to show.
 * Usage changes send no signal.
 */
#include "commands/ActionBarLayout.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace skyrell {

int ActionBarItem::row() const
{
    if (!parent)
        return -1;
    for (int i = 0; i < parent->count(); ++i) {
        if (parent->item(i) == this)
            return i;
    }
    return -1;
}

// The first step whose upTo reaches the count wins: 4 uses stop at {5, 12} and stay recent for 12
// sessions, 14 or more fall through to 31, and 0 takes the first step's 3.
int recentLimit(int usageCount)
{
    // The two ends are the platform's; the steps between grow with use.
    static constexpr struct {
        int upTo;
        int sessions;
    } schedule[] = {{1, 3}, {2, 6}, {3, 9}, {5, 12}, {8, 17}, {13, 23}};
    for (const auto &step : schedule) {
        if (usageCount <= step.upTo)
            return step.sessions;
    }
    return 31;
}

bool isRecentlyUsed(int sessionsSinceLastUse, int usageCount)
{
    // The limit itself is outside: after one use, 2 sessions ago is recent and 3 is not. A stamp
    // later than the current session gives a negative distance and counts as recent.
    return sessionsSinceLastUse < recentLimit(usageCount);
}

// With adaptive on and showAll off, a recent row A and a stale row B give A shown, B hidden and
// expandButton set; with showAll on, both show and B is rare.
DropDownView dropDownView(const std::vector<DropDownRow> &rows, bool showAll, bool adaptive)
{
    const size_t n = rows.size();
    DropDownView view;
    view.shown.assign(n, false);
    view.rare.assign(n, false);
    const auto isEntry = [&](size_t i) { return !rows[i].separator && rows[i].available; };

    bool anyRecent = false;
    for (size_t i = 0; i < n; ++i)
        anyRecent = anyRecent || (isEntry(i) && rows[i].recent);
    // With no recent entry at all the drop-down shows everything, as it would otherwise open
    // empty.
    view.showsAll = !adaptive || showAll || !anyRecent;
    for (size_t i = 0; i < n; ++i) {
        if (!isEntry(i))
            continue;
        view.shown[i] = view.showsAll || rows[i].recent;
        view.rare[i] = adaptive && view.showsAll && !rows[i].recent;
        view.expandButton = view.expandButton || !view.shown[i];
    }

    // A separator shows when an entry next to it does; never at either end of
    // the drop-down, and never twice in a row.
    bool lastShownIsSeparator = false;
    for (size_t i = 0; i < n; ++i) {
        if (!rows[i].separator) {
            if (view.shown[i])
                lastShownIsSeparator = false;
            continue;
        }
        // Neighbours are the nearest available entries, shown or hidden, with other separators
        // skipped. The countdown tests j before lowering it, so i = 0 ends at once instead of
        // wrapping.
        std::optional<size_t> before, after;
        for (size_t j = i; j-- > 0;) {
            if (isEntry(j)) {
                before = j;
                break;
            }
        }
        for (size_t j = i + 1; j < n; ++j) {
            if (isEntry(j)) {
                after = j;
                break;
            }
        }
        if (!before || !after || lastShownIsSeparator)
            continue;
        if (view.shown[*before] || view.shown[*after]) {
            view.shown[i] = true;
            lastShownIsSeparator = true;
        }
    }
    return view;
}

std::unique_ptr<ActionBarItem> cloneItem(const ActionBarItem &item)
{
    auto copy = std::make_unique<ActionBarItem>();
    copy->action = item.action;
    copy->caption = item.caption;
    copy->color = item.color;
    copy->changesAllowed = item.changesAllowed;
    copy->visible = item.visible;
    copy->shortCut = item.shortCut;
    copy->imageIndex = item.imageIndex;
    copy->usageCount = item.usageCount;
    copy->lastSession = item.lastSession;
    for (const auto &child : item.items) {
        copy->items.push_back(cloneItem(*child));
        // The back pointer must lead into the copy, or row() and depthOf() would take the child
        // for a root. The top copy keeps a null parent, which makes it fit to be a bar's root.
        copy->items.back()->parent = copy.get();
    }
    return copy;
}

ActionBarLayout::ActionBarLayout(QObject *parent) : QObject(parent) {}

ActionBarLayout::~ActionBarLayout() = default;

ActionBar *ActionBarLayout::bar(const QString &name) const
{
    for (const auto &b : m_bars) {
        if (b->name == name)
            return b.get();
    }
    return nullptr;
}

ActionBar *ActionBarLayout::addBar(const QString &name, const QString &caption)
{
    auto b = std::make_unique<ActionBar>();
    b->name = name;
    b->caption = caption;
    m_bars.push_back(std::move(b));
    emit layoutReset();
    return m_bars.back().get();
}

ActionBar *ActionBarLayout::barOf(const ActionBarItem *item) const
{
    // Climbs to the root and finds the bar owning it; an entry already taken out ends at itself
    // and matches no bar.
    while (item && item->parent)
        item = item->parent;
    for (const auto &b : m_bars) {
        if (b->root.get() == item)
            return b.get();
    }
    return nullptr;
}

int ActionBarLayout::depthOf(const ActionBarItem *item)
{
    int depth = 0;
    for (; item && item->parent; item = item->parent)
        ++depth;
    return depth;
}

int ActionBarLayout::heightOf(const ActionBarItem &item)
{
    int below = 0;
    for (const auto &child : item.items)
        below = std::max(below, heightOf(*child));
    return below + 1;
}

void ActionBarLayout::startSession()
{
    if (m_sessionCount < std::numeric_limits<int>::max())
        ++m_sessionCount;
}

ActionBarItem *ActionBarLayout::insert(ActionBarItem *parent, int row, std::unique_ptr<ActionBarItem> item)
{
    // Parent depth plus item height is the deepest level reached: a parent at depth 6 takes an
    // item of height 2, but one of height 3 would reach 9 and is refused. The item was passed by
    // value, so a refusal destroys it.
    if (!parent || !item || depthOf(parent) + heightOf(*item) > MaxDepth)
        return nullptr;
    row = std::clamp(row, 0, parent->count());
    item->parent = parent;
    ActionBarItem *raw = item.get();
    parent->items.insert(parent->items.begin() + row, std::move(item));
    emit itemInserted(parent, row);
    return raw;
}

std::unique_ptr<ActionBarItem> ActionBarLayout::take(ActionBarItem *item)
{
    if (!item || !item->parent)
        return nullptr;
    ActionBarItem *parent = item->parent;
    const int row = item->row();
    std::unique_ptr<ActionBarItem> taken = std::move(parent->items[size_t(row)]);
    parent->items.erase(parent->items.begin() + row);
    taken->parent = nullptr;
    emit itemRemoved(parent, row);
    return taken;
}

bool ActionBarLayout::move(ActionBarItem *item, ActionBarItem *newParent, int row)
{
    if (!item || !item->parent || !newParent)
        return false;
    // Walking up from the target meets the item when the target is the item or lies below it; such
    // a move would make the subtree own itself.
    for (const ActionBarItem *p = newParent; p; p = p->parent) {
        if (p == item)
            return false;
    }
    // Leaving its bar would delete it from there.
    if (!(item->changesAllowed & ActionBarItem::Delete) && barOf(newParent) != barOf(item))
        return false;
    if (depthOf(newParent) + heightOf(*item) > MaxDepth)
        return false;
    ActionBarItem *oldParent = item->parent;
    // In A, B, C, moving A to row 2 lowers the row to 1, which after removal puts A between B and
    // C. Row 1 becomes 0, A's own place, and ends below as a success without a signal.
    const int oldRow = item->row();
    // A row counted before the entry was taken out.
    if (oldParent == newParent && row > oldRow)
        --row;
    row = std::clamp(row, 0, newParent->count() - (oldParent == newParent ? 1 : 0));
    if (oldParent == newParent && row == oldRow)
        return true;
    std::unique_ptr<ActionBarItem> taken = std::move(oldParent->items[size_t(oldRow)]);
    oldParent->items.erase(oldParent->items.begin() + oldRow);
    taken->parent = newParent;
    newParent->items.insert(newParent->items.begin() + row, std::move(taken));
    emit itemMoved(item);
    return true;
}

void ActionBarLayout::assign(const ActionBarLayout &other)
{
    // Frees the existing bars and entries, so pointers held from before are dead by the time
    // layoutReset goes out. The source must be another layout, as this one is emptied before the
    // copying.
    m_bars.clear();
    for (const auto &b : other.m_bars) {
        auto copy = std::make_unique<ActionBar>();
        copy->name = b->name;
        copy->caption = b->caption;
        copy->visible = b->visible;
        copy->canHide = b->canHide;
        copy->adaptive = b->adaptive;
        copy->animation = b->animation;
        copy->root = cloneItem(*b->root);
        m_bars.push_back(std::move(copy));
    }
    m_sessionCount = other.m_sessionCount;
    m_showHints = other.m_showHints;
    m_hintShortcuts = other.m_hintShortcuts;
    emit layoutReset();
}

void ActionBarLayout::setColor(ActionBarItem *item, const QColor &color)
{
    // clDefault is an invalid colour; two invalid colours compare equal.
    if (item->color == color)
        return;
    item->color = color;
    emit itemChanged(item);
}

void ActionBarLayout::setVisible(ActionBarItem *item, bool visible)
{
    if (item->visible == visible)
        return;
    item->visible = visible;
    emit itemChanged(item);
}

void ActionBarLayout::setCaption(ActionBarItem *item, const QString &caption)
{
    if (item->caption == caption)
        return;
    item->caption = caption;
    emit itemChanged(item);
}

void ActionBarLayout::setBarVisible(ActionBar *bar, bool visible)
{
    if (bar->visible == visible || (!visible && !bar->canHide))
        return;
    bar->visible = visible;
    emit barChanged(bar);
}

void ActionBarLayout::setAdaptive(ActionBar *bar, bool adaptive)
{
    if (bar->adaptive == adaptive)
        return;
    bar->adaptive = adaptive;
    emit barChanged(bar);
}

void ActionBarLayout::setAnimation(ActionBar *bar, const QString &animation)
{
    if (bar->animation == animation)
        return;
    bar->animation = animation;
    emit barChanged(bar);
}

void ActionBarLayout::setShowHints(bool show, bool withShortcuts)
{
    if (m_showHints == show && m_hintShortcuts == withShortcuts)
        return;
    m_showHints = show;
    m_hintShortcuts = withShortcuts;
    emit optionsChanged();
}

void ActionBarLayout::recordUse(ActionBarItem *item)
{
    // Submenus above the entry are stamped too, so an adaptive menu keeps showing the way to it;
    // the root has no parent and ends the loop uncounted.
    for (; item && item->parent; item = item->parent) {
        if (item->usageCount < std::numeric_limits<int>::max())
            ++item->usageCount;
        item->lastSession = m_sessionCount;
    }
}

bool ActionBarLayout::isRecent(const ActionBarItem *item) const
{
    // Stored sessions may lie anywhere in their range: no difference may overflow.
    const qint64 since = qint64(m_sessionCount) - item->lastSession;
    // With session 56 and a stored -2147483648 the distance is 2147483704, which the clamp brings
    // into int range.
    return isRecentlyUsed(int(std::clamp<qint64>(since, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
                          item->usageCount);
}

void ActionBarLayout::clearUsage()
{
    const auto clear = [](auto &self, ActionBarItem &item) -> void {
        item.usageCount = 0;
        item.lastSession = 0;
        for (auto &child : item.items)
            self(self, *child);
    };
    for (auto &b : m_bars)
        clear(clear, *b->root);
}

void ActionBarLayout::highlight(ActionBar *bar, const QString &action, const QColor &color)
{
    // The empty check keeps submenus and separators, whose action is empty too, from taking the
    // colour.
    for (const auto &item : bar->root->items)
        setColor(item.get(), !action.isEmpty() && item->action == action ? color : clDefault);
}

std::vector<ActionBarItem *> ActionBarLayout::itemsFor(const QString &action) const
{
    std::vector<ActionBarItem *> found;
    const auto walk = [&](auto &self, ActionBarItem &item) -> void {
        if (item.action == action && item.parent)
            found.push_back(&item);
        for (auto &child : item.items)
            self(self, *child);
    };
    for (const auto &b : m_bars)
        walk(walk, *b->root);
    return found;
}

} // namespace skyrell
