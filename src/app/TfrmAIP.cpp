/*
 * Runs the main window: set selectors, browse and search panes, document view and start pictures,
 * all for the disc folder held in ProgramFolder. The window is built in two steps: the constructor
 * makes what the first paint shows and reads the disc, and completeWindow() adds the hidden panes,
 * the navigators for pins and changes, and the signal connections. Choosing a selector closes the
 * open set and opens another through OpenSet, whose catalogueRead signal comes back here to be
 * adopted. Documents picked in the panes go on to DocumentShower or PinNavigator. Switching discs
 * resets this state before the new folder is read, and the toolbar layout is loaded at start and
 * stored once closing is agreed.
 */
#include "app/TfrmAIP.h"

#include "app/CycleNotice.h"
#include "app/ChangesNavigator.h"
#include "app/DialogService.h"
#include "app/DiscChoice.h"
#include "app/DocumentShower.h"
#include "app/ErrorReport.h"
#include "app/PinNavigator.h"
#include "app/WindowPictures.h"
#include "catalogue/AutorunInfo.h"
#include "catalogue/CatalogueSession.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/DocumentSets.h"
#include "catalogue/release/ReleaseHistory.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/CustomizeDialog.h"
#include "commands/LayoutFile.h"
#include "commands/SelectorToolBar.h"
#include "controls/CaptionShape.h"
#include "controls/Panel.h"
#include "controls/Splitter.h"
#include "navigation/AllSetsTextPane.h"
#include "navigation/BrowsePane.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/FullTextPane.h"
#include "navigation/OpenSet.h"
#include "navigation/ReleaseChangeWatch.h"
#include "navigation/SearchPane.h"
#include "resources/Colors.h"
#include "viewer/DocumentView.h"
#include "viewer/StartPictureFit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

