/*
 * Turns a bar entry's sub-entries into a drop-down of rows, with nested menus for entries that
 * have sub-entries of their own, and paints those rows itself. The rows are built once in the
 * constructor; refresh() then copies text, picture, enabled state and check mark into them from
 * the manager's actions, and arrange() decides which rows show on opening, on expanding and on a
 * change while visible. A chosen row goes through choose() to the manager, which runs the real
 * action. While customising, mouse handlers start drags and the drop functions turn a point into a
 * parent entry and a position. Rows point at entries they do not own, so detach() has to come
 * before the entries are destroyed; a null m_item then tells the other methods to leave them
 * alone.
 */
#include "commands/ActionMenu.h"

#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/DropMarker.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPaintEvent>
#include <QPainter>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QVariantAnimation>
#include <algorithm>

namespace skyrell {

namespace {

// Whether an entry can show in a drop-down at all.
// The list action an entry presents, or nullptr.
const Action *listOf(const ActionManager &manager, const ActionBarItem &entry)
{
    // Entries without an action name, such as submenus, are ruled out before the lookup.
    const Action *action = entry.action.isEmpty() ? nullptr : manager.action(entry.action);
    return action && action->isList() ? action : nullptr;
}

// While customising, an entry switched off still counts as available, so that it can be seen and
// moved. Its action has the last word in both modes: an action that is invisible, or a name the
// manager does not find, makes the entry unavailable.
bool isAvailable(const ActionManager &manager, const ActionBarItem &entry)
{
    if (!entry.visible && !manager.isCustomizing())
        return false;
    if (entry.action.isEmpty())
        return true;
    const QAction *action = manager.action(entry.action);
    return action && action->isVisible();
}

// Separators a few pixels high, so that one at the top of a drop-down
// stands apart from its edge.
class DropDownStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        // The cast gives nullptr when the option is of another type, so it has to be tested before
        // its menu item type is read.
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type == CT_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(size.width(), 9);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

QStyle *dropDownStyle()
{
    // One style serves all drop-downs. QWidget::setStyle() takes no ownership, so the application
    // owns it; the QPointer turns null when the application deletes it, and the next call makes a
    // new one.
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ActionMenu::ActionMenu(ActionManager *manager, ActionBarItem *item, ActionMenu *parentMenu, QWidget *parent)
    : QMenu(parent), m_manager(manager), m_item(item), m_parentMenu(parentMenu), m_opening(new QVariantAnimation(this))
{
    m_opening->setStartValue(0.0);
    m_opening->setEndValue(1.0);
    m_opening->setDuration(150);
    // At 0.25 a 200 pixel high menu shows its top 50 pixels. The strip is at least 1 pixel high
    // because Qt takes an empty mask for no mask, which would show the whole menu at the start.
    connect(m_opening, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal shown = value.toReal();
        if (m_fading)
            setWindowOpacity(shown);
        else
            setMask(QRect(0, 0, width(), std::max(1, int(height() * shown))));
    });
    // The mask has to go at the end: left at the size the menu had then, it would cut off rows
    // that expand() adds later.
    connect(m_opening, &QVariantAnimation::finished, this, [this] {
        clearMask();
        setWindowOpacity(1.0);
    });
    // A separator next to a shown entry shows, even at the top.
    setSeparatorsCollapsible(false);
    setStyle(dropDownStyle());
    setTitle(manager->captionOf(*item));
    setAcceptDrops(true);
    build();
    // Rows are chosen anew at each opening, so recent use counts at once. A submenu opened from a
    // drop-down that shows everything shows everything too.
    connect(this, &QMenu::aboutToShow, this, [this] {
        const bool fromFullMenu = m_parentMenu && m_parentMenu->showsAll();
        arrange(fromFullMenu || m_manager->isCustomizing());
    });
}

// Runs once, from the constructor, and recurses through it: each submenu builds its own rows as it
// is made. The lambdas keep plain entry pointers, which is why they lead to a test of m_item
// before an entry is read.
void ActionMenu::build()
{
    for (const auto &child : m_item->items) {
        ActionBarItem *entry = child.get();
        Row row{entry, nullptr};
        if (entry->isSeparator()) {
            row.action = addSeparator();
        } else if (!entry->items.empty()) {
            row.submenu = new ActionMenu(m_manager, entry, this, this);
            row.submenu->setFont(font());
            row.action = addMenu(row.submenu);
        } else {
            row.action = addAction(m_manager->captionOf(*entry));
            connect(row.action, &QAction::triggered, this, [this, entry] { choose(entry); });
            // Qt toggles a checkable row when it is chosen, before the choice
            // runs; the mark is the action's alone, so the row takes it back.
            QAction *rowAction = row.action;
            // Setting the mark back emits toggled again, but by then the row agrees with its
            // action, so the second call changes nothing and the exchange ends there.
            connect(row.action, &QAction::toggled, this, [this, entry, rowAction](bool checked) {
                if (!m_item)
                    return;
                const QAction *real = m_manager->action(entry->action);
                const bool actionChecked = real && real->isChecked();
                if (checked != actionChecked)
                    rowAction->setChecked(actionChecked);
            });
            // One changed action refreshes the whole drop-down, because its visibility may also
            // decide whether this menu's own row is enabled.
            if (QAction *real = m_manager->action(entry->action))
                connect(real, &QAction::changed, this, &ActionMenu::refresh);
        }
        m_rows.push_back(row);
    }
    // Added after the entries so that it stays at the bottom. It has no Row, so the lookups over
    // m_rows never find it.
    m_expand = addAction(QStringLiteral(" "));
    m_expand->setObjectName(QStringLiteral("expandButton"));
    m_expand->setVisible(false);
    m_expand->setToolTip(QStringLiteral("Show all"));
    refresh();
}

// Submenus go first, while m_rows still leads to them. The manager's actions outlive this menu's
// entries, so their signals are cut before the entries go; aboutToShow is cut because arrange()
// needs m_item.
void ActionMenu::detach()
{
    for (const Row &row : m_rows) {
        if (row.submenu)
            row.submenu->detach();
    }
    for (Action *action : m_manager->actions())
        disconnect(action, nullptr, this, nullptr);
    disconnect(this, &QMenu::aboutToShow, this, nullptr);
    m_rows.clear();
    m_item = nullptr;
    hide();
}

void ActionMenu::refresh()
{
    if (!m_item)
        return;
    const bool customizing = m_manager->isCustomizing();
    bool anyVisible = false;
    for (Row &row : m_rows) {
        // Separators do not count: a submenu holding nothing but separators is disabled outside
        // customise mode.
        anyVisible = anyVisible || (isAvailable(*m_manager, *row.item) && !row.item->isSeparator());
        if (row.submenu || row.item->isSeparator())
            continue;
        const Action *real = m_manager->action(row.item->action);
        QString text = m_manager->captionOf(*row.item);
        // QMenu shows what follows a tab in the shortcut column. The text is display only; no
        // shortcut is registered on the row.
        if (!row.item->shortCut.isEmpty())
            text += QLatin1Char('\t') + row.item->shortCut;
        row.action->setText(text);
        row.action->setIcon(row.item->imageIndex >= 0 ? m_manager->image(row.item->imageIndex) : QIcon());
        // An entry whose action is not found is disabled, except while customising, when every
        // command row is enabled.
        row.action->setEnabled(customizing || (real && real->isEnabled()));
        row.action->setCheckable(real && real->isCheckable());
        row.action->setChecked(real && real->isChecked());
    }
    for (const Row &row : m_rows) {
        if (row.submenu)
            row.submenu->refresh();
    }
    // A submenu is usable exactly while one of its entries is visible.
    menuAction()->setEnabled(customizing || anyVisible);
    // A hidden menu is left alone, since it is arranged when it next opens. Passing m_showsAll on
    // keeps an expanded menu expanded when an action changes.
    if (isVisible())
        arrange(m_showsAll);
}

// The vectors in the view run parallel to m_rows: shown[i] and rare[i] belong to row i. A menu
// whose entry is found on no bar is treated as adaptive.
void ActionMenu::arrange(bool showAll)
{
    std::vector<DropDownRow> input;
    for (const Row &row : m_rows) {
        input.push_back({row.item->isSeparator(), isAvailable(*m_manager, *row.item),
                         m_manager->layout()->isRecent(row.item)});
    }
    const ActionBar *bar = m_manager->layout()->barOf(m_item);
    const bool adaptive = bar ? bar->adaptive : true;
    const DropDownView view = dropDownView(input, showAll, adaptive);
    m_showsAll = view.showsAll;
    // The actions inserted last time are taken out before the list is read again, otherwise
    // entries that have left the list would stay. removeAction() only takes them off this menu and
    // does not delete them.
    for (QAction *listed : std::exchange(m_listed, {}))
        removeAction(listed);
    const bool customizing = m_manager->isCustomizing();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].rare = view.rare[i];
        m_rows[i].action->setVisible(view.shown[i]);
        // Outside customise mode a list's entries stand in its row; customising moves the row itself.
        const Action *list = listOf(*m_manager, *m_rows[i].item);
        if (!list || customizing || !input[i].available)
            continue;
        // A list is what the user keeps at hand: it shows whether or not it was used lately.
        m_rows[i].rare = false;
        m_rows[i].action->setVisible(false);
        const QList<QAction *> listed = list->listedActions();
        // The list's own row is hidden but keeps its position, and the entries are inserted before
        // it. They are remembered in m_listed for the next removal and for their tooltips.
        insertActions(m_rows[i].action, listed);
        m_listed += listed;
    }
    m_expand->setVisible(view.expandButton);
    update();
}

