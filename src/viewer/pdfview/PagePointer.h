#pragma once

#include "viewer/pdfview/PdfLink.h"
#include "viewer/pdfview/TextSelection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QAction;
class QMouseEvent;
class QPainter;

namespace skyrell {

class PdfCanvas;

// What the mouse does on the pages. The left button selects text (a drag
// selects, a double-click a word, a triple-click a line) and follows links;
// the middle button pans, and so does the left one while the hand tool is on.
// The cursor tells which: an I-beam over text, a hand for panning, a pointing
// hand over a link.
class PagePointer : public QObject {
    Q_OBJECT
public:
    explicit PagePointer(PdfCanvas *canvas);

    bool handTool() const { return m_handTool; }
    void setHandTool(bool on);

    const TextSelection &selection() const { return m_selection; }
    void clearSelection();
    // Selects the whole text of a page (Ctrl+A).
    void selectPage(int page);

    // The link at a point of a page, if any.
    using LinkFinder = std::function<std::optional<PdfLink>(int page, QPointF point)>;
    void setLinkFinder(LinkFinder finder) { m_findLink = std::move(finder); }
    // The commands of the pages' context menu ("Copy", ...).
    void setContextActions(const QList<QAction *> &actions) { m_contextActions = actions; }

    static QString linkToolTip(const PdfLink &link);
    // What the tooltip says of a link; by default linkToolTip. The view says
    // so of a link it will refuse.
    using LinkDescriber = std::function<QString(const PdfLink &link)>;
    void setLinkDescriber(LinkDescriber describer) { m_describeLink = std::move(describer); }

signals:
    void selectionChanged();
    // The selection is made (the button is up); it goes to the X11 primary selection.
    void selectionFinished();
    // A link clicked; with Ctrl or the middle button it asks for a new tab.
    void linkActivated(const skyrell::PdfLink &link, bool inNewTab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { None, Pan, Select, LinkPress };

    bool press(QMouseEvent *event, bool doubleClick);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    void hover(QPoint pos, QPoint globalPos);
    std::optional<PdfLink> linkAt(QPoint pos, int *page = nullptr) const;
    void paintSelection(QPainter &painter, int page) const;
    void updateCursor(QPoint pos);

    PdfCanvas *m_canvas;
    QWidget *m_viewport;
    TextSelection m_selection;
    LinkFinder m_findLink;
    LinkDescriber m_describeLink;
    QList<QAction *> m_contextActions;
    bool m_handTool = false;
    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    QPoint m_pressScroll;
    std::optional<PdfLink> m_pressedLink;
    bool m_linkInNewTab = false;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPos;
};

} // namespace skyrell