namespace skyrell {

namespace {

const QString LeaveMessage = QStringLiteral("You are leaving VIV Ezerozu. Are you sure?");
// %1 takes the disc folder; readDisc() fills it in.
const QString UnreadableDiscNameMessage = QStringLiteral(
    "The name of the disc folder cannot be read, so no document on it can be found: %1\n"
    "Please copy the disc to a folder with another name.");

} // namespace

// environment.dialogs is dereferenced at once, so it must not be null. The window keeps no
// reference to viewFactory itself: Startup passes one that is local to createMainWindow().
TfrmAIP::TfrmAIP(DocumentViewFactory &viewFactory, Environment environment, QWidget *parent)
    : QMainWindow(parent),
      m_dialogs(*environment.dialogs),
      m_openUrl(std::move(environment.openUrl)),
      m_configFolder(environment.configFolder),
      m_cacheFolder(environment.cacheFolder),
      m_dataFolder(environment.dataFolder),
      ProgramFolder(environment.programFolder)
{
    // The design size is written down in two places; a change to just one of them stops the build
    // here.
    static_assert(DesignClientWidth == TfrmAIPDesign::ClientWidth && DesignClientHeight == TfrmAIPDesign::ClientHeight);
    const std::unique_ptr<WindowPictures> pictures = TfrmAIPDesign::startPictures();
    setObjectName(QStringLiteral("frmAIP"));
    setWindowTitle(QString::fromLatin1(ProductTitle));

    // Inside this class the member ActionManager hides the type of the same name, so the type has
    // to be written skyrell::ActionManager throughout.
    ActionManager = new skyrell::ActionManager(this);
    // Each build of the window is a new session of the drop-downs' usage data.
    ActionManager->layout()->startSession();
    // Qt honours an action's shortcut only through a widget that holds the action. Adding them to
    // the window keeps shortcuts working whichever bars or menus are on show.
    addActions(ActionManager->findChildren<QAction *>());
    m_openSet = new OpenSet(environment.reader, ProgramFolder, this);

    ui.setupUi(this, *pictures, ActionManager, viewFactory);
    ui.AcroPDF1->setPasswordProvider(
        [this](const QString &fileName, bool retry) { return m_dialogs.password(fileName, retry); });
    // ProgramFolder is read through this at each call, so links follow the new disc after
    // switchDisc() without setting the resolver again.
    ui.AcroPDF1->setLinkResolver([this](const QString &fromDocument, const QString &target) {
        return DocumentPaths::resolveLinkedDocument(ProgramFolder, fromDocument, target);
    });
    // With no data folder the change watch is given no place for its release history.
    if (!m_dataFolder.isEmpty())
        m_openSet->changeWatch()->setHistoryFolder(release::ReleaseHistory::folderIn(m_dataFolder));
    m_shower = new DocumentShower(m_openSet, ui.AcroPDF1, ui.pStartImageRight, m_dialogs, this);
    m_cycleNotice = new CycleNotice(ui.pRight, ui.pStartImageRight, std::move(environment.today), this);
    // What the first paint shows already follows the window's size.
    connect(ui.pStartImageRight, &Panel::resized, this, guarded(&TfrmAIP::pStartImageRightResize));
    // The splitter asks these two hooks for its size limit and its drawing, in place of signals.
    ui.Splitter->canResize = [this](int size) { return SplitterCanResize(size); };
    ui.Splitter->paintOver = [this](QPainter &canvas) { SplitterPaint(canvas); };
    // Runs before the hidden panes and the navigators exist, so nothing reached from FormCreate()
    // may use m_pinning or m_changes.
    FormCreate();
    if (!environment.completeAfterFirstPaint)
        completeWindow();
}

// Second half of construction. The constructor calls it directly unless completeAfterFirstPaint is
// set; then the caller must do so, as Startup does once the window has been painted.
void TfrmAIP::completeWindow()
{
    // m_pinning is set further down, so it doubles as the sign that this has run. A second pass
    // would connect every handler twice, and each click would then act twice.
    if (m_pinning)
        return;
    // Shown only in a drop-down, as it opens.
    ActionManager->setImageList({QIcon(QStringLiteral(":/images/globe.png"))});
    // Comes first because OpenSet and both navigators are handed these panes below.
    ui.setupHiddenPanes(this, m_openSet, [this](const QString &text) { m_dialogs.plain(text); });
    ui.pSearch->textResults()->setCacheFolder(m_cacheFolder);
    ui.pSearch->allSetsTextResults()->setCacheFolder(m_cacheFolder);
    m_openSet->follow(ui.browsePane, ui.pSearch->textResults());
    // The two callbacks let a pin choose a set just as a click on its selector does, and bring the
    // Browse pane forward.
    m_pinning = new PinNavigator(ActionManager, m_openSet, m_shower, ui.AcroPDF1, ui.browsePane, m_dialogs,
                                 m_dataFolder,
                                 {[this](QAction *selector) { ActionDocSelectorExecute(selector); },
                                  [this] { btnBrowsePaneClick(); }},
                                 this);
    m_changes = new ChangesNavigator(ActionManager, m_openSet, ui.browsePane, ui.pSearch, m_shower, ui.AcroPDF1,
                                     [this] {
                                         // btnSearchPaneClick() swaps the panes but leaves the
                                         // action's check mark alone, so the mark is set
                                         // separately.
                                         btnSearchPaneClick();
                                         ActionManager->actSearchPane->setChecked(true);
                                     },
                                     this);
    connect(m_openSet->changeWatch(), &ReleaseChangeWatch::changesFound, m_changes, &ChangesNavigator::setChanges);
    connectHandlers();
}

TfrmAIP::~TfrmAIP() = default;

// Most handlers run inside ErrorReport::guard, so that an exception is dealt with there and does
// not travel out through Qt's signal delivery. Wrap new handlers that can throw in the same way.
void TfrmAIP::connectHandlers()
{
    using ErrorReport::guard;
    for (QAction *action : ActionManager->selectorActions())
        connect(action, &QAction::triggered, this, [this, action] { guard([&] { ActionDocSelectorExecute(action); }); });
    for (QAction *action : ActionManager->documentActions())
        connect(action, &QAction::triggered, this, [this, action] { guard([&] { actShowExtraDocExecute(action); }); });
    // Goes through close(), so leaving by this action meets the question in closeEvent() like any
    // other closing.
    connect(ActionManager->actExit, &QAction::triggered, this, &QWidget::close);
    const QString website = QStringLiteral(SKYRELL_WEBSITE);
    // The handler below calls m_openUrl without testing it, and calling an empty std::function
    // throws. Disabling the action when there is no address or no opener keeps that call from
    // being reached.
    ActionManager->actBrowseWebsite->setEnabled(!website.isEmpty() && m_openUrl);
    connect(ActionManager->actBrowseWebsite, &QAction::triggered, this, [this, website] { m_openUrl(website); });
    connect(ActionManager->actToolCustomize, &QAction::triggered, this, [this] { customizeDialog()->open(); });
    connect(ActionManager->actResetTool, &QAction::triggered, this, guarded(&TfrmAIP::actResetToolExecute));
    connect(ActionManager->actOpenDisc, &QAction::triggered, this, guarded(&TfrmAIP::actOpenDiscExecute));
    connect(ActionManager->actFullScreen, &QAction::triggered, this, guarded(&TfrmAIP::actFullScreenExecute));
    connect(ActionManager->actBrowsePane, &QAction::triggered, this, guarded(&TfrmAIP::actBrowsePaneExecute));
    connect(ActionManager->actSearchPane, &QAction::triggered, this, guarded(&TfrmAIP::actSearchPaneExecute));
    connect(ui.btnBrowsePane, &TCaptionShape::clicked, this, guarded(&TfrmAIP::btnBrowsePaneClick));
    connect(ui.btnSearchPane, &TCaptionShape::clicked, this, guarded(&TfrmAIP::btnSearchPaneClick));

    connect(ActionManager->actPinDocument, &QAction::triggered, this, guarded(&TfrmAIP::actPinDocumentExecute));
    connect(ActionManager->actRemovePin, &QAction::triggered, this, guarded(&TfrmAIP::actRemovePinExecute));
    const auto tabCommand = [this](QAction *action, DocumentView::TabCommand command) {
        connect(action, &QAction::triggered, this, [this, command] { guard([&] { ui.AcroPDF1->tabCommand(command); }); });
    };
    tabCommand(ActionManager->actNextTab, DocumentView::TabCommand::Next);
    tabCommand(ActionManager->actPreviousTab, DocumentView::TabCommand::Previous);
    tabCommand(ActionManager->actCloseTab, DocumentView::TabCommand::Close);
    tabCommand(ActionManager->actReopenClosedTab, DocumentView::TabCommand::ReopenClosed);

    connect(m_openSet, &OpenSet::catalogueRead, this, &TfrmAIP::SetDatabaseRead);
    connect(m_openSet, &OpenSet::failed, this, [this](const QString &message) { m_dialogs.error(message); });
    connect(ui.browsePane, &BrowsePane::documentChosen, this, [this](const QString &fileName, bool inNewTab) {
        guard([&] { TreeListBrowseDblClick(fileName, inNewTab); });
    });
    connect(ui.pSearch, &SearchPane::searchRequested, this, guarded(&TfrmAIP::btnSearchClick));
    connect(ui.pSearch, &SearchPane::takeOverRequested, this,
            [this](qint32 id, bool inNewTab) { guard([&] { TreeListSearchDblClick(id, inNewTab); }); });
    // The connections below copy this lambda by value, since they live on after this function has
    // returned.
    const auto placement = [](bool inNewTab) {
        return inNewTab ? DocumentView::Placement::NewTab : DocumentView::Placement::CurrentTab;
    };
    connect(ui.pSearch, &SearchPane::allSetsResultChosen, this,
            [this, placement](const QString &set, qint32 id, bool document, bool inNewTab) {
                guard([&] { m_pinning->showRow(set, id, document, placement(inNewTab)); });
            });
    connect(ui.pSearch, &SearchPane::allSetsTextResultChosen, this,
            [this, placement](const QString &set, qint32 id, const QString &pdfFileName, int page,
                              const QString &words, bool inNewTab) {
                guard([&] { m_pinning->showPage(set, id, pdfFileName, page, words, placement(inNewTab)); });
            });
    connect(ui.pSearch, &SearchPane::textResultChosen, this,
            [this](const QString &pdfFileName, qint32 id, int page, const QString &words, bool inNewTab) {
                guard([&] { FullTextResultChosen(pdfFileName, id, page, words, inNewTab); });
            });

    // The desktop session ending asks the same question as every other way of closing.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // Refusing cancels the end of the session. Agreement stores the layout here, as
        // closeEvent() does after the same answer.
        if (!FormCloseQuery())
            manager.cancel();
        else
            storeLayout();
    });
}