void ActionMenu::expand()
{
    // The selected row stays selected; selecting it again would open its submenu.
    arrange(true);
}

void ActionMenu::choose(ActionBarItem *item)
{
    if (!m_item)
        return;
    // The flag is set only during a left-button release, so a choice made in any other way counts
    // as a keyboard choice.
    const auto how = m_leftButtonChoice ? ActionManager::Choice::MouseInDropDown
                                        : ActionManager::Choice::KeyboardInDropDown;
    m_manager->choose(item, how);
}

QAction *ActionMenu::rowOf(const ActionBarItem *entry) const
{
    for (const Row &row : m_rows) {
        if (row.item == entry)
            return row.action;
    }
    return nullptr;
}

// Gives nullptr for the expand button and for the inserted actions of a list, which are on the
// menu but have no entry of their own here.
ActionBarItem *ActionMenu::entryOf(const QAction *action) const
{
    for (const Row &row : m_rows) {
        if (row.action == action)
            return row.item;
    }
    return nullptr;
}

ActionMenu *ActionMenu::submenuOf(const ActionBarItem *entry) const
{
    for (const Row &row : m_rows) {
        if (row.item == entry)
            return row.submenu;
    }
    return nullptr;
}

bool ActionMenu::isRare(const QAction *action) const
{
    for (const Row &row : m_rows) {
        if (row.action == action)
            return row.rare;
    }
    return false;
}

