/*
 * Joins the page canvas, search, outline, links, history and toolbar into a view of one document.
 * A load runs in stages: startLoad records it in m_pending, readPending hands it to the loader,
 * onRead receives the answer, and finishLoad installs the document and runs the steps that waited,
 * or failLoad reports the error. The document shown before stays in use until install replaces it.
 * Request numbers and tickets tell a late answer from a current one. A ViewPlace ties loading,
 * history and saved state together: currentPlace takes one from the canvas and applyPlace puts it
 * back.
 */
#include "viewer/pdfview/PdfViewer.h"

#include "viewer/pdfview/DocumentLinks.h"
#include "viewer/pdfview/FindBar.h"
#include "viewer/pdfview/LinkFollower.h"
#include "viewer/pdfview/OutlineModel.h"
#include "viewer/pdfview/PageNavigator.h"
#include "viewer/pdfview/PagePointer.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "viewer/pdfview/PdfPrinter.h"
#include "viewer/pdfview/TextSearch.h"
#include "viewer/pdfview/ViewerToolBar.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace skyrell {

namespace {

// The choices made in the dialog end up in `printer`, where pagesToPrint later reads them.
bool runPrintDialog(QWidget *parent, QPrinter &printer, int pageCount)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

// Sends the resizes Qt holds back from a hidden widget until it shows, each
// widget's before its children's, whose size its own resize sets.
void sendPendingResizes(QWidget *widget)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        // Cleared before sending, so that Qt does not deliver the same resize again when the
        // widget shows.
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
    }
    for (QObject *child : widget->children()) {
        auto *part = qobject_cast<QWidget *>(child);
        // isHidden tells whether a part was itself hidden; isVisible would be false for all parts
        // of a view out of sight, and none would be resized.
        if (part && !part->isWindow() && !part->isHidden())
            sendPendingResizes(part);
    }
}

} // namespace

