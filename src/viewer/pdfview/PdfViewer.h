#pragma once

#include "viewer/DocumentView.h"
#include "viewer/pdfview/DocumentLoader.h"
#include "viewer/pdfview/PdfLink.h"
#include "viewer/pdfview/TextMatch.h"
#include "viewer/pdfview/ViewPlace.h"
#include "viewer/pdfview/ViewerState.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPdfDocument;
class QPrinter;
class QSplitter;
class QTreeView;

namespace skyrell {

class DocumentLinks;
class FindBar;
class PlaceStore;
class LinkFollower;
class OutlineModel;
class PageNavigator;
class PagePointer;
class PdfCanvas;
class TextSearch;
class ViewerToolBar;

// The PDF reader of one tab: toolbar, outline, find bar and pages, with the
// tab's place, zoom and history. Its parts carry object names ("toolBar",
// "findBar", "pages", "outlineView", the commands by theirs: "zoomIn", "print", ...).
// Its calls are those of the window's DocumentView, for one document at a time.
class PdfViewer : public QWidget {
    Q_OBJECT
public:
    using LoadReports = DocumentView::LoadReports;
    using PasswordProvider = DocumentView::PasswordProvider;
    using LinkResolver = DocumentView::LinkResolver;

    explicit PdfViewer(QWidget *parent = nullptr);
    ~PdfViewer() override;

    QWidget *widget() { return this; }
    void setLoadReports(LoadReports reports);
    void load(const QString &path);
    void setPasswordProvider(PasswordProvider provider);
    // Remembers places across runs for this disc.
    void setDisc(const QString &folder, const QString &release);
    void setLinkResolver(LinkResolver resolver);
    void showPage(int page) noexcept;
    void find(const QString &text) noexcept;
    int currentPage() const noexcept;
    void addToolBarAction(QAction *action);
    void setChangedPages(const QString &path, const QList<int> &pages, const QString &note);

    // The places of documents, shared by the views of several tabs; the
    // night and fit modes kept there take effect.
    void sharePlaces(std::shared_ptr<PlaceStore> places);
    // What the view holds, for a view made later to carry on from: a tab out
    // of sight, or closed, lets go of its view and keeps this.
    ViewerState state() const;
    // Carries on from a state: its history, and its document shown as the
    // view's own doing, at its place, reporting nothing. A tab of an earlier
    // run comes back with a path alone.
    void restore(const ViewerState &state);
    // Goes to another document as a link to it does, at a page counted from 0.
    void openLinkedDocument(const QString &path, int page);
    // The document shown or being read; empty before the first.
    QString shownOrLoadingPath() const { return m_pending ? m_pending->path : m_path; }

    QString documentPath() const { return m_path; }
    QPdfDocument *document() const { return m_document.get(); }
    PdfCanvas *canvas() const { return m_canvas; }
    TextSearch *search() const { return m_search; }
    OutlineModel *outline() const { return m_outline; }
    DocumentLinks *links() const { return m_links; }
    PagePointer *pointer() const { return m_pointer; }
    PageNavigator *navigator() const { return m_navigator; }
    LinkFollower *linkFollower() const { return m_linkFollower; }

    // Shows the print dialog; returns false when cancelled. Replaceable so that
    // printing can run without a real dialog.
    using PrintDialogRunner = std::function<bool(QPrinter &printer, int pageCount, int currentPage)>;
    void setPrintDialogRunner(PrintDialogRunner runner);
    // Asks for the printer and prints; returns false when cancelled or failed.
    bool print();

    void findNext();
    void findPrevious();
    // The next page of the document shown that changed since an earlier
    // release, after the last one the first.
    void nextChangedPage();

    QString selectedText() const;
    // Puts the selected text on the clipboard.
    void copySelection();

    // Where the reader is, and going there (in another document too).
    ViewPlace currentPlace() const;
    void goBack();
    void goForward();
    // The last short message of the view ("This link leads outside the disc…").
    QString noteText() const;