QColor ActionMenu::menuColor() const
{
    return palette().color(QPalette::Window);
}

QColor ActionMenu::rareColor() const
{
    // Two thirds of the way to white.
    const QColor c = menuColor();
    // A channel at 0.7 becomes 0.7 + 0.3 * 2 / 3 = 0.9, and white stays white. The product is
    // formed before the division, in floating point, so 2 / 3 is never cut to 0.
    return QColor::fromRgbF(c.redF() + (1 - c.redF()) * 2 / 3, c.greenF() + (1 - c.greenF()) * 2 / 3,
                            c.blueF() + (1 - c.blueF()) * 2 / 3);
}

bool ActionMenu::isLastEntryActive() const
{
    QAction *active = activeAction();
    // With no active row this gives false, because m_expand is never null once built; with the
    // expand button active it gives true.
    if (!active || active == m_expand)
        return active == m_expand;
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (it->action->isVisible() && !it->action->isSeparator())
            return it->action == active;
    }
    return false;
}

// Only the height of the point matters. The first visible row that does not end above it decides,
// so a point above all rows drops before the first one.
BarDrag::Target ActionMenu::dropTarget(const QPoint &pos) const
{
    if (!m_item)
        return {};
    for (const Row &row : m_rows) {
        if (!row.action->isVisible())
            continue;
        const QRect r = actionGeometry(row.action);
        if (r.isEmpty() || pos.y() > r.bottom())
            continue;
        // For a submenu row from 100 to 123, 24 pixels high, a quarter is 6: heights 106 to 117
        // drop into the submenu at its end, 100 to 105 before the row and 118 to 123 after it.
        const int quarter = r.height() / 4;
        if (row.submenu && pos.y() >= r.top() + quarter && pos.y() <= r.bottom() - quarter)
            return {row.item, row.item->count(), QLine()};
        const bool after = pos.y() > r.center().y();
        return {m_item, row.item->row() + (after ? 1 : 0), markerAt(r, after ? r.bottom() + 1 : r.top())};
    }
    return endTarget();
}

// In a menu 100 pixels high a line at 99 moves up to 96. The inner maximum keeps the upper limit
// from falling below 3 in a very low menu, as std::clamp needs the limits in order.
QLine ActionMenu::markerAt(const QRect &row, int y) const
{
    // Kept off the frame, where the first and the last row meet it.
    y = std::clamp(y, 3, std::max(3, height() - 4));
    return QLine(row.left() + 2, y, row.right() - 2, y);
}