// The canvas is made before the pointer and the notes, which are built on it, and connectParts
// runs once all the parts it wires up exist, the toolbar included.
PdfViewer::PdfViewer(QWidget *parent) : QWidget(parent)
{
    m_loader = new DocumentLoader(this);
    m_search = new TextSearch(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_canvas = new PdfCanvas(this);
    m_canvas->setObjectName(QStringLiteral("pages"));
    m_canvas->setSearch(m_search);
    m_pointer = new PagePointer(m_canvas);
    m_pointer->setObjectName(QStringLiteral("pointer"));
    m_links = new DocumentLinks(this);
    m_links->setObjectName(QStringLiteral("links"));
    // Asks the layout at the moment of the call, so the answer follows the document shown; a page
    // outside it gets an invalid size.
    m_links->setPageSizes([this](int page) {
        return page >= 0 && page < m_canvas->pageCount() ? m_canvas->layout().pagePointSize(page) : QSizeF();
    });
    m_linkFollower = new LinkFollower(this);
    m_pointer->setLinkFinder([this](int page, QPointF point) { return m_links->linkAt(page, point); });
    m_pointer->setLinkDescriber([this](const PdfLink &link) { return m_linkFollower->describe(link); });
    m_navigator = new PageNavigator(this);
    // Without a document there is no place to go back to, so the navigator gets none.
    m_navigator->setCurrentPlace([this]() -> std::optional<ViewPlace> {
        if (!m_document)
            return std::nullopt;
        return currentPlace();
    });
    m_outline = new OutlineModel(this);
    m_outline->setObjectName(QStringLiteral("outlineModel"));
    m_outlineView = new QTreeView(this);
    m_outlineView->setObjectName(QStringLiteral("outlineView"));
    m_outlineView->setModel(m_outline);
    m_outlineView->setHeaderHidden(true);
    // Spares the tree from measuring each row of a long outline.
    m_outlineView->setUniformRowHeights(true);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setTextElideMode(Qt::ElideRight);
    m_outlineView->setFrameShape(QFrame::NoFrame);
    m_outlineView->hide();
    m_findBar = new FindBar(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    m_findBar->hide();
    // The two notes are children of the canvas outside any layout; placeLoadingNote and showNote
    // position them over the pages by hand.
    m_loadingNote = new QLabel(tr("Loading\u2026"), m_canvas);
    m_loadingNote->setObjectName(QStringLiteral("loading"));
    m_loadingNote->setAlignment(Qt::AlignCenter);
    m_loadingNote->setMargin(10);
    m_loadingNote->setAutoFillBackground(true);
    m_loadingNote->setFrameShape(QFrame::StyledPanel);
    m_loadingNote->adjustSize();
    m_loadingNote->hide();
    m_note = new QLabel(m_canvas);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setMargin(8);
    m_note->setWordWrap(true);
    m_note->setAutoFillBackground(true);
    m_note->setFrameShape(QFrame::StyledPanel);
    m_note->hide();
    // showNote starts the timer anew, so a note that replaces another gets its full six seconds.
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(6000);
    connect(&m_noteTimer, &QTimer::timeout, m_note, &QWidget::hide);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_outlineView);
    m_splitter->addWidget(m_canvas);
    // Index 1 is the canvas: it takes the extra width when the view grows, while the outline keeps
    // its own.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 600});

    m_toolBar = new ViewerToolBar(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolBar);
    column->addWidget(m_findBar);
    column->addWidget(m_splitter, 1);
    // Focus given to the viewer goes to the canvas, so that keys act on the pages.
    setFocusProxy(m_canvas);

    // The default runner ignores the current page, its third argument; setPrintDialogRunner can
    // put another in its place.
    m_printDialogRunner = [this](QPrinter &printer, int pageCount, int) { return runPrintDialog(this, printer, pageCount); };
    m_outlineFallback.setSingleShot(true);
    m_outlineFallback.setInterval(1000);

    connectParts();
    // No signal has come yet, so the controls are brought to their empty state by hand.
    updatePageControls();
    updateZoomControls();
    m_toolBar->showHistory(false, false);
}

PdfViewer::~PdfViewer()
{
    // Taken in the destructor's body, while the canvas and the navigator, children deleted later
    // by the base class, can still be asked.
    if (m_document)
        m_navigator->places().remember(currentPlace());
}

void PdfViewer::connectParts()
{
    connect(m_loader, &DocumentLoader::finished, this, &PdfViewer::onRead);
    connect(m_canvas, &PdfCanvas::currentPageChanged, this, &PdfViewer::updatePageControls);
    connect(m_canvas, &PdfCanvas::zoomChanged, this, &PdfViewer::updateZoomControls);
    connect(m_canvas, &PdfCanvas::zoomModeChanged, this, &PdfViewer::updateZoomControls);
    connect(m_canvas, &PdfCanvas::zoomModeChanged, this, &PdfViewer::rememberModes);
    // Queued: the canvas has finished laying itself out at its new size.
    connect(m_canvas->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PdfViewer::keepRestoredPlace,
            Qt::QueuedConnection);
    connect(m_canvas->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PdfViewer::keepRestoredPlace,
            Qt::QueuedConnection);

    // The toolbar's commands.
    const ViewerToolBar *bar = m_toolBar;
    connect(bar->back, &QAction::triggered, this, &PdfViewer::goBack);
    connect(bar->forward, &QAction::triggered, this, &PdfViewer::goForward);
    // Connected to triggered, not toggled: showOutline checks this action from code, and toggled
    // would then overwrite what the user wants in m_outlineWanted.
    connect(bar->outline, &QAction::triggered, this, [this](bool checked) {
        m_outlineWanted = checked;
        showOutline(checked);
    });
    connect(bar->firstPage, &QAction::triggered, this, [this] { m_canvas->goToPage(0); });
    connect(bar->previousPage, &QAction::triggered, this, [this] { m_canvas->goToPage(m_canvas->currentPage() - 1); });
    connect(bar->nextPage, &QAction::triggered, this, [this] { m_canvas->goToPage(m_canvas->currentPage() + 1); });
    connect(bar->lastPage, &QAction::triggered, this, [this] { m_canvas->goToPage(m_canvas->pageCount() - 1); });
    connect(m_toolBar, &ViewerToolBar::pageChosen, this, [this](int page) {
        // The jump comes before the move, because the callback set in the constructor answers with
        // the place on screen at that moment.
        m_navigator->jump();
        m_canvas->goToPage(page);
        m_canvas->setFocus();
    });
    connect(bar->zoomIn, &QAction::triggered, m_canvas, &PdfCanvas::zoomIn);
    connect(bar->zoomOut, &QAction::triggered, m_canvas, &PdfCanvas::zoomOut);
    connect(bar->fitWidth, &QAction::triggered, this, [this] { m_canvas->setZoomMode(PdfCanvas::ZoomMode::FitWidth); });
    connect(bar->fitPage, &QAction::triggered, this, [this] { m_canvas->setZoomMode(PdfCanvas::ZoomMode::FitPage); });
    connect(bar->actualSize, &QAction::triggered, this, [this] { m_canvas->setZoom(1.0); });
    connect(m_toolBar, &ViewerToolBar::fitChosen, m_canvas, &PdfCanvas::setZoomMode);
    // A lambda, since a pointer to setZoom loses the default for its anchor and the signal carries
    // the zoom alone.
    connect(m_toolBar, &ViewerToolBar::zoomChosen, this, [this](qreal zoom) { m_canvas->setZoom(zoom); });
    // Shows the canvas's real zoom again, which matters when the typed text changed nothing.
    connect(m_toolBar, &ViewerToolBar::zoomEdited, this, [this] {
        updateZoomControls();
        m_canvas->setFocus();
    });
    connect(bar->rotate, &QAction::triggered, m_canvas, &PdfCanvas::rotateClockwise);
    connect(bar->rotateCounterClockwise, &QAction::triggered, m_canvas, &PdfCanvas::rotateCounterClockwise);
    connect(bar->handTool, &QAction::toggled, m_pointer, &PagePointer::setHandTool);
    connect(bar->find, &QAction::triggered, m_findBar, &FindBar::activate);
    connect(bar->findNext, &QAction::triggered, this, &PdfViewer::findNext);
    connect(bar->findPrevious, &QAction::triggered, this, &PdfViewer::findPrevious);
    connect(bar->nextChange, &QAction::triggered, this, &PdfViewer::nextChangedPage);
    // toggled also fires on setChecked, so applyModes can switch night mode through the action
    // alone. The canvas is connected first: slots run in the order of connection, and
    // rememberModes must read the new state.
    connect(bar->nightMode, &QAction::toggled, m_canvas, &PdfCanvas::setNightMode);
    connect(bar->nightMode, &QAction::toggled, this, &PdfViewer::rememberModes);
    connect(bar->print, &QAction::triggered, this, [this] { print(); });
    connect(bar->copy, &QAction::triggered, this, &PdfViewer::copySelection);
    connect(bar->selectAll, &QAction::triggered, this, [this] { m_pointer->selectPage(m_canvas->currentPage()); });

    // Selecting text.
    m_pointer->setContextActions({bar->copy, bar->selectAll});
    connect(m_pointer, &PagePointer::selectionChanged, this,
            [this] { m_toolBar->copy->setEnabled(!m_pointer->selection().isEmpty()); });
    // Where the platform has a selection clipboard, as X11 does, finished selections go there, and
    // the ordinary clipboard is left to copySelection.
    connect(m_pointer, &PagePointer::selectionFinished, this, [this] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            clipboard->setText(m_pointer->selection().text(), QClipboard::Selection);
    });

    // Finding text.
    connect(m_findBar, &FindBar::searchRequested, this, [this](const QString &text) { startSearch(text); });
    connect(m_findBar, &FindBar::nextRequested, this, &PdfViewer::findNext);
    connect(m_findBar, &FindBar::previousRequested, this, &PdfViewer::findPrevious);
    // The current hit is an index into the hits, so it goes when they do.
    connect(m_findBar, &FindBar::closed, this, [this] {
        m_search->clear();
        m_canvas->setCurrentHit(-1);
        m_canvas->setFocus();
    });
    connect(m_search, &TextSearch::hitsInserted, this, [this](int first, int count) {
        // Hits inserted at or before the current one push it along: with hit 3 current, two hits
        // inserted at 1 make it 5, while two inserted at 4 leave it at 3.
        const int current = m_canvas->currentHit();
        // A place enters the history only when no hit was current and the first one lies on
        // another page; a mere shift of the index adds nothing.
        if (current < 0 && m_search->hits().at(first).page != m_canvas->currentPage())
            m_navigator->jump();
        // The first hit found is the nearest from where the search started.
        m_canvas->setCurrentHit(current < 0 ? first : current >= first ? current + count : current);
        updateFindStatus();
    });
    connect(m_search, &TextSearch::finished, this, &PdfViewer::updateFindStatus);
    connect(m_search, &TextSearch::cleared, this, &PdfViewer::updateFindStatus);

    // The outline and the links, read by helpers once the first page shows.
    connect(&m_outlineFallback, &QTimer::timeout, this, &PdfViewer::startOutline);
    // Starting the helpers forks this process, a few milliseconds: only once
    // the page painted with its tiles has reached the screen.
    connect(
        m_canvas, &PdfCanvas::painted, this,
        [this] {
            // The flag is tested first, so once the outline has been started a paint costs no more
            // than that test.
            if (m_outlinePending && m_canvas->pageShown(m_canvas->currentPage()))
                startOutline();
        },
        Qt::QueuedConnection);
    const auto goToEntry = [this](const QModelIndex &index) {
        // An entry without a location leaves both the view and the history alone.
        if (const std::optional<OutlineModel::Location> entry = OutlineModel::location(index)) {
            m_navigator->jump();
            m_canvas->goToLocation(entry->page, entry->point);
        }
    };
    connect(m_outlineView, &QTreeView::activated, this, goToEntry);
    connect(m_outlineView, &QTreeView::clicked, this, goToEntry);
    // The button follows the entries alone, the pane also the user's wish. A pane opened by
    // install for an outline that turns out empty is closed again here, with m_outlineWanted
    // unchanged for the next document.
    connect(m_outline, &OutlineModel::outlineReady, this, [this](bool hasEntries) {
        m_toolBar->outline->setEnabled(hasEntries);
        showOutline(hasEntries && m_outlineWanted);
        // The outline of a tab left before it came.
        settleOutOfSight();
    });

    // Going places.
    connect(m_navigator, &PageNavigator::availabilityChanged, m_toolBar, &ViewerToolBar::showHistory);
    connect(m_navigator, &PageNavigator::jumped, this, &PdfViewer::travel);
    connect(m_pointer, &PagePointer::linkActivated, m_linkFollower, &LinkFollower::follow);
    connect(m_linkFollower, &LinkFollower::placeRequested, this, [this](int page, std::optional<QPointF> location) {
        m_navigator->jump();
        if (location)
            m_canvas->goToLocation(page, *location);
        else
            m_canvas->goToPage(page);
    });
    // This view opens no tabs: it passes the request on by signal and handles only links that
    // replace its own document.
    connect(m_linkFollower, &LinkFollower::documentRequested, this,
            [this](const QString &path, int page, bool inNewTab) {
                if (inNewTab)
                    emit newTabRequested(path, page);
                else
                    openLinkedDocument(path, page);
            });
    connect(m_linkFollower, &LinkFollower::note, this, &PdfViewer::showNote);
}

