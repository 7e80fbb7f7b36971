#pragma once

#include "viewer/pdfview/PdfCanvas.h"

#include <QToolBar>

class QAction;
class QComboBox;
class QLabel;
class QSpinBox;

namespace skyrell {

// The view's commands: the toolbar with its page and zoom boxes, and the
// commands reached only by key or context menu. The commands belong to
// `commandScope` (the view), so their keys work wherever in it the focus is
// and nowhere else; this bar only shows them and keeps them in step with the pages.
class ViewerToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ViewerToolBar(QWidget *commandScope);

    // In the order they show; each carries its name as object name ("zoomIn").
    QAction *back;
    QAction *forward;
    QAction *outline;
    QAction *firstPage;
    QAction *previousPage;
    QAction *nextPage;
    QAction *lastPage;
    // Shown while the document has pages that changed since an earlier release.
    QAction *nextChange;
    QAction *zoomOut;
    QAction *zoomIn;
    QAction *fitWidth;
    QAction *fitPage;
    QAction *actualSize;
    QAction *rotateCounterClockwise;
    QAction *rotate;
    QAction *handTool;
    QAction *find;
    QAction *findNext;
    QAction *findPrevious;
    QAction *nightMode;
    QAction *print;
    // Not on the bar: the keys and the pages' context menu.
    QAction *copy;
    QAction *selectAll;

    // `page` counted from 0 of `count`; no pages disables what needs one.
    void showPages(int page, int count);
    void showZoom(PdfCanvas::ZoomMode mode, qreal zoom, bool hasPages);
    void showHistory(bool canGoBack, bool canGoForward);
    // Whether the page shown changed since an earlier release, told by a
    // mark beside the page count with `note`, and whether any page did.
    void showChangedPages(bool pageChanged, bool anyChanged, const QString &note);

signals:
    // From the page box, counted from 0.
    void pageChosen(int page);
    void zoomChosen(qreal zoom);
    void fitChosen(skyrell::PdfCanvas::ZoomMode mode);
    // The zoom box was left (a choice made or a text entered, valid or not).
    void zoomEdited();

private:
    QAction *addCommand(const char *name, int icon, const QString &text, const QList<QKeySequence> &keys);
    void applyZoomText(const QString &text);

    QWidget *m_scope;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QAction *m_changedMark = nullptr;
    QComboBox *m_zoomBox = nullptr;
};

} // namespace skyrell