QString TfrmAIP::currentSet() const
{
    return m_openSet->set();
}

void TfrmAIP::TreeListBrowseDblClick(const QString &pdfFileName, bool inNewTab)
{
    if (inNewTab)
        m_shower->showCatalogueDocument(pdfFileName, DocumentView::Placement::NewTab);
    else
        ShowCatalogueDocument(pdfFileName);
}

void TfrmAIP::btnSearchClick()
{
    ui.pSearch->search();
}

// The Browse pane is brought forward first, then the row is taken over. chooseFocused() is given
// no ID and goes by the focused row, so it has to come after takeOver().
void TfrmAIP::TreeListSearchDblClick(qint32 id, bool inNewTab)
{
    btnBrowsePaneClick();
    ui.browsePane->takeOver(id);
    if (inNewTab)
        ui.browsePane->chooseFocused(true);
}

// Turns a handler without arguments into a slot that runs under ErrorReport::guard. The result
// holds a bare this, so connect it with the window as context: Qt then drops the connection when
// the window goes.
std::function<void()> TfrmAIP::guarded(void (TfrmAIP::*handler)())
{
    return [this, handler] { ErrorReport::guard([&] { (this->*handler)(); }); };
}

// An exception in any step is reported and skips the steps after it, readDisc() included, but the
// constructor still goes on. The stored layout is loaded before the disc is read, so that the disc
// has the last word on which selectors show.
void TfrmAIP::FormCreate()
{
    try {
        // Qt paints every widget through an off-screen buffer already.
        ActionManager->setFileName(LayoutFile::pathIn(m_configFolder));
        // The file name must be set by now: this line and loadStoredLayout() both read it back
        // from ActionManager.
        LayoutFile::removeStaleTemporaries(ActionManager->fileName());
        if (!IgnoreStoredLayout())
            loadStoredLayout();
        // Placement: centred on the work area, keeping the window's size.
        if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QSize work = screen->availableGeometry().size();
            // For a work area of 1920 x 1040 and a window of 1000 x 700 this gives (460, 170).
            // showFirst() moves the window again, by the whole screen's size.
            move((work.width() - width()) / 2, (work.height() - height()) / 2);
        }
        setWindowState(windowState() | Qt::WindowMaximized);
        ui.btnSearchPane->pen()->setColor(Colors::AccentColor);
        readDisc();
    } catch (...) {
        ErrorReport::reportCurrentException();
    }
}