QString PdfViewer::selectedText() const
{
    return m_pointer->selection().text();
}

void PdfViewer::copySelection()
{
    // An empty selection leaves the clipboard as it is instead of emptying it.
    if (!m_pointer->selection().isEmpty())
        QGuiApplication::clipboard()->setText(m_pointer->selection().text());
}

// ---- loading ---------------------------------------------------------------

void PdfViewer::setLoadReports(LoadReports reports)
{
    m_reports = std::move(reports);
}

void PdfViewer::setPasswordProvider(PasswordProvider provider)
{
    m_passwordProvider = std::move(provider);
}

void PdfViewer::load(const QString &path)
{
    // Marked as coming from the window, so the outcome goes to the loaded or failed report.
    startLoad(path, true, false);
}

// Returns the pending load so that the caller can still add a place, a step or the quiet flag;
// this relies on no outcome arriving before the caller is done. The reference is good only until
// the load ends or another one starts.
PdfViewer::PendingLoad &PdfViewer::startLoad(const QString &path, bool fromWindow, bool travelling)
{
    // Every request, even one that fails at once, takes over from one still
    // being read, which then reports nothing and drops what waited for it.
    m_loader->cancel();
    m_pending = PendingLoad{};
    // The ticket stands for the whole load, the request number for one reading. A retry with a
    // password takes a new number from the loader but keeps the ticket, which is why queued calls
    // check the ticket and onRead the request.
    m_pending->ticket = ++m_lastLoad;
    m_pending->path = path;
    m_pending->fromWindow = fromWindow;
    m_pending->travelling = travelling;
    // Only a regular file: a pipe or device would never finish opening.
    if (!QFileInfo(path).isFile()) {
        // The replaced load may have left its note showing, and readPending is not reached on this
        // path.
        m_loadingNote->hide();
        const QString message = tr("The file \"%1\" could not be found.").arg(QFileInfo(path).fileName());
        // Reported as every outcome is, once the caller has returned.
        QMetaObject::invokeMethod(
            this,
            [this, ticket = m_pending->ticket, message] {
                if (m_pending && m_pending->ticket == ticket)
                    failLoad(message);
            },
            Qt::QueuedConnection);
        // m_pending stays set until the queued call runs, so a step given to whenLoaded meanwhile
        // is dropped with the failed load and does not run on the old document.
        return *m_pending;
    }
    readPending();
    return *m_pending;
}

