#include "viewer/pdfview/PdfViewer.h"

#include "viewer/pdfview/DocumentLinks.h"
#include "viewer/pdfview/DocumentLoader.h"
#include "catalogue/DiscPaths.h"
#include "viewer/pdfview/FindBar.h"
#include "viewer/pdfview/OutlinePane.h"
#include "viewer/pdfview/PagePointer.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "viewer/pdfview/PdfPrinter.h"
#include "viewer/pdfview/TextSearch.h"
#include "viewer/pdfview/ToolIcons.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace skyrell {

namespace {

constexpr int FitWidthItem = -1;
constexpr int FitPageItem = -2;

bool runPrintDialog(QWidget *parent, QPrinter &printer, int pageCount)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PdfViewer::PdfViewer(QWidget *parent) : QWidget(parent)
{
    m_loader = new DocumentLoader(this);
    m_search = new TextSearch(this);
    m_canvas = new PdfCanvas(this);
    m_canvas->setSearch(m_search);
    m_pointer = new PagePointer(m_canvas);
    m_links = new DocumentLinks(this);
    m_links->setPageSizes([this](int page) {
        return page >= 0 && page < m_canvas->pageCount() ? m_canvas->layout().pagePointSize(page) : QSizeF();
    });
    m_pointer->setLinkFinder([this](int page, QPointF point) { return m_links->linkAt(page, point); });
    connect(m_pointer, &PagePointer::linkActivated, this, &PdfViewer::followLink);
    // A link to a document off the disc is refused on click: its tooltip offers nothing.
    m_pointer->setLinkDescriber([this](const PdfLink &link) {
        if (link.kind == PdfLink::Kind::File && resolveLinkedFile(link.target).isEmpty())
            return notOnDiscText(link.target);
        return PagePointer::linkToolTip(link);
    });
    m_urlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_outline = new OutlinePane(this);
    m_outline->hide();
    m_findBar = new FindBar(this);
    m_findBar->hide();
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
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(6000);
    connect(&m_noteTimer, &QTimer::timeout, m_note, &QWidget::hide);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_canvas);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 600});

    buildToolBar();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolBar);
    column->addWidget(m_findBar);
    column->addWidget(m_splitter, 1);
    setFocusProxy(m_canvas);

    m_printDialogRunner = [this](QPrinter &printer, int pageCount, int) { return runPrintDialog(this, printer, pageCount); };

    connect(m_canvas, &PdfCanvas::currentPageChanged, this, &PdfViewer::updatePageControls);
    connect(m_canvas, &PdfCanvas::zoomChanged, this, &PdfViewer::updateZoomControls);
    connect(m_canvas, &PdfCanvas::zoomModeChanged, this, &PdfViewer::updateZoomControls);

    connect(m_findBar, &FindBar::searchRequested, this, [this](const QString &text) { startSearch(text); });
    connect(m_findBar, &FindBar::nextRequested, this, &PdfViewer::findNext);
    connect(m_findBar, &FindBar::previousRequested, this, &PdfViewer::findPrevious);
    connect(m_findBar, &FindBar::closed, this, [this] {
        m_search->clear();
        m_canvas->setCurrentHit(-1);
        m_canvas->setFocus();
    });
    connect(m_search, &TextSearch::hitsInserted, this, [this](int first, int count) {
        const int current = m_canvas->currentHit();
        if (current < 0 && m_search->hits().at(first).page != m_canvas->currentPage())
            recordJump();
        // The first hit found is the nearest from where the search started.
        m_canvas->setCurrentHit(current < 0 ? first : current >= first ? current + count : current);
        updateFindStatus();
    });
    connect(m_search, &TextSearch::finished, this, &PdfViewer::updateFindStatus);
    connect(m_search, &TextSearch::cleared, this, &PdfViewer::updateFindStatus);

    m_outlineFallback.setSingleShot(true);
    m_outlineFallback.setInterval(1000);
    connect(&m_outlineFallback, &QTimer::timeout, this, &PdfViewer::startOutline);
    // Starting the helpers forks this process, a few milliseconds: only once
    // the page painted with its tiles has reached the screen.
    connect(
        m_canvas, &PdfCanvas::painted, this,
        [this] {
            if (m_outlinePending && m_canvas->pageShown(m_canvas->currentPage()))
                startOutline();
        },
        Qt::QueuedConnection);
    connect(m_outline, &OutlinePane::locationActivated, this, [this](int page, QPointF location) {
        recordJump();
        m_canvas->goToLocation(page, location);
    });
    connect(m_canvas, &PdfCanvas::zoomModeChanged, this, &PdfViewer::rememberModes);
    // Queued: the canvas has finished laying itself out at its new size.
    connect(m_canvas->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PdfViewer::keepRestoredPlace,
            Qt::QueuedConnection);
    connect(m_canvas->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PdfViewer::keepRestoredPlace,
            Qt::QueuedConnection);
    connect(m_outline, &OutlinePane::outlineReady, this, [this](bool hasEntries) {
        action(QStringLiteral("outline"))->setEnabled(hasEntries);
        showOutline(hasEntries && m_outlineWanted);
    });

    updatePageControls();
    updateZoomControls();
    updateHistoryControls();
}