BarDrag::Target ActionMenu::endTarget() const
{
    if (!m_item)
        return {};
    QRect last;
    for (const Row &row : m_rows) {
        if (row.action->isVisible())
            last = actionGeometry(row.action);
    }
    // With no visible row, a rectangle of height 0 at the top of the contents serves instead: its
    // bottom() + 1 equals its top, so the marker lands there. The minimum width of 8 leaves a line
    // to draw.
    if (last.isEmpty())
        last = QRect(contentsRect().left() + 2, contentsRect().top() + 2, std::max(contentsRect().width() - 4, 8), 0);
    return {m_item, m_item->count(), markerAt(last, last.bottom() + 1)};
}

// Drops are taken only while customising and while the menu still has its entry; the other two
// functions locate the drop and show it.
BarDrag::DropSite ActionMenu::dropSite()
{
    return {this, [this] { return m_item && m_manager->isCustomizing(); },
            [this](const QPoint &pos) { return dropTarget(pos); }, [this](const QPoint &pos) { showDropTarget(pos); }};
}

void ActionMenu::showDropTarget(const QPoint &pos)
{
    const BarDrag::Target target = dropTarget(pos);
    if (target.parent == m_item) {
        DropMarker::show(this, target.marker);
        return;
    }
    // Over the middle of a submenu's row: the submenu opens, to drop into.
    QAction *row = rowOf(target.parent);
    // A drag calls this repeatedly over the same row; selecting the row only when it is not yet
    // active avoids opening its submenu again each time.
    if (activeAction() != row)
        setActiveAction(row);
    ActionMenu *submenu = submenuOf(target.parent);
    // The marker belongs in the submenu, at its end, where the drop would go. Until the submenu is
    // on screen there is no place to draw it.
    if (submenu && submenu->isVisible())
        DropMarker::show(submenu, submenu->endTarget().marker);
    else
        DropMarker::hide();
}

bool ActionMenu::event(QEvent *event)
{
    // The drop rebuilds the drop-downs: this one only waits to be deleted then.
    if (BarDrag::handleDropEvent(*m_manager, dropSite(), event))
        return true;
    // A list's rows (the pins) tell more in their tooltips than their text; the commands' rows keep none.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QAction *row = actionAt(help->pos());
        if (row && m_listed.contains(row) && !row->toolTip().isEmpty()) {
            QToolTip::showText(help->globalPos(), row->toolTip(), this, actionGeometry(row));
            return true;
        }
    }
    return QMenu::event(event);
}

void ActionMenu::mousePressEvent(QMouseEvent *event)
{
    // What an earlier press left behind is cleared first, in case its release never came here.
    m_press.release();
    m_dragged = false;
    const QPoint pos = event->position().toPoint();
    // An open popup also receives presses made outside it, so the position is checked before a row
    // is taken as the start of a drag.
    if (m_item && m_manager->isCustomizing() && event->button() == Qt::LeftButton && rect().contains(pos))
        m_press.press(entryOf(actionAt(pos)), *event);
    QMenu::mousePressEvent(event);
}

void ActionMenu::mouseMoveEvent(QMouseEvent *event)
{
    if (m_manager->isCustomizing()) {
        if (ActionBarItem *entry = m_press.takeOnMove(*event)) {
            // Set before the drag starts, as this menu may no longer exist when the drag returns.
            m_dragged = true;
            // The drop may rebuild this drop-down and delete it before the drag
            // returns: the drag belongs to the manager, and nothing of this menu
            // is touched afterwards.
            ActionManager *manager = m_manager;
            BarDrag::dragEntry(*manager, manager, entry);
            return;
        }
    }
    QMenu::mouseMoveEvent(event);
}

void ActionMenu::mouseReleaseEvent(QMouseEvent *event)
{
    m_press.release();
    if (std::exchange(m_dragged, false))
        return;
    QAction *at = actionAt(event->position().toPoint());
    // Releases on the expand button are kept from QMenu, which would treat them as a choice and
    // close the menu. Buttons other than the left do nothing here.
    if (at && at == m_expand) {
        if (event->button() == Qt::LeftButton)
            expand();
        return;
    }
    // The choice may run anything, even rebuild the menus; this one is then
    // deleted later, never during the call.
    QPointer<ActionMenu> self(this);
    // QMenu triggers the row inside this call, so choose() reads the flag while it is set. It is
    // cleared only if the menu survived.
    m_leftButtonChoice = event->button() == Qt::LeftButton;
    QMenu::mouseReleaseEvent(event);
    if (self)
        m_leftButtonChoice = false;
}