// Runs once for each attempt, so again after each password. The paused search and the note stay so
// until takePending ends the load.
void PdfViewer::readPending()
{
    m_pending->request = m_loader->start(m_pending->path, m_pending->password);
    // The engine is busy reading; a search of the document shown would keep the window waiting.
    m_search->pause();
    placeLoadingNote();
    m_loadingNote->show();
    m_loadingNote->raise();
}

void PdfViewer::onRead(quint64 request, const DocumentLoader::Result &result)
{
    if (!m_pending || m_pending->request != request || result.cancelled)
        return; // a newer load took over
    m_loadingNote->hide();
    // Without a provider the error goes on to finishLoad, which turns it into a message.
    if (result.error == QPdfDocument::Error::IncorrectPassword && m_passwordProvider) {
        // The provider shows a dialog: not from inside the loader's report.
        QMetaObject::invokeMethod(
            this, [this, ticket = m_pending->ticket] { askPassword(ticket); }, Qt::QueuedConnection);
        // m_pending remains set and the search paused while the question is open.
        return;
    }
    finishLoad(result);
}

void PdfViewer::askPassword(quint64 ticket)
{
    // Another load may have started since this call was queued; the question then has no one to
    // answer it.
    if (!m_pending || m_pending->ticket != ticket)
        return;
    const QString name = QFileInfo(m_pending->path).fileName();
    // The provider's dialog may run an event loop in which this view is deleted or a new load
    // begins. The guard is tested before any member is touched.
    QPointer<PdfViewer> self(this);
    const std::optional<QString> answer = m_passwordProvider(name, m_pending->retry);
    if (!self || !m_pending || m_pending->ticket != ticket)
        return; // the view went, or another document was asked for meanwhile
    if (!answer) {
        failLoad(tr("\"%1\" is protected by a password and was not opened.").arg(name));
        return;
    }
    m_pending->password = *answer;
    // Tells the provider, from the second question on, that an earlier answer did not fit. Reading
    // and asking alternate until a password fits, the user gives up or another load takes over.
    m_pending->retry = true;
    readPending();
}

