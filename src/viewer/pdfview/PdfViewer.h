#pragma once

#include "viewer/DocumentView.h"
#include "viewer/pdfview/DocumentLoader.h"
#include "viewer/pdfview/NavigationHistory.h"
#include "viewer/pdfview/PdfLink.h"
#include "viewer/pdfview/PlaceStore.h"
#include "viewer/pdfview/TextMatch.h"

#include <QTimer>
#include <QWidget>

#include <optional>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPdfDocument;
class QPrinter;
class QSpinBox;
class QSplitter;
class QToolBar;
class QUrl;

namespace skyrell {

class DocumentLinks;
class FindBar;
class OutlinePane;
class PagePointer;
class PdfCanvas;
class TextSearch;

// The PDF reader for the right pane: toolbar, outline, find bar and pages.
class PdfViewer : public QWidget, public DocumentView {
    Q_OBJECT
public:
    explicit PdfViewer(QWidget *parent = nullptr);
    ~PdfViewer() override;

    // DocumentView
    QWidget *widget() override { return this; }
    // Reads the file on another thread while the window goes on; see DocumentView::load.
    bool load(const QString &path, QString *errorMessage) override;
    void setPasswordProvider(PasswordProvider provider) override;
    // Remembers places across runs for this disc and follows links only inside it.
    void setDisc(const QString &folder, const QString &release) override;
    void showPage(int page) noexcept override;
    void find(const QString &text) noexcept override;

    QString documentPath() const { return m_path; }
    QPdfDocument *document() const { return m_document.get(); }
    PdfCanvas *canvas() const { return m_canvas; }
    FindBar *findBar() const { return m_findBar; }
    OutlinePane *outlinePane() const { return m_outline; }
    TextSearch *search() const { return m_search; }
    QToolBar *toolBar() const { return m_toolBar; }
    // The toolbar's commands by object name ("zoomIn", "print", ...).
    QAction *action(const QString &name) const;

    // Shows the print dialog; returns false when cancelled. Replaceable so that
    // printing can run without a real dialog.
    using PrintDialogRunner = std::function<bool(QPrinter &printer, int pageCount, int currentPage)>;
    void setPrintDialogRunner(PrintDialogRunner runner);
    // Asks for the printer and prints; returns false when cancelled or failed.
    bool print();

    void findNext();
    void findPrevious();

    QString selectedText() const;
    PagePointer *pointer() const { return m_pointer; }
    // Puts the selected text on the clipboard.
    void copySelection();

    // Where the reader is, and going there (in another document too).
    ViewPlace currentPlace() const;
    void goBack();
    void goForward();
    const NavigationHistory &history() const { return m_history; }
    // The last short message of the view ("This link leads outside the disc…").
    QString noteText() const;

    DocumentLinks *links() const { return m_links; }
    // Follows a link of the document shown: a place in it, a web address
    // through the desktop, another document inside the disc.
    void followLink(const PdfLink &link);
    // Opens web and mail addresses; replaceable so tests open nothing.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    void setUrlOpener(UrlOpener opener);

    // True while a document is being read.
    bool isLoading() const { return m_loader->isBusy(); }

signals:
    // A load call began; the calls still waiting for their files give way to it.
    void loadStarted(quint64 ticket);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placeLoadingNote();
    void startOutline();
    // The result of reading a document, or nullopt when a newer load took over.
    std::optional<DocumentLoader::Result> readDocument(quint64 ticket, const QString &path, const QString &password);
    QAction *addCommand(const QString &name, int icon, const QString &text, const QList<QKeySequence> &keys);
    void buildToolBar();
    void install(std::shared_ptr<QPdfDocument> document, const QList<QSizeF> &pageSizes, const QString &path);
    void updatePageControls();
    void updateZoomControls();
    void updateFindStatus();
    void startSearch(const QString &text, TextMatch::Mode mode = TextMatch::Mode::Anywhere);
    void stepHit(int direction);
    void applyZoomText(const QString &text);
    void showOutline(bool show);
    // Records the place a jump leaves, so Back returns to it.
    void recordJump();
    void travel(const ViewPlace &place);
    void applyPlace(const ViewPlace &place);
    // A restored place holds while the view only changes size (the outline
    // pane appearing after the document) and the reader has not moved it.
    void keepRestoredPlace();
    QPoint scrollPosition() const;
    void updateHistoryControls();
    void rememberModes();
    void showNote(const QString &text);
    QString resolveLinkedFile(const QString &target) const;
    static QString notOnDiscText(const QString &target);

    // Shared with the render thread while it renders a page of it.
    std::shared_ptr<QPdfDocument> m_document;
    QString m_path;
    QString m_password;
    PasswordProvider m_passwordProvider;
    PrintDialogRunner m_printDialogRunner;
    DocumentLoader *m_loader = nullptr;
    quint64 m_lastLoad = 0;
    bool m_outlinePending = false;
    QTimer m_outlineFallback;
    QLabel *m_loadingNote = nullptr;

    QToolBar *m_toolBar = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    FindBar *m_findBar = nullptr;
    QSplitter *m_splitter = nullptr;
    OutlinePane *m_outline = nullptr;
    PdfCanvas *m_canvas = nullptr;
    PagePointer *m_pointer = nullptr;
    TextSearch *m_search = nullptr;
    bool m_outlineWanted = true;

    NavigationHistory m_history;
    PlaceStore m_places;
    // The load that goes back or forward: it brings its own place and records no jump.
    quint64 m_travelLoad = 0;
    std::optional<ViewPlace> m_restored;
    QPoint m_restoredScroll;
    QLabel *m_note = nullptr;
    DocumentLinks *m_links = nullptr;
    UrlOpener m_urlOpener;
    QTimer m_noteTimer;
};

} // namespace skyrell