void ActionMenu::keyPressEvent(QKeyEvent *event)
{
    // While entries are hidden, Ctrl+Down, Down on the last entry, or Enter or Space on the expand
    // button shows the rest. The key is used up, so Down does not wrap to the first row; the next
    // Down can move on into the rows that appeared.
    if (!m_showsAll) {
        const bool ctrlDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::ControlModifier);
        const bool downAtEnd = event->key() == Qt::Key_Down && isLastEntryActive();
        const bool enterOnButton = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                                    || event->key() == Qt::Key_Space)
                                   && activeAction() == m_expand;
        if (ctrlDown || downAtEnd || enterOnButton) {
            expand();
            return;
        }
    }
    m_leftButtonChoice = false;
    QMenu::keyPressEvent(event);
}

void ActionMenu::showEvent(QShowEvent *event)
{
    QMenu::showEvent(event);
    const ActionBar *bar = m_item ? m_manager->layout()->barOf(m_item) : nullptr;
    const QString animation = bar ? bar->animation : QString();
    // A run still going from an earlier opening is ended before m_fading changes, since each step
    // reads that flag. Names other than "fade" and "unfold" open the menu at once.
    m_opening->stop();
    m_fading = animation == QLatin1String("fade");
    if (!m_fading && animation != QLatin1String("unfold"))
        return;
    // The first state is set by hand so that the menu is not seen whole before the first step.
    if (m_fading)
        setWindowOpacity(0.0);
    else
        setMask(QRect(0, 0, width(), 1));
    m_opening->start();
}

void ActionMenu::hideEvent(QHideEvent *event)
{
    // Stopping early does not emit finished, so the mask and opacity are reset here as well;
    // otherwise the next opening without animation could start clipped or transparent.
    m_opening->stop();
    clearMask();
    setWindowOpacity(1.0);
    QMenu::hideEvent(event);
}

// Both colour roles get the row's shade, so a style that fills the background from either one does
// not paint over the lighter rows with the menu colour.
void ActionMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    const QColor row = isRare(action) ? rareColor() : menuColor();
    option->palette.setColor(QPalette::Window, row);
    option->palette.setColor(QPalette::Button, row);
}

void ActionMenu::paintEvent(QPaintEvent *event)
{
    // The rows are drawn on the menu colour, or on its lighter shade; the
    // style draws what is on them.
    QPainter p(this);
    p.setClipRegion(event->region());
    p.fillRect(rect(), menuColor());
    // Goes through the menu's actions instead of m_rows, so that the expand button and the
    // inserted list actions are painted too.
    for (QAction *action : actions()) {
        if (!action->isVisible())
            continue;
        const QRect r = actionGeometry(action);
        if (!event->region().intersects(r))
            continue;
        if (isRare(action))
            p.fillRect(r, rareColor());
        if (action == m_expand) {
            if (activeAction() == m_expand)
                p.fillRect(r, palette().color(QPalette::Highlight));
            // Two chevrons pointing down.
            p.setPen(QPen(activeAction() == m_expand ? palette().color(QPalette::HighlightedText)
                                                      : palette().color(QPalette::WindowText),
                          1.5));
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF c = QRectF(r).center();
            // Each chevron is 8 wide and 3 high; they start 3 above and 1 below the centre, so the
            // pair reaches from 3 above to 4 below it.
            for (qreal dy : {-3.0, 1.0}) {
                p.drawPolyline(QPolygonF{{c.x() - 4, c.y() + dy}, {c.x(), c.y() + dy + 3}, {c.x() + 4, c.y() + dy}});
            }
            p.setRenderHint(QPainter::Antialiasing, false);
            continue;
        }
        // A dark line with a white one under it looks like a groove. In a separator 9 pixels high
        // they fall on the fifth and sixth pixel rows.
        if (action->isSeparator()) {
            const int y = r.center().y();
            p.setPen(menuColor().darker(140));
            p.drawLine(r.left() + 2, y, r.right() - 2, y);
            p.setPen(Qt::white);
            p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
            continue;
        }
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        option.rect = r;
        // The style may change the painter, so its state is put back for the next row.
        // Intersecting keeps the event's region in force besides the row's own.
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        style()->drawControl(QStyle::CE_MenuItem, &option, &p, this);
        p.restore();
    }
    p.setClipping(false);
    p.setPen(menuColor().darker(160));
    // Drawn last, over the row fills. A one pixel pen draws the right and bottom edges at the
    // rectangle's full width and height, so one pixel is taken off to keep them inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace skyrell