void PdfViewer::finishLoad(const DocumentLoader::Result &result)
{
    const QString name = QFileInfo(m_pending->path).fileName();
    // The checks come before takePending, since failLoad has to find m_pending still set.
    if (result.noPages)
        return failLoad(tr("\"%1\" has no pages that can be shown; it may be damaged.").arg(name));
    switch (result.error) {
    case QPdfDocument::Error::None:
        break;
    case QPdfDocument::Error::FileNotFound:
        return failLoad(tr("The file \"%1\" could not be read.").arg(name));
    case QPdfDocument::Error::InvalidFileFormat:
        return failLoad(tr("\"%1\" is not a PDF document, or it is damaged.").arg(name));
    // Reached only when no password provider is set; with one, onRead asks instead.
    case QPdfDocument::Error::IncorrectPassword:
        return failLoad(tr("\"%1\" is protected by a password and was not opened.").arg(name));
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return failLoad(tr("\"%1\" is encrypted in a way that is not supported.").arg(name));
    default:
        return failLoad(tr("\"%1\" could not be opened.").arg(name));
    }
    if (!result.document)
        return failLoad(tr("\"%1\" could not be opened.").arg(name));

    // Taken before the document is installed, so that steps and reports run with nothing pending:
    // a whenLoaded or travel called from them acts at once on the new document.
    PendingLoad done = takePending();
    install(result.document, result.pageSizes, result.outlineLikely, done);
    // Kept because startOutline passes it, along with the path, to the readers of outline and
    // links.
    m_password = done.password;
    // The outline helper competes with the first page for the processor: it
    // starts once that page is on screen, or after a while if the view is not painted.
    m_outline->clearOutline();
    // The old links go now, not when the new ones arrive, or they would be live on the new
    // document's pages meanwhile.
    m_links->clear();
    m_outlinePending = true;
    m_outlineFallback.start();

    QPointer<PdfViewer> self(this);
    // startLoad raises m_lastLoad each time, so a changed number means that a step began another
    // load. `done` is a local copy, so the list being walked survives that and even the deletion
    // of the view.
    const quint64 ticket = m_lastLoad;
    for (const std::function<void()> &step : done.then) {
        step();
        // A step may ask for another document: the rest were for this one.
        if (!self || m_lastLoad != ticket)
            return;
    }
    // restore sets this: the window hears nothing of a document that comes back with its tab.
    if (done.quiet)
        return;
    // The window's own request is answered with `loaded`; a document reached through a link or the
    // history is announced with `followed`.
    if (done.fromWindow && m_reports.loaded)
        m_reports.loaded(done.path);
    else if (!done.fromWindow && m_reports.followed)
        m_reports.followed(done.path, DocumentOrigin{});
}

// The error goes to whoever asked: to the window through its report, otherwise to the reader as a
// note over the pages. Steps that waited for the document are dropped with the load.
void PdfViewer::failLoad(const QString &errorMessage)
{
    const PendingLoad failed = takePending();
    if (failed.fromWindow) {
        if (m_reports.failed)
            m_reports.failed(failed.path, errorMessage);
    } else {
        showNote(errorMessage);
    }
}

// Ends the load, whether it succeeded or failed. m_pending must be set, as it is dereferenced
// unchecked; moving from it leaves the optional engaged, hence the reset.
PdfViewer::PendingLoad PdfViewer::takePending()
{
    PendingLoad pending = std::move(*m_pending);
    m_pending.reset();
    m_loadingNote->hide();
    m_search->resume();
    return pending;
}

// With nothing pending the step runs before this returns. Otherwise it waits behind the earlier
// ones and is lost if the load fails or is replaced.
void PdfViewer::whenLoaded(std::function<void()> step)
{
    if (m_pending)
        m_pending->then.append(std::move(step));
    else
        step();
}

bool PdfViewer::isLoading() const
{
    return m_pending.has_value() || m_loader->isBusy();
}

void PdfViewer::placeLoadingNote()
{
    // The viewport's geometry is in the canvas's coordinates, the same ones its child label is
    // placed in. The note is centred across, with its top a third of the way down: at 300 in a
    // viewport 900 high.
    const QRect area = m_canvas->viewport()->geometry();
    const QSize size = m_loadingNote->sizeHint();
    m_loadingNote->setGeometry(QRect(QPoint(area.center().x() - size.width() / 2, area.top() + area.height() / 3), size));
}

void PdfViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLoadingNote();
}

void PdfViewer::startOutline()
{
    // Both the painted signal and the timer lead here. Whichever comes first clears the flag, and
    // the other finds nothing to do.
    m_outlineFallback.stop();
    if (!m_outlinePending)
        return;
    m_outlinePending = false;
    m_outline->readOutline(m_path, m_password);
    m_links->read(m_path, m_password, m_canvas->pageCount());
}

void PdfViewer::install(std::shared_ptr<QPdfDocument> document, const QList<QSizeF> &pageSizes, bool outlineLikely,
                        const PendingLoad &load)
{
    const QString &path = load.path;
    const bool travelling = load.travelling;
    // Must come first: currentPlace reads the canvas, which still shows the old document here.
    if (m_document)
        m_navigator->documentLeft(currentPlace(), !travelling);
    // The pane takes its place before the page is fitted: were it to open
    // when the outline arrives, the page would shrink and be drawn again.
    m_toolBar->outline->setEnabled(false);
    // `outlineLikely` is an estimate made while loading; outlineReady settles whether the pane
    // stays.
    showOutline(outlineLikely && m_outlineWanted);
    // The search is given a bare pointer, so it is moved to the new document before m_document
    // lets go of the old one below.
    m_search->setDocument(document.get());
    m_pointer->clearSelection();
    m_canvas->setCurrentHit(-1);
    m_canvas->setDocument(document, pageSizes);
    m_document = std::move(document);
    m_path = path;
    m_linkFollower->setDocument(path);
    updatePageControls();
    updateZoomControls();
    updateFindStatus();
    // An open find bar carries its text and mode over to the new document.
    if (m_findBar->isVisible() && !m_findBar->text().trimmed().isEmpty())
        startSearch(m_findBar->text(), m_search->mode());
    // Back where the tab left it, else where the reader left this document,
    // in this run or an earlier one.
    m_restored.reset();
    // When travelling, the step added by travel applies the place from the history, so none is
    // looked up here.
    if (!travelling) {
        if (const std::optional<ViewPlace> place = load.place ? load.place : m_navigator->places().place(path)) {
            applyPlace(*place);
            m_restored = place;
            // Where the bars really ended up; keepRestoredPlace compares against it to tell
            // whether the reader has scrolled.
            m_restoredScroll = scrollPosition();
        }
    }
}

