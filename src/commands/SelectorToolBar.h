#pragma once

#include "commands/BarDrag.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <vector>

class QHBoxLayout;
class QMenu;
class QToolButton;

namespace skyrell {

class ActionManager;
struct ActionBar;
struct ActionBarItem;

// The document selector toolbar: a view of one bar of the action manager's
// layout, one button per entry, each with its entry's caption and colour.
// An entry whose action is hidden has no button and the others close up
// (except while customising). The buttons' marked letters are only drawn:
// they have no keyboard effect. Buttons that do not fit at their full width
// go, from the end, behind an overflow button whose menu offers them.
class SelectorToolBar : public QFrame {
    Q_OBJECT
public:
    explicit SelectorToolBar(QWidget *parent = nullptr);

    void setBar(ActionManager *manager, const QString &barName);
    ActionBar *bar() const;

    int entryCount() const { return int(m_entries.size()); }
    QToolButton *button(int entry) const { return m_entries[size_t(entry)].button; }
    ActionBarItem *entry(int index) const { return m_entries[size_t(index)].item; }
    // clDefault (an invalid colour) is the bar's own.
    QColor entryColor(int entry) const;
    // The entry whose button lies at a point of the bar, and the row a drop there takes.
    int entryAt(const QPoint &pos) const;
    int insertionRow(const QPoint &pos) const;
    BarDrag::Target dropTarget(const QPoint &pos) const;
    // Offers the entries that do not fit; shown only while some do not.
    QToolButton *overflowButton() const { return m_overflow; }

    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Customise mode: entries dropped here, buttons dragged away.
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        ActionBarItem *item;
        QToolButton *button;
        // Present on the bar: its action is visible, or the bar is being customised.
        bool present = false;
    };
    void sync(Entry &entry);
    void syncAll();
    // The buttons of one action, after it changed.
    void syncAction(const QString &name);
    // Shows the present buttons that fit, in order, and the overflow button for the rest.
    void fit();
    void fillOverflowMenu();

    ActionManager *m_manager = nullptr;
    QString m_barName;
    QHBoxLayout *m_layout;
    std::vector<Entry> m_entries;
    QToolButton *m_overflow;
    QMenu *m_overflowMenu;
    BarDrag::EntryPress m_press;
};

} // namespace skyrell