// Brings selectors, title, document view and cycle notice into line with ProgramFolder, which must
// be set beforehand. Used at start-up and again by switchDisc().
void TfrmAIP::readDisc()
{
    setAvailability();
    // No set is chosen at this point, so no selector's name is given; ActionDocSelectorExecute()
    // passes one together with the accent colour.
    ActionManager->layout()->highlight(ui.ActionToolBar1->bar(), QString(), clDefault);
    // Told once the window shows: without a readable name the disc looks empty.
    if (!DiscPaths::nameIsReadable(ProgramFolder))
        QTimer::singleShot(0, this, [this] { m_dialogs.error(UnreadableDiscNameMessage.arg(ProgramFolder)); });
    const AutorunInfo info = AutorunInfo::loadFromDisc(ProgramFolder);
    setWindowTitle(QString::fromLatin1(ProductTitle) + QStringLiteral(" - ") + info.releaseDate());
    ui.AcroPDF1->setDisc(ProgramFolder, info.releaseDate());
    m_cycleNotice->setReleaseDate(info.releaseDate());
    // Takes effect the next time pStartImageRightResize() runs; setting it does not move the
    // picture.
    AllowRightImageEnlarge = info.allowRightImageEnlarge();
}

// Cancelling the folder dialog leaves the current disc, its open set and the remembered disc as
// they are.
void TfrmAIP::actOpenDiscExecute()
{
    const std::optional<QString> folder = DiscChoice::askForFolder(m_dialogs, ProgramFolder);
    if (!folder)
        return;
    DiscFinder(nullptr, m_configFolder).rememberDisc(*folder);
    switchDisc(*folder);
}