// ---- places and history ----------------------------------------------------

void PdfViewer::setDisc(const QString &folder, const QString &release)
{
    m_navigator->places().setDisc(folder, release);
    // The modes now in the store may differ from those on screen, so they are applied afresh.
    applyModes();
}

void PdfViewer::sharePlaces(std::shared_ptr<PlaceStore> places)
{
    m_navigator->sharePlaces(std::move(places));
    applyModes();
}

ViewerState PdfViewer::state() const
{
    ViewerState state;
    state.history = m_navigator->history();
    state.outlineWanted = m_outlineWanted;
    // A document still loading counts as the one shown, with the place it is to open at, so a
    // state taken in the middle of a load leads to the requested document and not the one about to
    // go.
    if (m_pending) {
        state.path = m_pending->path;
        state.place = m_pending->place;
    } else if (m_document) {
        state.path = m_path;
        state.place = currentPlace();
    }
    return state;
}

void PdfViewer::restore(const ViewerState &state)
{
    m_navigator->setHistory(state.history);
    // Set before the load starts, because install reads it to decide on the pane.
    m_outlineWanted = state.outlineWanted;
    if (state.path.isEmpty())
        return;
    PendingLoad &pending = startLoad(state.path, false, false);
    pending.quiet = true;
    // Filled in after the start, which works because the outcome comes later. install prefers this
    // place to the one stored for the path.
    pending.place = state.place;
}

void PdfViewer::applyModes()
{
    const PlaceStore &places = m_navigator->places();
    // Both read before either is applied: applying one writes both.
    const std::optional<bool> night = places.nightMode();
    const std::optional<ViewPlace::Zoom> zoom = places.zoomMode();
    if (night)
        m_toolBar->nightMode->setChecked(*night);
    // Custom names no zoom factor, and only the mode is known here, so there would be nothing to
    // set.
    if (zoom && *zoom != ViewPlace::Zoom::Custom)
        m_canvas->setZoomMode(PdfCanvas::ZoomMode(int(*zoom)));
}

void PdfViewer::setLinkResolver(LinkResolver resolver)
{
    m_linkFollower->setResolver(std::move(resolver));
}

void PdfViewer::rememberModes()
{
    // The casts between ViewPlace::Zoom and PdfCanvas::ZoomMode go by number, here and wherever
    // places are made or applied: both enums must keep their values in the same order.
    m_navigator->places().rememberModes(m_canvas->nightMode(), ViewPlace::Zoom(int(m_canvas->zoomMode())));
}

ViewPlace PdfViewer::currentPlace() const
{
    ViewPlace place;
    place.path = m_path;
    place.page = m_canvas->currentPage();
    // The page point at the viewport's top left corner. Being in unrotated page points, it keeps
    // its meaning when zoom, rotation or window size change.
    place.location = m_canvas->viewportToPage(place.page, QPoint(0, 0));
    place.zoom = m_canvas->zoom();
    place.zoomMode = ViewPlace::Zoom(int(m_canvas->zoomMode()));
    place.quarterTurns = m_canvas->quarterTurns();
    return place;
}

void PdfViewer::applyPlace(const ViewPlace &place)
{
    // A stored page can lie past the end of a file that has become shorter; then rotation and zoom
    // are left alone too.
    if (place.page < 0 || place.page >= m_canvas->pageCount())
        return;
    // Brings any stored count into 0 to 3, negative ones too: -1 % 4 is -1, plus 4 is 3. Turns go
    // clockwise only, so from 2 to 1 takes three: 3, 0, 1.
    for (int turn = m_canvas->quarterTurns(); turn != (place.quarterTurns % 4 + 4) % 4; turn = (turn + 1) % 4)
        m_canvas->rotateClockwise();
    // The zoom follows the rotation, since a fitted zoom depends on which way the page lies, and
    // the position comes last, since both of them move it.
    if (place.zoomMode == ViewPlace::Zoom::Custom)
        m_canvas->setZoom(place.zoom);
    else
        m_canvas->setZoomMode(PdfCanvas::ZoomMode(int(place.zoomMode)));
    // How far the place now lies from the top left corner; scrolling by that much brings it there.
    // With the bars at (0, 1000) and the place at (30, 400), they go to (30, 1400), or as far as
    // their ranges allow.
    const QPoint shift = m_canvas->pageToViewport(place.page, place.location);
    m_canvas->horizontalScrollBar()->setValue(m_canvas->horizontalScrollBar()->value() + shift.x());
    m_canvas->verticalScrollBar()->setValue(m_canvas->verticalScrollBar()->value() + shift.y());
}

