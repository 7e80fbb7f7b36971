#pragma once

#include <QWidget>
#include <functional>

namespace skyrell {

class DockLayout;

// The strip between the two panes. Dragging it with the left button resizes
// the pane docked at its left, live, within the limits its owner accepts.
class Splitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinSize = 150;

    // `resized` is the pane docked immediately at the splitter's left in `layout`.
    Splitter(QWidget *parent, DockLayout *layout, QWidget *resized);

    // Asked before each size change: whether the pane may take this width.
    // Accepts everything when unset.
    std::function<bool(int newSize)> canResize;
    // Called after the splitter has filled itself with its colour.
    std::function<void(QPainter &painter)> paintOver;

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Every docked pane but the one resized keeps its width; the other side keeps MinSize.
    int largestAllowedWidth() const;

    DockLayout *m_layout;
    QWidget *m_resized;
    QColor m_color;
    bool m_dragging = false;
    int m_startX = 0;
    int m_startWidth = 0;
    int m_maxWidth = 0;
};

} // namespace skyrell
