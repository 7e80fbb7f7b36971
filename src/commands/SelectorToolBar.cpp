/*
 * Shows one bar of the layout as a line of text buttons, with those that do not fit behind an
 * overflow button. A structural change leads to rebuild(), which makes one button per entry in
 * layout order. Changes of state go through sync(), which sets a button from its entry and action
 * and records in Entry::present whether it should appear; fit() then reads that to share out the
 * width, so it must run after sync(). The overflow menu is filled from the same entries when it
 * opens. In customise mode the buttons' event filter starts drags, and event() takes the drops.
 */
#include "commands/SelectorToolBar.h"

#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/ActionMenu.h"
#include "commands/DropMarker.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <qdrawutil.h>

#include <limits>

namespace skyrell {

namespace {

// A selector button drawn as the bar's own: its entry's colour (or the
// bar's), a pressed-in frame and a fine two-tone pattern while checked, and
// the caption shifted by a pixel.
class SelectorButton : public QToolButton {
public:
    // With WA_Hover Qt repaints the button when the mouse enters or leaves, which the hover look
    // in paintEvent depends on.
    explicit SelectorButton(QWidget *parent) : QToolButton(parent) { setAttribute(Qt::WA_Hover); }

    void setCaption(const QString &caption)
    {
        setText(caption);
        // setText makes the marked letter an Alt shortcut; on this bar it
        // must have none (Alt+letter belongs to the menu bar).
        setShortcut(QKeySequence());
        updateGeometry();
    }
    void setColor(const QColor &color)
    {
        // sync() runs on every change of an action; unchanged values cost no repaint.
        if (m_color == color)
            return;
        m_color = color;
        update();
    }
    QColor color() const { return m_color; }
    void setMarked(bool marked)
    {
        if (m_marked == marked)
            return;
        m_marked = marked;
        update();
    }
    bool isMarked() const { return m_marked; }

    QSize sizeHint() const override
    {
        // TextShowMnemonic leaves the "&" out of the width. A text of 50 by 15 gives 64 by 23, one
        // 18 high gives a height of 26. fit() adds up these widths.
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
        return QSize(text.width() + 14, std::max(text.height() + 8, 23));
    }

protected:
    // Draws everything itself without calling QToolButton's painting, so no style frame or menu
    // arrow appears. An invalid colour falls back to the bar's background.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor base = m_color.isValid() ? m_color : parentWidget()->palette().color(QPalette::Window);
        const QRect r = rect();
        const bool hovered = underMouse() && isEnabled();
        p.fillRect(r, base);
        if (m_marked) {
            if (!hovered) {
                p.fillRect(r, base.lighter(125));
                // The pattern's gaps are transparent, so the lighter fill below shows through and
                // makes the second tone. Under the mouse a checked button keeps the plain colour.
                p.fillRect(r, QBrush(base, Qt::Dense4Pattern));
            }
            qDrawShadePanel(&p, r, palette(), true, 1);
        } else if (hovered || isDown()) {
            qDrawShadePanel(&p, r, palette(), isDown(), 1);
        }
        const QRect textRect = m_marked || isDown() ? r.translated(1, 1) : r;
        style()->drawItemText(&p, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                              QPalette::ButtonText);
    }

private:
    QColor m_color;
    bool m_marked = false;
};

// A separator between buttons: an etched vertical line.
class SeparatorButton : public QToolButton {
public:
    // Disabled for good: sync() returns before its setEnabled for anything but a SelectorButton.
    explicit SeparatorButton(QWidget *parent) : QToolButton(parent) { setEnabled(false); }
    QSize sizeHint() const override { return QSize(8, 23); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor window = parentWidget()->palette().color(QPalette::Window);
        // At a width of 8 the dark line falls on x = 3 and the light one on 4, the middle two
        // pixels.
        const int x = width() / 2 - 1;
        p.setPen(window.darker(140));
        p.drawLine(x, 3, x, height() - 4);
        p.setPen(window.lighter(115));
        p.drawLine(x + 1, 3, x + 1, height() - 4);
    }
};

} // namespace

SelectorToolBar::SelectorToolBar(QWidget *parent)
    : QFrame(parent), m_layout(new QHBoxLayout(this)), m_overflow(new QToolButton(this)), m_overflowMenu(new QMenu(this))
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    // The two pixels at the top and bottom keep the buttons off the etched lines that paintEvent
    // draws there.
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    // The entries' buttons, a stretch, and the overflow button at the right end.
    m_layout->addStretch(1);
    m_overflow->setObjectName(QStringLiteral("overflowButton"));
    m_overflow->setIcon(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, this));
    m_overflow->setAutoRaise(true);
    m_overflow->setFocusPolicy(Qt::NoFocus);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    m_overflow->setMenu(m_overflowMenu);
    m_overflow->hide();
    m_layout->addWidget(m_overflow);
    m_overflowMenu->setObjectName(QStringLiteral("overflowMenu"));
    // Filled only on opening, so fit() need not keep the menu up to date.
    connect(m_overflowMenu, &QMenu::aboutToShow, this, &SelectorToolBar::fillOverflowMenu);
    setAcceptDrops(true);
}

