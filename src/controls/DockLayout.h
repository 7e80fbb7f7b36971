#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>
#include <vector>

namespace skyrell {

// Lays out a panel's children the way its design places them: docked
// children take strips from the edges (top, then bottom, left, right, in the
// order of their design positions) and one may fill the rest; anchored
// children keep their design distance to each edge they are anchored to, so
// they grow with the panel, or reach beyond it where a distance is negative.
class DockLayout : public QLayout {
    Q_OBJECT
public:
    enum class Dock { Top, Bottom, Left, Right, Client, None };
    enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
    Q_DECLARE_FLAGS(Anchors, Anchor)

    // designClientSize: the panel's client size at design, from which the
    // anchored children take their distances.
    DockLayout(QWidget *parent, QSize designClientSize);
    ~DockLayout() override;

    // extent: the height of a top or bottom strip, the width of a left or
    // right one; designPosition orders strips of the same side.
    void addDocked(QWidget *widget, Dock dock, int extent = 0, int designPosition = 0);
    void addAnchored(QWidget *widget, QRect designGeometry, Anchors anchors);

    void setExtent(QWidget *widget, int extent);
    int extent(const QWidget *widget) const;

    // The geometry an anchored child takes in a panel of the given size.
    static QRect anchoredGeometry(QRect design, Anchors anchors, QSize designParent, QSize parent);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item;
        Dock dock;
        int extent;
        int designPosition;
        QRect design;
        Anchors anchors;
    };
    Entry *find(const QWidget *widget);
    const Entry *find(const QWidget *widget) const;

    QSize m_designClientSize;
    std::vector<Entry> m_entries;
};

} // namespace skyrell

Q_DECLARE_OPERATORS_FOR_FLAGS(skyrell::DockLayout::Anchors)