QPoint PdfViewer::scrollPosition() const
{
    return {m_canvas->horizontalScrollBar()->value(), m_canvas->verticalScrollBar()->value()};
}

void PdfViewer::keepRestoredPlace()
{
    // Applied while the view was another size, the place may have been cut
    // short at the edge; once the reader scrolls, it is theirs.
    if (!m_restored)
        return;
    // A narrower range cuts the position short by itself: that is no move of the reader's.
    const QPoint untouched(std::min(m_restoredScroll.x(), m_canvas->horizontalScrollBar()->maximum()),
                           std::min(m_restoredScroll.y(), m_canvas->verticalScrollBar()->maximum()));
    // For example, a place restored at 5000 whose range shrinks to 4200 leaves the bar at 4200;
    // the smaller of the two is 4200 as well, so the position counts as untouched.
    if (scrollPosition() != untouched) {
        m_restored.reset();
        return;
    }
    // Starts from the stored page point, not the shortened scroll value, so a place cut short in a
    // small view is found again in full once the view has grown.
    applyPlace(*m_restored);
    m_restoredScroll = scrollPosition();
}

void PdfViewer::goBack()
{
    m_navigator->back();
}

void PdfViewer::goForward()
{
    m_navigator->forward();
}

void PdfViewer::travel(const ViewPlace &place)
{
    // While another load is pending, even a place in the document shown goes through startLoad,
    // which cancels that load; otherwise the other document would still replace this one.
    if (place.path == m_path && !m_pending) {
        applyPlace(place);
        return;
    }
    // Runs after install, which applies no place of its own when travelling.
    startLoad(place.path, false, true).then.append([this, place] { applyPlace(place); });
}

void PdfViewer::openLinkedDocument(const QString &path, int page)
{
    if (path == m_path && !m_pending) {
        // Needed here only: when the document is replaced, install tells the navigator about the
        // place being left.
        m_navigator->jump();
        m_canvas->goToPage(page);
        return;
    }
    // The step runs after install has restored any earlier place in that document, so the page of
    // the link wins.
    startLoad(path, false, false).then.append([this, page] { m_canvas->goToPage(page); });
}

void PdfViewer::mousePressEvent(QMouseEvent *event)
{
    // The mouse's own back and forward buttons, anywhere over the view.
    if (event->button() == Qt::BackButton) {
        goBack();
        event->accept();
    } else if (event->button() == Qt::ForwardButton) {
        goForward();
        event->accept();
    } else {
        QWidget::mousePressEvent(event);
    }
}

void PdfViewer::showNote(const QString &text)
{
    m_note->setText(text);
    const QRect area = m_canvas->viewport()->geometry();
    const int width = std::min(area.width() - 24, 480);
    // Fixed before adjustSize, so that the wrapped text decides the height. The width is the
    // viewport's less 24, kept within 120 and 480: 400 gives 376, 1000 gives 480 and 130 gives
    // 120.
    m_note->setFixedWidth(std::max(width, 120));
    m_note->adjustSize();
    m_note->move(area.center().x() - m_note->width() / 2, area.bottom() - m_note->height() - 16);
    m_note->show();
    m_note->raise();
    m_noteTimer.start();
}

QString PdfViewer::noteText() const
{
    // The label keeps its last text after the timer hides it, so visibility decides; a view that
    // is itself out of sight also answers with an empty string.
    return m_note->isVisible() ? m_note->text() : QString();
}

// ---- controls --------------------------------------------------------------

void PdfViewer::updatePageControls()
{
    m_toolBar->showPages(m_canvas->currentPage(), m_canvas->pageCount());
    const DocumentView::ChangedPages changed = m_document ? m_changedPages.value(m_path) : DocumentView::ChangedPages();
    // Changed pages count from 1, the canvas from 0. A path without an entry yields an empty list,
    // which clears the marks of the document before.
    m_toolBar->showChangedPages(changed.pages.contains(m_canvas->currentPage() + 1), !changed.pages.isEmpty(),
                                changed.note);
}

void PdfViewer::setChangedPages(const QString &path, const QList<int> &pages, const QString &note)
{
    // Kept by path, so they may arrive before the document does; install updates the controls
    // again once it is shown.
    DocumentView::keepChangedPages(m_changedPages, path, pages, note);
    updatePageControls();
}

void PdfViewer::nextChangedPage()
{
    const QList<int> pages = m_document ? m_changedPages.value(m_path).pages : QList<int>();
    const int count = m_canvas->pageCount();
    const int current = m_canvas->currentPage() + 1;
    int next = 0;
    // Counts on the pages being in ascending order. With 3, 8 and 12 changed, page 9 leads to 12,
    // and 12 leads round to 3, the first valid one remembered on the way. Pages outside the
    // document are passed over.
    for (const int page : pages) {
        if (page < 1 || page > count)
            continue;
        if (page > current) {
            next = page;
            break;
        }
        // After the last, round again from the first.
        if (next == 0)
            next = page;
    }
    // Nothing valid was found, or the page shown is the only changed one: no move, and no entry in
    // the history.
    if (next == 0 || next == current)
        return;
    m_navigator->jump();
    m_canvas->goToPage(next - 1);
}