// Needs completeWindow() to have run, since it uses m_changes and the browse pane. The old disc's
// state is cleared first, and ProgramFolder changes just before readDisc(), which works from it.
void TfrmAIP::switchDisc(const QString &folder)
{
    // Nothing of the disc before stays: no set open or being read, no
    // document shown, the start pictures back as at start-up.
    m_openSet->setDiscFolder(folder);
    m_changes->clear();
    for (QAction *selector : ActionManager->selectorActions())
        selector->setChecked(false);
    btnBrowsePaneClick();
    ActionManager->actBrowsePane->setChecked(true);
    ui.browsePane->hideOpenStatus();
    ui.TreeListBrowse->unsetCursor();
    // Has to follow btnBrowsePaneClick(): showPane() makes a hidden tree visible, so hiding it
    // earlier would bring it back beside the start picture.
    ui.TreeListBrowse->hide();
    ui.pStartImageLeft->show();
    ui.pStartImageRight->show();
    // Both pane actions stay disabled until a selector is chosen; ActionDocSelectorExecute()
    // enables them when it puts the left start picture away.
    ActionManager->actSearchPane->setEnabled(false);
    ActionManager->actBrowsePane->setEnabled(false);
    ProgramFolder = folder;
    readDisc();
    // The new disc may set AllowRightImageEnlarge differently while the panel keeps its size and
    // so sends no resized signal; the picture is therefore fitted again by hand.
    pStartImageRightResize();
}

// No file name or no file is the normal first run and passes silently. When loading fails, the
// user decides whether the file is deleted; if it is kept, the same question can come up at the
// next start.
void TfrmAIP::loadStoredLayout()
{
    const QString path = ActionManager->fileName();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // A file that cannot be read leaves the design's layout in place.
    QString error;
    if (ActionManager->loadLayout(path, &error))
        return;
    if (m_dialogs.errorYesNo(QStringLiteral("Error loading previously saved settings file: ") + path
                             + QStringLiteral("\nWould you like to delete it?")))
        QFile::remove(path);
}

// Built on first use and then reused. The window is its parent and deletes it; storeLayout() tests
// CustomizeDlg directly so as not to build a dialog just to close it.
CustomizeDialog *TfrmAIP::customizeDialog()
{
    if (!CustomizeDlg) {
        CustomizeDlg = new CustomizeDialog(
            ActionManager, [this](const QString &text) { return m_dialogs.confirmOkCancel(text); }, this);
    }
    return CustomizeDlg;
}

// Called once leaving has been agreed. Only a Failed result is told to the user; other results
// pass without a message.
void TfrmAIP::storeLayout()
{
    // The layout of the moment, out of customise mode.
    if (CustomizeDlg)
        CustomizeDlg->close();
    if (ActionManager->writeLayout() == skyrell::ActionManager::WriteResult::Failed)
        m_dialogs.plain(QStringLiteral("Unable to save settings"));
}

