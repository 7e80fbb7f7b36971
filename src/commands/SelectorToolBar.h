#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <vector>

class QAction;
class QHBoxLayout;
class QToolButton;

namespace skyrell {

// The document selector toolbar: one button per entry, each with a caption
// and a colour of its own. An entry whose action is hidden has no button,
// and the others close up.
class SelectorToolBar : public QFrame {
    Q_OBJECT
public:
    explicit SelectorToolBar(QWidget *parent = nullptr);

    void addEntry(QAction *action, const QString &caption);
    int entryCount() const { return int(m_entries.size()); }
    QToolButton *button(int entry) const { return m_entries[size_t(entry)].button; }

    // An invalid colour is the bar's own.
    void setEntryColor(int entry, const QColor &color);
    QColor entryColor(int entry) const { return m_entries[size_t(entry)].color; }

    // Gives the entries of `chosen` the highlight colour and every other entry the bar's.
    void highlight(const QAction *chosen, const QColor &highlight);
    void resetColors();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Entry {
        QAction *action;
        QToolButton *button;
        QColor color;
    };
    void sync(const Entry &entry);

    QHBoxLayout *m_layout;
    std::vector<Entry> m_entries;
};

} // namespace skyrell