void PdfViewer::updateZoomControls()
{
    m_toolBar->showZoom(m_canvas->zoomMode(), m_canvas->zoom(), m_canvas->pageCount() > 0);
}

void PdfViewer::showOutline(bool show)
{
    m_toolBar->outline->setChecked(show);
    // isHidden reflects the pane's own setting even in a tab out of sight, where isVisible would
    // be false either way and the comparison would go wrong.
    if (m_outlineView->isHidden() == !show)
        return;
    m_outlineView->setVisible(show);
    // The canvas takes its new width now, not at the next layout pass, so
    // that what is fitted next is fitted to the width it is shown at.
    m_splitter->refresh();
}

void PdfViewer::settleOutOfSight()
{
    if (isVisible() || !m_document)
        return;
    // The held-back resizes come first: the canvas has to know its real size before it asks for
    // tiles, or they would be made for the wrong zoom.
    sendPendingResizes(this);
    m_canvas->renderAhead();
}

// ---- find ------------------------------------------------------------------

void PdfViewer::startSearch(const QString &text, TextMatch::Mode mode)
{
    // Cleared before the start, since hitsInserted takes a current hit below 0 as the sign that
    // the first hit of a search has come.
    m_canvas->setCurrentHit(-1);
    m_search->start(text, m_canvas->currentPage(), mode);
    updateFindStatus();
}

void PdfViewer::showPage(int page) noexcept
{
    whenLoaded([this, page] {
        // Pages count from 1 here. The range is checked inside the step, when the page count is
        // that of the loaded document; asking for the page already shown keeps the scroll position
        // and the history as they are.
        if (page < 1 || page > m_canvas->pageCount() || page - 1 == m_canvas->currentPage())
            return;
        m_navigator->jump();
        m_canvas->goToPage(page - 1);
    });
}

int PdfViewer::currentPage() const noexcept
{
    // Counts from 1, so 0 is free to mean that no page is shown.
    return m_document && m_canvas->pageCount() > 0 ? m_canvas->currentPage() + 1 : 0;
}

void PdfViewer::addToolBarAction(QAction *action)
{
    m_toolBar->addSeparator();
    m_toolBar->addAction(action);
}

void PdfViewer::find(const QString &text) noexcept
{
    whenLoaded([this, text] { findNow(text); });
}

void PdfViewer::findNow(const QString &text)
{
    // Blank text takes the marks away and leaves the find bar as it is.
    if (text.trimmed().isEmpty()) {
        m_search->clear();
        m_canvas->setCurrentHit(-1);
        updateFindStatus();
        return;
    }
    // In the bar, so the user sees what is marked and steps on with F3.
    m_findBar->present(text);
    // Whole words, as the text index found them.
    startSearch(text, TextMatch::Mode::WholeWords);
}

void PdfViewer::findNext()
{
    // With the bar closed or nothing searched for, the command asks for a text instead of
    // stepping.
    if (!m_findBar->isVisible() || m_search->text().isEmpty()) {
        m_findBar->activate();
        return;
    }
    stepHit(1);
}

void PdfViewer::findPrevious()
{
    if (!m_findBar->isVisible() || m_search->text().isEmpty()) {
        m_findBar->activate();
        return;
    }
    stepHit(-1);
}

void PdfViewer::stepHit(int direction)
{
    const int count = int(m_search->hits().size());
    if (count == 0)
        return;
    const int current = m_canvas->currentHit();
    // Goes round at both ends: of 5 hits, 4 forward is (4 + 1 + 5) % 5 = 0 and 0 back is (0 - 1 +
    // 5) % 5 = 4. Adding the count keeps the left side from going negative. With no current hit,
    // either direction starts at the first.
    const int next = current < 0 ? 0 : (current + direction + count) % count;
    // Steps within a page add nothing to the history; the check comes before setCurrentHit, which
    // scrolls the canvas.
    if (m_search->hits().at(next).page != m_canvas->currentPage())
        m_navigator->jump();
    m_canvas->setCurrentHit(next);
    updateFindStatus();
}

void PdfViewer::updateFindStatus()
{
    // The total is what has been found so far, so the bar is also told whether the search is still
    // running.
    m_findBar->setStatus(m_canvas->currentHit(), int(m_search->hits().size()), m_search->isRunning());
}

// ---- print -----------------------------------------------------------------

void PdfViewer::setPrintDialogRunner(PrintDialogRunner runner)
{
    m_printDialogRunner = std::move(runner);
}

bool PdfViewer::print()
{
    if (!m_document || m_canvas->pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(m_path).completeBaseName());
    const int count = m_canvas->pageCount();
    // A cancelled dialog returns false just as a failed print does; the caller cannot tell them
    // apart.
    if (!m_printDialogRunner || !m_printDialogRunner(printer, count, m_canvas->currentPage()))
        return false;
    // Printing runs in this thread until the last page is drawn, and the window does not respond
    // meanwhile. Override cursors stack, so this one needs its matching restore before the return.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = PdfPrinter::print(*m_document, printer,
                                           PdfPrinter::pagesToPrint(printer, count, m_canvas->currentPage()));
    QGuiApplication::restoreOverrideCursor();
    return printed;
}

} // namespace skyrell