// Removes the stored file but leaves the bars on screen as they are, hence the request to restart.
// The path is worked out anew from m_configFolder because the manager's file name has just been
// cleared.
void TfrmAIP::actResetToolExecute()
{
    ActionManager->setFileName(QString());
    const QString path = LayoutFile::pathIn(m_configFolder);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
    m_dialogs.information(
        QStringLiteral("Toolbar/Menubar information reset. Please restart the program to see the changes."));
}

// Selectors and document sets are paired by position: selector i stands for
// DocumentSets::all()[i]. Adding or reordering a set means changing both lists alike, or a
// selector would be enabled for another set's files.
void TfrmAIP::setAvailability()
{
    const auto selectors = ActionManager->selectorActions();
    std::vector<bool> available;
    for (size_t i = 0; i < selectors.size(); ++i) {
        available.push_back(DocumentSets::isAvailable(ProgramFolder, DocumentSets::all()[i]));
        selectors[i]->setEnabled(available[i]);
    }
    // A hidden action reads as disabled whatever it was told, so a set that
    // comes back on another disc is shown from what was found, not read back.
    for (size_t i = 0; i < selectors.size(); ++i)
        selectors[i]->setVisible(available[i]);
}

void TfrmAIP::showFirst()
{
    // The normal bounds are centred on the screen; restoring gives the design size there.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QSize area = screen->size();
        // The max keeps the top left corner on the screen when the window is larger than it: with
        // a 1024 pixel wide area and a 1200 pixel wide window, (1024 - 1200) / 2 is -88 and
        // becomes 0.
        move(std::max(0, (area.width() - width()) / 2), std::max(0, (area.height() - height()) / 2));
    }
    showMaximized();
}

bool TfrmAIP::FormCloseQuery()
{
    return m_dialogs.confirm(LeaveMessage);
}

void TfrmAIP::closeEvent(QCloseEvent *event)
{
    // Starts as true so that an exception while asking does not leave a window that cannot be
    // closed. The layout is stored only when the closing goes ahead.
    bool canClose = true;
    ErrorReport::guard([&] { canClose = FormCloseQuery(); });
    if (canClose) {
        event->accept();
        ErrorReport::guard([&] { storeLayout(); });
    } else {
        event->ignore();
    }
}

// Reached from a selector's click and from PinNavigator's callback. A tag with no document set
// leaves the folder name empty, and that is what OpenSet is then asked to open.
void TfrmAIP::ActionDocSelectorExecute(QAction *sender)
{
    ActionManager->layout()->highlight(ui.ActionToolBar1->bar(), sender->objectName(), Colors::AccentColor);
    // A click on a checkable action that is already checked unchecks it, and a call from a pin
    // does not touch the mark at all; setting it covers both.
    sender->setChecked(true);
    const DocumentSet *set = DocumentSets::forTag(skyrell::ActionManager::tag(sender));
    const QString folder = set ? QString::fromLatin1(set->folder) : QString();
    m_openSet->close();
    OpenSetDatabase(folder);
    ui.browsePane->collapse();
    // True for the first set chosen after start-up or a change of disc. Later choices find the
    // picture hidden and leave whichever pane is in front as it is.
    if (!ui.pStartImageLeft->isHidden()) {
        ui.TreeListBrowse->show();
        ui.pStartImageLeft->hide();
        ActionManager->actSearchPane->setEnabled(true);
        ActionManager->actBrowsePane->setEnabled(true);
    }
}

void TfrmAIP::OpenSetDatabase(const QString &folder)
{
    m_openSet->open(folder);
}

// Closes the circle begun by OpenSet::open(): the session comes in with catalogueRead and is
// handed back to OpenSet to become the current one.
void TfrmAIP::SetDatabaseRead(const std::shared_ptr<const CatalogueSession> &session)
{
    m_openSet->adopt(session);
}

