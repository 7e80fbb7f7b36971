/*
 * Draws the drop line as a small child widget laid over the host view. One shared QPointer holds
 * the only marker; show creates it, moves it or replaces it when the host changes, and hide keeps
 * it for reuse. As a child it dies with its host, and the QPointer then reads null.
 */
#include "commands/DropMarker.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace skyrell::DropMarker {

namespace {

// Half the marker's breadth: the line and a short bar across each end, so
// that it reads as "between" even over a separator.
constexpr int Half = 3;

class Marker : public QWidget {
public:
    explicit Marker(QWidget *host) : QWidget(host)
    {
        setObjectName(QStringLiteral("dropMarker"));
        // Keeps the marker from taking mouse events meant for the view beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // A line from (10, 0) to (10, 20) is vertical and becomes a widget 7 wide and 21 high, from x
    // 7 to 13, leaving room for the end bars.
    void place(const QLine &line)
    {
        m_vertical = line.x1() == line.x2();
        const QRect span = QRect(line.p1(), line.p2()).normalized();
        setGeometry(m_vertical ? span.adjusted(-Half, 0, Half, 0) : span.adjusted(0, -Half, 0, Half));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor ink = palette().color(QPalette::WindowText);
        const QRect r = rect();
        if (m_vertical) {
            p.fillRect(QRect(r.center().x() - 1, r.top(), 2, r.height()), ink);
            p.fillRect(QRect(r.left(), r.top(), r.width(), 2), ink);
            p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), ink);
        } else {
            p.fillRect(QRect(r.left(), r.center().y() - 1, r.width(), 2), ink);
            p.fillRect(QRect(r.left(), r.top(), 2, r.height()), ink);
            p.fillRect(QRect(r.right() - 1, r.top(), 2, r.height()), ink);
        }
    }

private:
    bool m_vertical = false;
};

QPointer<Marker> &marker()
{
    static QPointer<Marker> current;
    return current;
}

} // namespace

void show(QWidget *host, const QLine &line)
{
    if (!host || line.isNull()) {
        hide();
        return;
    }
    QPointer<Marker> &m = marker();
    // Deleting the marker clears the QPointer that `m` refers to, so the next test builds a new
    // one on the new host.
    if (m && m->parentWidget() != host)
        delete m.data();
    if (!m)
        m = new Marker(host);
    m->place(line);
    m->raise();
    m->show();
}

void hide()
{
    if (marker())
        marker()->hide();
}

QWidget *current()
{
    QWidget *m = marker();
    return m && m->isVisible() ? m : nullptr;
}

} // namespace skyrell::DropMarker
