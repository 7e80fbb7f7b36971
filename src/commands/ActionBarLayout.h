#pragma once

#include <QColor>
#include <QFlags>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace skyrell {

// The colour of an entry that has none of its own: the bar's (or the
// parent's) shows. Distinct from every real colour.
inline const QColor clDefault{};

// One entry of a bar: a button, a menu bar entry or a drop-down row.
// Read freely; change only through ActionBarLayout, which tells the views.
struct ActionBarItem {
    enum Change { Modify = 0x1, Move = 0x2, Delete = 0x4 };
    Q_DECLARE_FLAGS(Changes, Change)
    static constexpr Changes AllChanges = Changes(Modify | Move | Delete);

    // The action's object name; empty for a submenu or a separator.
    QString action;
    // Replaces the action's caption on this entry only; "-" makes a separator.
    QString caption;
    QColor color = clDefault;
    Changes changesAllowed = AllChanges;
    bool visible = true;
    // Shown beside the caption; the key itself belongs to the action.
    QString shortCut;
    int imageIndex = -1;
    int usageCount = 0;
    int lastSession = 0;

    ActionBarItem *parent = nullptr;
    std::vector<std::unique_ptr<ActionBarItem>> items;

    bool isSeparator() const { return caption == QLatin1String("-"); }
    // An entry with sub-entries and no action opens a submenu.
    bool isSubmenu() const { return action.isEmpty() && !items.empty(); }
    int row() const;
    int count() const { return int(items.size()); }
    ActionBarItem *item(int row) const { return items[size_t(row)].get(); }
};

// A bar: its entries are the children of its root item; the root's
// changesAllowed are the bar's own.
struct ActionBar {
    QString name;    // the object name: "MainMenuBar", "ActionToolBar1"
    QString caption; // as the customise dialog lists it
    bool visible = true;
    bool canHide = true;
    // Drop-downs of this bar show only recently used entries.
    bool adaptive = true;
    // How its drop-downs open: "none", "unfold" or "fade".
    QString animation = QStringLiteral("none");
    std::unique_ptr<ActionBarItem> root = std::make_unique<ActionBarItem>();
};

// How many sessions an entry stays recently used after its last use, by
// its usage count.
int recentLimit(int usageCount);
bool isRecentlyUsed(int sessionsSinceLastUse, int usageCount);

// What a drop-down shows of its rows.
struct DropDownRow {
    bool separator = false;
    // Whether the row can show at all (its action is visible).
    bool available = true;
    bool recent = false;
};
struct DropDownView {
    std::vector<bool> shown;
    // Drawn on the lighter shade: not recently used, in a drop-down showing all.
    std::vector<bool> rare;
    bool showsAll = true;
    bool expandButton = false;
};
// showAll: the drop-down was opened from one that shows all, expanded, or
// adaptive menus are off (then nothing is rare either).
DropDownView dropDownView(const std::vector<DropDownRow> &rows, bool showAll, bool adaptive);

// The bars of the action manager, each an ordered tree of entries, with
// the session count that usage data refer to. Widget-free: the menu bar and
// the selector toolbar are views of it.
class ActionBarLayout : public QObject {
    Q_OBJECT
public:
    static constexpr int DesignSessionCount = 56;
    // How deep entries may nest below a bar: the design needs three levels
    // (menu, submenu, entry); customising may add a few more, never more.
    static constexpr int MaxDepth = 8;

    explicit ActionBarLayout(QObject *parent = nullptr);
    ~ActionBarLayout() override;

    int barCount() const { return int(m_bars.size()); }
    ActionBar *bar(int index) const { return m_bars[size_t(index)].get(); }
    ActionBar *bar(const QString &name) const;
    ActionBar *addBar(const QString &name, const QString &caption);
    // The bar an entry belongs to, or nullptr.
    ActionBar *barOf(const ActionBarItem *item) const;

    int sessionCount() const { return m_sessionCount; }
    void setSessionCount(int count) { m_sessionCount = count; }
    // The next session; a count at the top of its range stays there.
    void startSession();

    // Tips on toolbar buttons, with or without the shortcut key.
    bool showHints() const { return m_showHints; }
    bool hintShortcuts() const { return m_hintShortcuts; }
    void setShowHints(bool show, bool withShortcuts);

    // Structure. Rows are clamped to the parent's range. Refused: moving an
    // entry into itself or below itself, or a root; an entry that cannot be
    // deleted leaving its bar; anything that would nest deeper than MaxDepth.
    ActionBarItem *insert(ActionBarItem *parent, int row, std::unique_ptr<ActionBarItem> item);
    std::unique_ptr<ActionBarItem> take(ActionBarItem *item);
    void remove(ActionBarItem *item) { take(item); }
    bool move(ActionBarItem *item, ActionBarItem *newParent, int row);
    // Replaces every bar (a loaded or restored layout).
    void assign(const ActionBarLayout &other);

    // Entry data; each emits itemChanged when the value really changes.
    void setColor(ActionBarItem *item, const QColor &color);
    void setVisible(ActionBarItem *item, bool visible);
    void setCaption(ActionBarItem *item, const QString &caption);
    void setBarVisible(ActionBar *bar, bool visible);
    void setAdaptive(ActionBar *bar, bool adaptive);
    void setAnimation(ActionBar *bar, const QString &animation);

    // Using an entry: its usage count rises and it records this session, and
    // so do the entries above it.
    void recordUse(ActionBarItem *item);
    bool isRecent(const ActionBarItem *item) const;
    // Forgets every usage record (the usage-data reset keeps this run's, so
    // it does not call this).
    void clearUsage();

    // Gives the top-level entries of a bar presenting `action` the colour,
    // every other top-level entry clDefault.
    void highlight(ActionBar *bar, const QString &action, const QColor &color);

    // Every entry presenting the action, in any bar.
    std::vector<ActionBarItem *> itemsFor(const QString &action) const;

    // Levels below the bar's root: 1 for a bar's own entry.
    static int depthOf(const ActionBarItem *item);
    // Levels an entry takes with its sub-entries: 1 for one without.
    static int heightOf(const ActionBarItem &item);

signals:
    void itemInserted(ActionBarItem *parent, int row);
    void itemRemoved(ActionBarItem *parent, int row);
    void itemMoved(ActionBarItem *item);
    void itemChanged(ActionBarItem *item);
    void barChanged(ActionBar *bar);
    // Everything may have changed.
    void layoutReset();
    void optionsChanged();

private:
    std::vector<std::unique_ptr<ActionBar>> m_bars;
    int m_sessionCount = DesignSessionCount;
    bool m_showHints = true;
    bool m_hintShortcuts = false;
};

// A deep copy of an entry and its sub-entries, without a parent.
std::unique_ptr<ActionBarItem> cloneItem(const ActionBarItem &item);

} // namespace skyrell

Q_DECLARE_OPERATORS_FOR_FLAGS(skyrell::ActionBarItem::Changes)