    // True while a document is being read or its password asked for.
    bool isLoading() const;

    // Out of sight, Qt lays a widget out only as it shows, and the pages
    // would be fitted and rendered anew only then: done now, when the view
    // out of sight changed size, so that it paints at once when it comes back.
    void settleOutOfSight();

signals:
    // A link opened with Ctrl or the middle button asks for a tab of its own:
    // a document at a page counted from 0.
    void newTabRequested(const QString &path, int page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // A load under way: the window's, or the view's own (a link, back or forward).
    struct PendingLoad {
        quint64 ticket = 0;
        quint64 request = 0; // the loader's
        QString path;
        QString password;
        bool retry = false;
        bool fromWindow = true;
        bool travelling = false; // back or forward: brings its own place and records no jump
        bool quiet = false; // reports nothing
        // Where it shows, in place of where the reader left it last.
        std::optional<ViewPlace> place;
        // Run once the document shows; dropped with the load.
        QList<std::function<void()>> then;
    };

    void connectParts();
    PendingLoad &startLoad(const QString &path, bool fromWindow, bool travelling);
    void readPending();
    void onRead(quint64 request, const DocumentLoader::Result &result);
    void askPassword(quint64 ticket);
    void finishLoad(const DocumentLoader::Result &result);
    void failLoad(const QString &errorMessage);
    // Ends the pending load; what it carried is the caller's.
    PendingLoad takePending();
    // Runs now with a document shown, or once the pending load's document shows.
    void whenLoaded(std::function<void()> step);

    void placeLoadingNote();
    void startOutline();
    void install(std::shared_ptr<QPdfDocument> document, const QList<QSizeF> &pageSizes, bool outlineLikely,
                 const PendingLoad &load);
    void updatePageControls();
    void updateZoomControls();
    void updateFindStatus();
    void startSearch(const QString &text, TextMatch::Mode mode = TextMatch::Mode::Anywhere);
    void findNow(const QString &text);
    void stepHit(int direction);
    void showOutline(bool show);
    void travel(const ViewPlace &place);
    void applyModes();
    void applyPlace(const ViewPlace &place);
    // A restored place holds while the view only changes size (the outline
    // pane appearing after the document) and the reader has not moved it.
    void keepRestoredPlace();
    QPoint scrollPosition() const;
    void rememberModes();
    void showNote(const QString &text);

    // Shared with the render thread while it renders a page of it.
    std::shared_ptr<QPdfDocument> m_document;
    QString m_path;
    QString m_password;
    PasswordProvider m_passwordProvider;
    LoadReports m_reports;
    PrintDialogRunner m_printDialogRunner;
    DocumentLoader *m_loader = nullptr;
    quint64 m_lastLoad = 0;
    std::optional<PendingLoad> m_pending;
    bool m_outlinePending = false;
    QTimer m_outlineFallback;
    QLabel *m_loadingNote = nullptr;

    ViewerToolBar *m_toolBar = nullptr;
    FindBar *m_findBar = nullptr;
    QSplitter *m_splitter = nullptr;
    OutlineModel *m_outline = nullptr;
    QTreeView *m_outlineView = nullptr;
    PdfCanvas *m_canvas = nullptr;
    PagePointer *m_pointer = nullptr;
    TextSearch *m_search = nullptr;
    bool m_outlineWanted = true;

    PageNavigator *m_navigator = nullptr;
    std::optional<ViewPlace> m_restored;
    QPoint m_restoredScroll;
    QLabel *m_note = nullptr;
    DocumentLinks *m_links = nullptr;
    LinkFollower *m_linkFollower = nullptr;
    QTimer m_noteTimer;
    // By document path: the pages (counted from 1) that changed since an
    // earlier release, and what to tell of them.
    DocumentView::ChangedPagesByPath m_changedPages;
};

} // namespace skyrell