PdfViewer::~PdfViewer()
{
    if (m_document)
        m_places.remember(currentPlace());
}

QAction *PdfViewer::addCommand(const QString &name, int icon, const QString &text, const QList<QKeySequence> &keys)
{
    auto *command = new QAction(ToolIcons::icon(ToolIcons::Kind(icon)), text, this);
    command->setObjectName(name);
    command->setShortcuts(keys);
    // Only while the view has the focus, so the main window keeps its own keys.
    command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QString tip = text;
    if (!keys.isEmpty())
        tip += QStringLiteral(" (%1)").arg(keys.first().toString(QKeySequence::NativeText));
    command->setToolTip(tip);
    addAction(command);
    return command;
}

QAction *PdfViewer::action(const QString &name) const
{
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void PdfViewer::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(20, 20));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    QAction *back = addCommand(QStringLiteral("back"), ToolIcons::Back, tr("Back"),
                               {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    QAction *forward = addCommand(QStringLiteral("forward"), ToolIcons::Forward, tr("Forward"),
                                  {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    connect(back, &QAction::triggered, this, &PdfViewer::goBack);
    connect(forward, &QAction::triggered, this, &PdfViewer::goForward);
    m_toolBar->addAction(back);
    m_toolBar->addAction(forward);
    m_toolBar->addSeparator();

    QAction *outline = addCommand(QStringLiteral("outline"), ToolIcons::Outline, tr("Show bookmarks"), {});
    outline->setCheckable(true);
    outline->setEnabled(false);
    connect(outline, &QAction::triggered, this, [this](bool checked) {
        m_outlineWanted = checked;
        showOutline(checked);
    });
    m_toolBar->addAction(outline);
    m_toolBar->addSeparator();

    m_toolBar->addAction(addCommand(QStringLiteral("firstPage"), ToolIcons::FirstPage, tr("First page"), {}));
    m_toolBar->addAction(addCommand(QStringLiteral("previousPage"), ToolIcons::PreviousPage, tr("Previous page"),
                                    {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setToolTip(tr("Current page"));
    m_pageBox->setMinimumWidth(m_pageBox->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_toolBar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(this);
    m_pageCountLabel->setObjectName(QStringLiteral("pageCount"));
    m_pageCountLabel->setContentsMargins(4, 0, 4, 0);
    m_toolBar->addWidget(m_pageCountLabel);
    m_toolBar->addAction(addCommand(QStringLiteral("nextPage"), ToolIcons::NextPage, tr("Next page"),
                                    {QKeySequence(Qt::CTRL | Qt::Key_PageDown)}));
    m_toolBar->addAction(addCommand(QStringLiteral("lastPage"), ToolIcons::LastPage, tr("Last page"), {}));
    m_toolBar->addSeparator();

    m_toolBar->addAction(addCommand(QStringLiteral("zoomOut"), ToolIcons::ZoomOut, tr("Zoom out"),
                                    {QKeySequence::ZoomOut}));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setToolTip(tr("Zoom"));
    m_zoomBox->addItem(tr("Fit width"), FitWidthItem);
    m_zoomBox->addItem(tr("Fit page"), FitPageItem);
    for (int percent : {50, 75, 100, 125, 150, 200, 300, 400, 800, 1600})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoomBox->setMinimumContentsLength(6);
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addAction(addCommand(QStringLiteral("zoomIn"), ToolIcons::ZoomIn, tr("Zoom in"),
                                    {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
    QAction *fitWidth = addCommand(QStringLiteral("fitWidth"), ToolIcons::FitWidth, tr("Fit width"), {});
    QAction *fitPage = addCommand(QStringLiteral("fitPage"), ToolIcons::FitPage, tr("Fit page"), {});
    fitWidth->setCheckable(true);
    fitPage->setCheckable(true);
    m_toolBar->addAction(fitWidth);
    m_toolBar->addAction(fitPage);
    QAction *actualSize = addCommand(QStringLiteral("actualSize"), ToolIcons::FitPage, tr("Actual size"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_0)});
    m_toolBar->addAction(addCommand(QStringLiteral("rotateCounterClockwise"), ToolIcons::RotateCounterClockwise,
                                    tr("Rotate anticlockwise"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}));
    m_toolBar->addAction(addCommand(QStringLiteral("rotate"), ToolIcons::RotateClockwise, tr("Rotate clockwise"),
                                    {QKeySequence(Qt::CTRL | Qt::Key_R)}));
    QAction *handTool = addCommand(QStringLiteral("handTool"), ToolIcons::HandTool, tr("Hand tool: drag to move the page"), {});
    handTool->setCheckable(true);
    m_toolBar->addAction(handTool);
    m_toolBar->addSeparator();

    m_toolBar->addAction(addCommand(QStringLiteral("find"), ToolIcons::Find, tr("Find"), {QKeySequence::Find}));
    QAction *findNext = addCommand(QStringLiteral("findNext"), ToolIcons::FindNext, tr("Find next"), {QKeySequence(Qt::Key_F3)});
    QAction *findPrevious = addCommand(QStringLiteral("findPrevious"), ToolIcons::FindPrevious, tr("Find previous"),
                                       {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    QAction *night = addCommand(QStringLiteral("nightMode"), ToolIcons::NightMode, tr("Night mode"), {});
    night->setCheckable(true);
    m_toolBar->addAction(night);
    m_toolBar->addAction(addCommand(QStringLiteral("print"), ToolIcons::Print, tr("Print"), {QKeySequence::Print}));

    connect(action(QStringLiteral("firstPage")), &QAction::triggered, this, [this] { m_canvas->goToPage(0); });
    connect(action(QStringLiteral("previousPage")), &QAction::triggered, this,
            [this] { m_canvas->goToPage(m_canvas->currentPage() - 1); });
    connect(action(QStringLiteral("nextPage")), &QAction::triggered, this,
            [this] { m_canvas->goToPage(m_canvas->currentPage() + 1); });
    connect(action(QStringLiteral("lastPage")), &QAction::triggered, this,
            [this] { m_canvas->goToPage(m_canvas->pageCount() - 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        recordJump();
        m_canvas->goToPage(page - 1);
        m_canvas->setFocus();
    });
    connect(action(QStringLiteral("zoomIn")), &QAction::triggered, m_canvas, &PdfCanvas::zoomIn);
    connect(action(QStringLiteral("zoomOut")), &QAction::triggered, m_canvas, &PdfCanvas::zoomOut);
    connect(fitWidth, &QAction::triggered, this, [this] { m_canvas->setZoomMode(PdfCanvas::ZoomMode::FitWidth); });
    connect(fitPage, &QAction::triggered, this, [this] { m_canvas->setZoomMode(PdfCanvas::ZoomMode::FitPage); });
    connect(actualSize, &QAction::triggered, this, [this] { m_canvas->setZoom(1.0); });
    connect(action(QStringLiteral("rotate")), &QAction::triggered, m_canvas, &PdfCanvas::rotateClockwise);
    connect(action(QStringLiteral("rotateCounterClockwise")), &QAction::triggered, m_canvas,
            &PdfCanvas::rotateCounterClockwise);
    connect(handTool, &QAction::toggled, m_pointer, &PagePointer::setHandTool);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const int item = m_zoomBox->itemData(index).toInt();
        if (item == FitWidthItem)
            m_canvas->setZoomMode(PdfCanvas::ZoomMode::FitWidth);
        else if (item == FitPageItem)
            m_canvas->setZoomMode(PdfCanvas::ZoomMode::FitPage);
        else
            m_canvas->setZoom(item / 100.0);
        updateZoomControls();
        m_canvas->setFocus();
    });
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { applyZoomText(m_zoomBox->currentText()); });

    connect(action(QStringLiteral("find")), &QAction::triggered, m_findBar, &FindBar::activate);
    connect(findNext, &QAction::triggered, this, &PdfViewer::findNext);
    connect(findPrevious, &QAction::triggered, this, &PdfViewer::findPrevious);
    connect(night, &QAction::toggled, m_canvas, &PdfCanvas::setNightMode);
    connect(night, &QAction::toggled, this, &PdfViewer::rememberModes);
    connect(action(QStringLiteral("print")), &QAction::triggered, this, [this] { print(); });

    // Not on the toolbar: the keys and the pages' context menu.
    QAction *copy = addCommand(QStringLiteral("copy"), ToolIcons::Find, tr("Copy"), {QKeySequence::Copy});
    copy->setIcon({});
    copy->setEnabled(false);
    QAction *selectAll = addCommand(QStringLiteral("selectAll"), ToolIcons::Find, tr("Select all text of the page"),
                                    {QKeySequence::SelectAll});
    selectAll->setIcon({});
    connect(copy, &QAction::triggered, this, &PdfViewer::copySelection);
    connect(selectAll, &QAction::triggered, this, [this] { m_pointer->selectPage(m_canvas->currentPage()); });
    m_pointer->setContextActions({copy, selectAll});
    connect(m_pointer, &PagePointer::selectionChanged, this,
            [this, copy] { copy->setEnabled(!m_pointer->selection().isEmpty()); });
    connect(m_pointer, &PagePointer::selectionFinished, this, [this] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            clipboard->setText(m_pointer->selection().text(), QClipboard::Selection);
    });
}

QString PdfViewer::selectedText() const
{
    return m_pointer->selection().text();
}

void PdfViewer::copySelection()
{
    if (!m_pointer->selection().isEmpty())
        QGuiApplication::clipboard()->setText(m_pointer->selection().text());
}

// ---- loading ---------------------------------------------------------------

bool PdfViewer::load(const QString &path, QString *errorMessage)
{
    const QString name = QFileInfo(path).fileName();
    const auto fail = [errorMessage](const QString &message) {
        if (errorMessage)
            *errorMessage = message;
        return false;
    };
    // Every request, even one that fails at once, takes over from one still being read.
    const quint64 ticket = ++m_lastLoad;
    m_loader->cancel();
    m_loadingNote->hide();
    emit loadStarted(ticket);

    // Only a regular file: a pipe or device would never finish opening.
    if (!QFileInfo(path).isFile())
        return fail(tr("The file \"%1\" could not be found.").arg(name));

    QString password;
    bool retry = false;
    std::optional<DocumentLoader::Result> result;
    for (;;) {
        QPointer<PdfViewer> self(this);
        result = readDocument(ticket, path, password);
        if (!self)
            return false; // the view went while the file was read
        if (!result) {
            // A newer request took over; it reports for itself.
            if (errorMessage)
                errorMessage->clear();
            return true;
        }
        if (result->error != QPdfDocument::Error::IncorrectPassword || !m_passwordProvider)
            break;
        const std::optional<QString> answer = m_passwordProvider(name, retry);
        if (!self)
            return false;
        if (!answer)
            break;
        password = *answer;
        retry = true;
    }

    if (result->noPages)
        return fail(tr("\"%1\" has no pages that can be shown; it may be damaged.").arg(name));
    switch (result->error) {
    case QPdfDocument::Error::None:
        break;
    case QPdfDocument::Error::FileNotFound:
        return fail(tr("The file \"%1\" could not be read.").arg(name));
    case QPdfDocument::Error::InvalidFileFormat:
        return fail(tr("\"%1\" is not a PDF document, or it is damaged.").arg(name));
    case QPdfDocument::Error::IncorrectPassword:
        return fail(tr("\"%1\" is protected by a password and was not opened.").arg(name));
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return fail(tr("\"%1\" is encrypted in a way that is not supported.").arg(name));
    default:
        return fail(tr("\"%1\" could not be opened.").arg(name));
    }
    if (!result->document)
        return fail(tr("\"%1\" could not be opened.").arg(name));

    install(std::move(result->document), result->pageSizes, path);
    m_password = password;
    // The outline helper competes with the first page for the processor: it
    // starts once that page is on screen, or after a while if the view is not painted.
    m_outline->clearOutline();
    m_links->clear();
    m_outlinePending = true;
    m_outlineFallback.start();
    return true;
}

std::optional<DocumentLoader::Result> PdfViewer::readDocument(quint64 ticket, const QString &path,
                                                              const QString &password)
{
    const quint64 request = m_loader->start(path, password);
    placeLoadingNote();
    m_loadingNote->show();
    m_loadingNote->raise();

    // The window goes on working while the file is read; a newer load (made
    // from an event handled here) ends this wait without a result.
    std::optional<DocumentLoader::Result> outcome;
    bool overtaken = false;
    QEventLoop wait;
    const QMetaObject::Connection done = connect(
        m_loader, &DocumentLoader::finished, &wait, [&](quint64 finished, const DocumentLoader::Result &result) {
            if (finished == request) {
                outcome = result;
                wait.quit();
            }
        });
    const QMetaObject::Connection newer = connect(this, &PdfViewer::loadStarted, &wait, [&](quint64 started) {
        if (started != ticket) {
            overtaken = true;
            wait.quit();
        }
    });
    const QMetaObject::Connection gone = connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
    QPointer<PdfViewer> self(this);
    m_search->pause();
    wait.exec(QEventLoop::AllEvents);
    if (!self)
        return std::nullopt;
    disconnect(done);
    disconnect(newer);
    disconnect(gone);
    // Calls return newest first, so whatever overtook this one is over by now.
    m_search->resume();
    m_loadingNote->hide();
    if (overtaken)
        return std::nullopt;
    if (!outcome) {
        // The wait was ended from outside: the application is closing.
        m_loader->cancel();
        return std::nullopt;
    }
    if (outcome->cancelled)
        return std::nullopt;
    return outcome;
}

void PdfViewer::placeLoadingNote()
{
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
    m_outlineFallback.stop();
    if (!m_outlinePending)
        return;
    m_outlinePending = false;
    m_outline->readOutline(m_path, m_password);
    m_links->read(m_path, m_password, m_canvas->pageCount());
}

void PdfViewer::setPasswordProvider(PasswordProvider provider)
{
    m_passwordProvider = std::move(provider);
}

void PdfViewer::install(std::shared_ptr<QPdfDocument> document, const QList<QSizeF> &pageSizes, const QString &path)
{
    const bool travelling = m_travelLoad == m_lastLoad;
    if (m_document) {
        const ViewPlace left = currentPlace();
        m_places.remember(left);
        if (!travelling)
            m_history.push(left);
    }
    m_search->setDocument(document.get());
    m_pointer->clearSelection();
    m_canvas->setCurrentHit(-1);
    m_canvas->setDocument(document, pageSizes);
    m_document = std::move(document);
    m_path = path;
    action(QStringLiteral("outline"))->setEnabled(false);
    showOutline(false);
    updatePageControls();
    updateZoomControls();
    updateFindStatus();
    if (m_findBar->isVisible() && !m_findBar->text().trimmed().isEmpty())
        startSearch(m_findBar->text(), m_search->mode());
    // Back where the reader left this document, in this run or an earlier one.
    m_restored.reset();
    if (!travelling) {
        if (const std::optional<ViewPlace> place = m_places.place(path)) {
            applyPlace(*place);
            m_restored = place;
            m_restoredScroll = scrollPosition();
        }
    }
    updateHistoryControls();
}

// ---- places and history ----------------------------------------------------

void PdfViewer::setDisc(const QString &folder, const QString &release)
{
    m_places.setDisc(folder, release);
    // Both read before either is applied: applying one writes both.
    const std::optional<bool> night = m_places.nightMode();
    const std::optional<ViewPlace::Zoom> zoom = m_places.zoomMode();
    if (night)
        action(QStringLiteral("nightMode"))->setChecked(*night);
    if (zoom && *zoom != ViewPlace::Zoom::Custom)
        m_canvas->setZoomMode(PdfCanvas::ZoomMode(int(*zoom)));
}

void PdfViewer::rememberModes()
{
    m_places.rememberModes(m_canvas->nightMode(), ViewPlace::Zoom(int(m_canvas->zoomMode())));
}

ViewPlace PdfViewer::currentPlace() const
{
    ViewPlace place;
    place.path = m_path;
    place.page = m_canvas->currentPage();
    place.location = m_canvas->viewportToPage(place.page, QPoint(0, 0));
    place.zoom = m_canvas->zoom();
    place.zoomMode = ViewPlace::Zoom(int(m_canvas->zoomMode()));
    place.quarterTurns = m_canvas->quarterTurns();
    return place;
}

void PdfViewer::applyPlace(const ViewPlace &place)
{
    if (place.page < 0 || place.page >= m_canvas->pageCount())
        return;
    for (int turn = m_canvas->quarterTurns(); turn != (place.quarterTurns % 4 + 4) % 4; turn = (turn + 1) % 4)
        m_canvas->rotateClockwise();
    if (place.zoomMode == ViewPlace::Zoom::Custom)
        m_canvas->setZoom(place.zoom);
    else
        m_canvas->setZoomMode(PdfCanvas::ZoomMode(int(place.zoomMode)));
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
    if (scrollPosition() != untouched) {
        m_restored.reset();
        return;
    }
    applyPlace(*m_restored);
    m_restoredScroll = scrollPosition();
}

void PdfViewer::recordJump()
{
    if (!m_document)
        return;
    m_history.push(currentPlace());
    updateHistoryControls();
}

void PdfViewer::goBack()
{
    if (!m_document)
        return;
    if (const std::optional<ViewPlace> place = m_history.back(currentPlace()))
        travel(*place);
    updateHistoryControls();
}

void PdfViewer::goForward()
{
    if (!m_document)
        return;
    if (const std::optional<ViewPlace> place = m_history.forward(currentPlace()))
        travel(*place);
    updateHistoryControls();
}

void PdfViewer::travel(const ViewPlace &place)
{
    if (place.path != m_path) {
        QPointer<PdfViewer> self(this);
        m_travelLoad = m_lastLoad + 1;
        QString error;
        const bool loaded = load(place.path, &error);
        if (!self)
            return;
        if (!loaded) {
            showNote(error);
            return;
        }
        if (m_path != place.path)
            return; // another document was asked for meanwhile
    }
    applyPlace(place);
}

void PdfViewer::updateHistoryControls()
{
    action(QStringLiteral("back"))->setEnabled(m_history.canGoBack());
    action(QStringLiteral("forward"))->setEnabled(m_history.canGoForward());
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
    m_note->setFixedWidth(std::max(width, 120));
    m_note->adjustSize();
    m_note->move(area.center().x() - m_note->width() / 2, area.bottom() - m_note->height() - 16);
    m_note->show();
    m_note->raise();
    m_noteTimer.start();
}

// ---- links -------------------------------------------------------------------

void PdfViewer::setUrlOpener(UrlOpener opener)
{
    m_urlOpener = std::move(opener);
}

QString PdfViewer::notOnDiscText(const QString &target)
{
    return tr("The linked document %1 is not on this disc.").arg(target);
}

QString PdfViewer::resolveLinkedFile(const QString &target) const
{
    QString name = target.trimmed();
    if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        name = QUrl(name).toLocalFile();
    // Documents made on Windows name each other with backslashes.
    name = DiscPaths::fromCatalogueName(name);
    if (name.isEmpty())
        return {};
    const QString base = QFileInfo(m_path).absolutePath();
    const QString path = QDir::isAbsolutePath(name) ? name : QDir(base).filePath(name);
    // Without a disc, the document's own folder is as far as a link may reach.
    const QString boundary = m_places.discFolder().isEmpty() ? base : m_places.discFolder();
    return DiscPaths::resolveFileInside(path, boundary);
}

void PdfViewer::followLink(const PdfLink &link)
{
    switch (link.kind) {
    case PdfLink::Kind::Page:
        recordJump();
        if (link.targetLocation)
            m_canvas->goToLocation(link.targetPage, *link.targetLocation);
        else
            m_canvas->goToPage(link.targetPage);
        return;
    case PdfLink::Kind::Web:
        if (m_urlOpener && !m_urlOpener(QUrl(link.target.trimmed())))
            showNote(tr("The address %1 could not be opened.").arg(link.target));
        return;
    case PdfLink::Kind::File: {
        const QString path = resolveLinkedFile(link.target);
        if (path.isEmpty()) {
            showNote(notOnDiscText(link.target));
            return;
        }
        QPointer<PdfViewer> self(this);
        QString error;
        if (path != m_path) {
            const bool loaded = load(path, &error);
            if (!self)
                return;
            if (!loaded) {
                showNote(error);
                return;
            }
            if (m_path != path)
                return; // another document was asked for meanwhile
        } else {
            recordJump();
        }
        m_canvas->goToPage(std::max(link.targetPage, 0));
        return;
    }
    case PdfLink::Kind::Refused:
        break;
    }
    showNote(tr("This link is not followed: %1").arg(link.target));
}

QString PdfViewer::noteText() const
{
    return m_note->isVisible() ? m_note->text() : QString();
}

// ---- controls --------------------------------------------------------------

void PdfViewer::updatePageControls()
{
    const int count = m_canvas->pageCount();
    const int page = m_canvas->currentPage();
    {
        const QSignalBlocker blocker(m_pageBox);
        m_pageBox->setRange(count ? 1 : 0, count);
        m_pageBox->setValue(count ? page + 1 : 0);
    }
    m_pageBox->setEnabled(count > 0);
    m_pageCountLabel->setText(tr("of %1").arg(count));
    action(QStringLiteral("firstPage"))->setEnabled(count > 0 && page > 0);
    action(QStringLiteral("previousPage"))->setEnabled(count > 0 && page > 0);
    action(QStringLiteral("nextPage"))->setEnabled(page < count - 1);
    action(QStringLiteral("lastPage"))->setEnabled(page < count - 1);
    for (const char *name : {"zoomIn", "zoomOut", "fitWidth", "fitPage", "actualSize", "rotate", "rotateCounterClockwise",
                             "handTool", "selectAll", "find", "findNext", "findPrevious", "print"})
        action(QLatin1String(name))->setEnabled(count > 0);
    m_zoomBox->setEnabled(count > 0);
}

void PdfViewer::updateZoomControls()
{
    const PdfCanvas::ZoomMode mode = m_canvas->zoomMode();
    action(QStringLiteral("fitWidth"))->setChecked(mode == PdfCanvas::ZoomMode::FitWidth);
    action(QStringLiteral("fitPage"))->setChecked(mode == PdfCanvas::ZoomMode::FitPage);
    action(QStringLiteral("zoomIn"))->setEnabled(m_canvas->pageCount() && m_canvas->zoom() < PdfCanvas::MaxZoom);
    action(QStringLiteral("zoomOut"))->setEnabled(m_canvas->pageCount() && m_canvas->zoom() > PdfCanvas::MinZoom);
    m_zoomBox->setEditText(QStringLiteral("%1%").arg(std::lround(m_canvas->zoom() * 100)));
}

void PdfViewer::applyZoomText(const QString &text)
{
    QString digits = text;
    digits.remove(u'%');
    bool ok = false;
    const double percent = digits.trimmed().toDouble(&ok);
    if (ok && percent > 0)
        m_canvas->setZoom(percent / 100.0);
    updateZoomControls();
    m_canvas->setFocus();
}

void PdfViewer::showOutline(bool show)
{
    action(QStringLiteral("outline"))->setChecked(show);
    m_outline->setVisible(show);
}

// ---- find ------------------------------------------------------------------

void PdfViewer::startSearch(const QString &text, TextMatch::Mode mode)
{
    m_canvas->setCurrentHit(-1);
    m_search->start(text, m_canvas->currentPage(), mode);
    updateFindStatus();
}

void PdfViewer::showPage(int page) noexcept
{
    if (page < 1 || page > m_canvas->pageCount() || page - 1 == m_canvas->currentPage())
        return;
    recordJump();
    m_canvas->goToPage(page - 1);
}

void PdfViewer::find(const QString &text) noexcept
{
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
    const int next = current < 0 ? 0 : (current + direction + count) % count;
    if (m_search->hits().at(next).page != m_canvas->currentPage())
        recordJump();
    m_canvas->setCurrentHit(next);
    updateFindStatus();
}

void PdfViewer::updateFindStatus()
{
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
    if (!m_printDialogRunner || !m_printDialogRunner(printer, count, m_canvas->currentPage()))
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = PdfPrinter::print(*m_document, printer,
                                           PdfPrinter::pagesToPrint(printer, count, m_canvas->currentPage()));
    QGuiApplication::restoreOverrideCursor();
    return printed;
}

} // namespace skyrell