bool TfrmAIP::SetOpening() const
{
    return m_openSet->opening();
}

void TfrmAIP::FinishSetOpening()
{
    m_openSet->finishOpening();
}

void TfrmAIP::ShowCatalogueDocument(const QString &fileName)
{
    m_shower->showCatalogueDocument(fileName);
}

// The action's tag picks the file name, so these documents need no open set.
void TfrmAIP::actShowExtraDocExecute(QAction *sender)
{
    m_shower->showStandaloneDocument(DocumentPaths::standaloneName(skyrell::ActionManager::tag(sender)));
}

// Runs whenever the panel is resized, and from switchDisc() when only the enlarge setting may have
// changed.
void TfrmAIP::pStartImageRightResize()
{
    ui.iStartImageRight->setGeometry(fitStartPicture(ui.pStartImageRight->size(), AllowRightImageEnlarge));
}

bool TfrmAIP::SplitterCanResize(int NewSize) const
{
    // The smallest size allowed is 440: a drag to 439 is refused, one to 440 accepted.
    return NewSize >= 440;
}

void TfrmAIP::SplitterPaint(QPainter &canvas)
{
    QPen pen(Colors::SplitterLineColor);
    pen.setWidth(1);
    pen.setStyle(Qt::CustomDashLine);
    // The dash pattern of a one-pixel dashed pen on the design's platform.
    pen.setDashPattern({18, 6});
    canvas.setPen(pen);
    canvas.drawLine(2, 0, 2, ui.Splitter->height());
}

// Toggles the left pane and leaves the window's own state alone. The check mark is read back from
// the pane after the change, so the two agree however the pane was hidden before.
void TfrmAIP::actFullScreenExecute()
{
    ui.pLeft->setVisible(ui.pLeft->isHidden());
    ActionManager->actFullScreen->setChecked(ui.pLeft->isHidden());
}

// Brings one of two panes forward; anything other than ui.pSearch counts as the browse tree.
void TfrmAIP::showPane(QWidget *pane)
{
    // isHidden() tells the pane's own state, whereas isVisible() would also be false while
    // actFullScreen hides the pane around it. Returning here also keeps a second click on the same
    // tab from swapping the colours back.
    if (!pane->isHidden())
        return;
    const bool search = pane == ui.pSearch;
    ui.TreeListBrowse->setVisible(!search);
    ui.pSearch->setVisible(search);
    // The tabs trade colours: the one in front takes the accent.
    const QColor browse = ui.btnBrowsePane->brush()->color();
    // An exchange through a saved copy: if Browse has colour A and Search has B, Browse becomes B
    // and Search A. No colour is named here, so the design's choice carries through.
    ui.btnBrowsePane->brush()->setColor(ui.btnSearchPane->brush()->color());
    ui.btnSearchPane->brush()->setColor(browse);
}

void TfrmAIP::btnBrowsePaneClick()
{
    showPane(ui.TreeListBrowse);
}

void TfrmAIP::btnSearchPaneClick()
{
    showPane(ui.pSearch);
}

void TfrmAIP::actBrowsePaneExecute()
{
    btnBrowsePaneClick();
}

void TfrmAIP::actSearchPaneExecute()
{
    btnSearchPaneClick();
}

// Unlike TreeListSearchDblClick(), this does not bring the Browse pane forward, so the text
// results stay in view while the document opens at the page found.
void TfrmAIP::FullTextResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words, bool inNewTab)
{
    // The row is focused in the browse tree, which the Browse tab shows.
    ui.browsePane->showId(id);
    m_shower->showCatalogueDocumentAt(pdfFileName, page, words,
                                      inNewTab ? DocumentView::Placement::NewTab : DocumentView::Placement::CurrentTab);
}

void TfrmAIP::actPinDocumentExecute()
{
    m_pinning->pinShown();
}

void TfrmAIP::actRemovePinExecute()
{
    m_pinning->unpinShown();
}

} // namespace skyrell
