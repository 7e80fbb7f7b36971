#pragma once

#include "controls/ShapeBrush.h"
#include "controls/ShapePen.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QPainter;

namespace skyrell {

// A light-weight control (no native window of its own) that draws a filled
// rectangle, square, rounded rectangle, rounded square, ellipse or circle and
// writes a caption inside it, label fashion. Nothing in it knows about its use.
class TCaptionShape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TShapeType shape READ shape WRITE setShape)
    Q_PROPERTY(TAlignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(TTextLayout textLayout READ textLayout WRITE setTextLayout)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool penColorAsBrush READ penColorAsBrush WRITE setPenColorAsBrush)

public:
    enum TShapeType : quint8 { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(TShapeType)
    // Horizontal placement of the caption.
    enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    // Vertical placement of the caption.
    enum TTextLayout : quint8 { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    // Where shape and caption go. Boxes are x, y, width, height; the right and
    // bottom edges are exclusive: the shape covers exactly the box's pixels.
    struct Geometry {
        QRect shapeBox;
        int corner = 0; // width and height of the corner ellipses; 0 unless rounded
        QRect textBox;  // the caption's box before vertical placement
    };
    static Geometry geometry(TShapeType shape, QSize size, int penWidth);

    explicit TCaptionShape(QWidget *parent = nullptr);

    // The owned outline and fill; changing them repaints the control.
    ShapePen *pen() { return &m_pen; }
    const ShapePen *pen() const { return &m_pen; }
    ShapeBrush *brush() { return &m_brush; }
    const ShapeBrush *brush() const { return &m_brush; }
    // Copy the attributes of the given pen or brush into the owned one.
    void setPen(const QPen &pen);
    void setBrush(const QBrush &brush);

    TShapeType shape() const { return m_shape; }
    void setShape(TShapeType shape);

    TAlignment alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);

    TTextLayout textLayout() const { return m_textLayout; }
    void setTextLayout(TTextLayout layout);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);

    // While on, the outline keeps the fill colour.
    bool penColorAsBrush() const { return m_penColorAsBrush; }
    void setPenColorAsBrush(bool on);

    // The box the caption is drawn into, after vertical placement.
    QRect captionRect() const;

public slots:
    // Follows every change of pen or brush.
    void styleChanged();

signals:
    // A left press and release, both inside the control.
    void clicked();
    void doubleClicked();
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    // Every effective change of the control's own state ends here.
    virtual void requestRepaint();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    template <typename T>
    void assignAndRepaint(T &field, const T &value);

    int textFlags() const;
    QRect placeCaption(const QRect &textBox) const;
    void drawShape(QPainter &painter, const Geometry &geometry) const;
    void drawCaptionText(QPainter &painter, const QRect &box, int flags) const;

    ShapePen m_pen;
    ShapeBrush m_brush;
    bool m_penColorAsBrush = false;
    TShapeType m_shape = stRectangle;
    TAlignment m_alignment = taCenter;
    QString m_caption;
    TTextLayout m_textLayout = tlCenter;
    bool m_wordWrap = false;
    bool m_clickArmed = false;
};

} // namespace skyrell