// Call it once, after the actions are registered: it adds connections, drops none, and covers only
// the actions the manager has at that moment.
void SelectorToolBar::setBar(ActionManager *manager, const QString &barName)
{
    m_manager = manager;
    m_barName = barName;
    ActionBarLayout *layout = manager->layout();
    connect(layout, &ActionBarLayout::layoutReset, this, &SelectorToolBar::rebuild);
    connect(layout, &ActionBarLayout::itemInserted, this, &SelectorToolBar::rebuild);
    connect(layout, &ActionBarLayout::itemRemoved, this, &SelectorToolBar::rebuild);
    connect(layout, &ActionBarLayout::itemMoved, this, &SelectorToolBar::rebuild);
    // An entry of another bar, or one inside a drop-down, matches no button here; then only the
    // fitting is repeated.
    connect(layout, &ActionBarLayout::itemChanged, this, [this](ActionBarItem *item) {
        for (Entry &entry : m_entries) {
            if (entry.item == item)
                sync(entry);
        }
        fit();
    });
    connect(layout, &ActionBarLayout::barChanged, this, [this](ActionBar *changed) {
        if (changed == bar())
            setVisible(changed->visible);
    });
    connect(layout, &ActionBarLayout::optionsChanged, this, &SelectorToolBar::syncAll);
    connect(manager, &ActionManager::customizingChanged, this, &SelectorToolBar::syncAll);
    // Entries refer to an action by its object name, so that is what syncAction looks for.
    for (Action *action : manager->actions())
        connect(action, &QAction::changed, this, [this, action] { syncAction(action->objectName()); });
    rebuild();
}

ActionBar *SelectorToolBar::bar() const
{
    // Null before setBar() and when the layout has no bar of that name; callers must test for it.
    return m_manager ? m_manager->layout()->bar(m_barName) : nullptr;
}

void SelectorToolBar::rebuild()
{
    for (const Entry &entry : m_entries) {
        if (auto *menu = qobject_cast<ActionMenu *>(entry.button->menu()))
            menu->detach();
        // The button may be the one whose press started this (a drag): delete it later.
        disconnect(entry.button, nullptr, this, nullptr);
        // Deletion is deferred, so until then the old button must neither take up room nor, thanks
        // to the disconnect, choose an entry that may be gone. Its drop-down is its child and is
        // deleted with it.
        m_layout->removeWidget(entry.button);
        entry.button->hide();
        entry.button->deleteLater();
    }
    m_entries.clear();
    // The rows of the overflow menu hold entry pointers too, so they go along with the buttons.
    m_overflowMenu->clear();
    ActionBar *b = bar();
    if (!b)
        return;
    setVisible(b->visible);
    for (const auto &child : b->root->items) {
        ActionBarItem *item = child.get();
        QToolButton *button;
        if (item->isSeparator()) {
            button = new SeparatorButton(this);
        } else {
            auto *selector = new SelectorButton(this);
            selector->setCaption(m_manager->captionOf(*item));
            selector->setFocusPolicy(Qt::NoFocus);
            selector->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // Only an entry with sub-entries and no action of its own becomes a drop-down; one
            // that names an action stays a plain button even if it has sub-entries.
            if (!item->items.empty() && item->action.isEmpty()) {
                selector->setMenu(new ActionMenu(m_manager, item, nullptr, selector));
                selector->setPopupMode(QToolButton::InstantPopup);
            } else {
                connect(selector, &QToolButton::clicked, this,
                        [this, item] { m_manager->choose(item, ActionManager::Choice::ToolBarButton); });
            }
            button = selector;
        }
        button->installEventFilter(this);
        // The count of buttons so far is the next index, which keeps the stretch and the overflow
        // button behind them: the third button goes in at 2 and pushes the stretch to 3.
        m_layout->insertWidget(int(m_entries.size()), button);
        m_entries.push_back(Entry{item, button});
    }
    syncAll();
}

void SelectorToolBar::syncAll()
{
    for (Entry &entry : m_entries)
        sync(entry);
    fit();
}

void SelectorToolBar::syncAction(const QString &name)
{
    // Only its own buttons; the bar is fitted again only when one comes or
    // goes or its caption changes, not when one is merely enabled.
    bool refit = false;
    // Does not stop at the first match, as several entries may name the same action.
    for (Entry &entry : m_entries) {
        if (entry.item->action != name)
            continue;
        // Taken before sync() overwrites them. Presence and caption are all that fit() depends on
        // here, as a button's width comes from its text alone.
        const bool present = entry.present;
        const QString caption = entry.button->text();
        sync(entry);
        refit = refit || entry.present != present || entry.button->text() != caption;
    }
    if (refit)
        fit();
}

void SelectorToolBar::sync(Entry &entry)
{
    const bool customizing = m_manager->isCustomizing();
    const ActionBarItem &item = *entry.item;
    const Action *action = m_manager->action(item.action);
    // The same rule as on the menu bar: customising shows everything, otherwise both the entry and
    // its action must be visible, and an entry naming an unknown action stays away.
    bool visible = item.visible || customizing;
    if (!item.action.isEmpty())
        visible = visible && (customizing || (action && action->isVisible()));
    // Only says that the button is wanted; whether it is shown is left to fit().
    entry.present = visible;
    // Separators end here. SelectorButton has no Q_OBJECT, so qobject_cast cannot be used for it.
    auto *selector = dynamic_cast<SelectorButton *>(entry.button);
    if (!selector)
        return;
    selector->setCaption(m_manager->captionOf(item));
    QString tip;
    if (action && m_manager->layout()->showHints()) {
        // A short hint "Exit" with the shortcut Alt+F4 gives "Exit (Alt+F4)"; without a hint the
        // shortcut is left out as well.
        tip = action->shortHint();
        if (!tip.isEmpty() && m_manager->layout()->hintShortcuts() && !action->shortcut().isEmpty())
            tip += QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
    }
    selector->setToolTip(tip);
    // An entry without an action, such as a drop-down, is always enabled.
    selector->setEnabled(customizing || !action || action->isEnabled());
    selector->setMarked(action && action->isChecked());
    // Only selector entries of this bar are ever coloured.
    selector->setColor(item.color);
    if (auto *menu = qobject_cast<ActionMenu *>(selector->menu()))
        menu->refresh();
}

void SelectorToolBar::fit()
{
    // Until the bar has a size of its own, every present button shows.
    const QMargins margins = m_layout->contentsMargins();
    const int room = testAttribute(Qt::WA_Resized) ? width() - margins.left() - margins.right()
                                                   : std::numeric_limits<int>::max();
    int needed = 0;
    for (const Entry &entry : m_entries) {
        if (entry.present)
            needed += entry.button->sizeHint().width();
    }
    // The overflow button takes room only when it is needed, so buttons that fit exactly do
    // without it. Four buttons of 60 in a room of 200 need 240; with an overflow button of 20, 180
    // is left, three are shown and the fourth goes behind it.
    const bool overflows = needed > room;
    int left = overflows ? room - m_overflow->sizeHint().width() : room;
    // Buttons keep their order: once one does not fit, the rest go behind the overflow button too.
    bool full = false;
    for (const Entry &entry : m_entries) {
        bool shown = false;
        if (entry.present && !full) {
            const int width = entry.button->sizeHint().width();
            full = width > left;
            shown = !full;
            if (shown)
                left -= width;
        }
        // Sets the button's own hidden flag, which fillOverflowMenu reads back.
        entry.button->setVisible(shown);
    }
    m_overflow->setVisible(overflows);
}

void SelectorToolBar::fillOverflowMenu()
{
    // Drop-downs added below belong to their buttons, so clearing takes them out of the menu
    // without deleting them.
    m_overflowMenu->clear();
    for (const Entry &entry : m_entries) {
        // Picks the buttons that fit() turned away. isHidden() tells of the button's own flag,
        // whereas isVisible() would also be false when the whole bar is not on screen.
        if (!entry.present || !entry.button->isHidden())
            continue;
        if (entry.item->isSeparator()) {
            m_overflowMenu->addSeparator();
            continue;
        }
        if (QMenu *dropDown = entry.button->menu()) {
            // The button's own menu is shared, not copied, so it needs no filling here.
            m_overflowMenu->addMenu(dropDown);
            continue;
        }
        // Built afresh at each opening, so the marks are the actions' own.
        QAction *row = m_overflowMenu->addAction(entry.button->text());
        const Action *action = m_manager->action(entry.item->action);
        // Taken from the button and not the action, so that the customise mode's enabling holds
        // here as well.
        row->setEnabled(entry.button->isEnabled());
        row->setCheckable(action && action->isCheckable());
        row->setChecked(action && action->isChecked());
        ActionBarItem *item = entry.item;
        connect(row, &QAction::triggered, this,
                [this, item] { m_manager->choose(item, ActionManager::Choice::ToolBarButton); });
    }
}

void SelectorToolBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The share of the width depends on the bar's size, so each resize works it out again.
    fit();
}

QColor SelectorToolBar::entryColor(int index) const
{
    // The index is not checked: it must be from 0 to one less than the number of entries. An
    // invalid colour means the bar's own.
    return m_entries[size_t(index)].item->color;
}

int SelectorToolBar::entryAt(const QPoint &pos) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // A hidden button may keep the geometry it last had, so visibility is tested too.
        if (m_entries[i].button->isVisible() && m_entries[i].button->geometry().contains(pos))
            return int(i);
    }
    return -1;
}

int SelectorToolBar::insertionRow(const QPoint &pos) const
{
    // Counts hidden entries as well, since m_entries follows the layout's order and the result
    // serves as a position there. With buttons at 0 to 49, 50 to 99 and 100 to 149, x = 60 is past
    // the first centre (24) but before the second (74) and gives 1. Past the last shown centre it
    // is the end of the bar, behind any overflowing entries.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const QRect g = m_entries[i].button->geometry();
        if (m_entries[i].button->isVisible() && pos.x() < g.center().x())
            return int(i);
    }
    return int(m_entries.size());
}

BarDrag::Target SelectorToolBar::dropTarget(const QPoint &pos) const
{
    ActionBar *b = bar();
    if (!b)
        return {};
    const int row = insertionRow(pos);
    // The line goes before the button the drop lands in front of, or after the last one shown.
    QRect beside;
    bool after = false;
    if (row < entryCount()) {
        beside = m_entries[size_t(row)].button->geometry();
    } else {
        // Runs to the end without a break, so the last visible button wins.
        for (const Entry &entry : m_entries) {
            if (entry.button->isVisible())
                beside = entry.button->geometry();
        }
        after = true;
    }
    // No button is shown. For a rectangle of width 0, right() is left() - 1, so the line below
    // lands on the left edge.
    if (beside.isEmpty())
        beside = QRect(contentsRect().left(), contentsRect().top() + 2, 0, contentsRect().height() - 4);
    const int x = after ? beside.right() + 1 : beside.left();
    return {b->root.get(), row, QLine(x, beside.top() + 1, x, beside.bottom() - 1)};
}

bool SelectorToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_manager || !m_manager->isCustomizing())
        return QFrame::eventFilter(watched, event);
    // While customising, a button is something to drag, not to press.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        ActionBarItem *pressed = nullptr;
        // Only the left button picks up an entry. A button awaiting deletion after a rebuild is no
        // longer in m_entries and yields none.
        for (const Entry &entry : m_entries) {
            if (entry.button == watched && mouse->button() == Qt::LeftButton)
                pressed = entry.item;
        }
        m_press.press(pressed, *mouse);
        // Swallowed whatever was pressed, so no button goes down or opens its menu while
        // customising.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The entry is let go and the result ignored: unlike on the menu bar, a click opens
        // nothing here.
        m_press.release();
        return true;
    }
    if (event->type() == QEvent::MouseMove && m_press.pressed()) {
        // A drop can lead to rebuild() while this button's event is still being handled, which is
        // why rebuild() defers deletion.
        if (ActionBarItem *entry = m_press.takeOnMove(*static_cast<QMouseEvent *>(event)))
            BarDrag::dragEntry(*m_manager, this, entry);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

bool SelectorToolBar::event(QEvent *event)
{
    // The buttons do not accept drops, so Qt delivers a drag over them to the bar, with positions
    // in the bar's coordinates, as dropTarget expects.
    const BarDrag::DropSite site{this, [this] { return m_manager && m_manager->isCustomizing() && bar(); },
                                 [this](const QPoint &pos) { return dropTarget(pos); }, {}};
    if (m_manager && BarDrag::handleDropEvent(*m_manager, site, event))
        return true;
    return QFrame::event(event);
}

void SelectorToolBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Etched lines along the top and the bottom.
    QPainter p(this);
    // Each dark line has a light one just below it: at a height of 27 the dark ones are at 0 and
    // 25, the light ones at 1 and 26.
    const QColor dark = palette().color(QPalette::Window).darker(140);
    const QColor light = palette().color(QPalette::Window).lighter(115);
    p.setPen(dark);
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, height() - 2, width() - 1, height() - 2);
    p.setPen(light);
    p.drawLine(0, 1, width() - 1, 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

} // namespace skyrell
