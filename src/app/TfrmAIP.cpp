#include "app/TfrmAIP.h"

#include "app/DialogService.h"
#include "app/DiscChoice.h"
#include "app/ErrorReport.h"
#include "catalogue/AutorunInfo.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueOpener.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/DocumentSets.h"
#include "catalogue/FolderNames.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/CustomizeDialog.h"
#include "commands/LayoutFile.h"
#include "commands/SelectorToolBar.h"
#include "controls/CaptionShape.h"
#include "controls/Panel.h"
#include "controls/Splitter.h"
#include "navigation/BrowsePane.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/FullTextPane.h"
#include "navigation/SearchPane.h"
#include "navigation/core/CatalogueQuery.h"
#include "resources/Colors.h"
#include "viewer/DocumentView.h"
#include "viewer/StartPictureFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QSessionManager>
#include <QToolButton>

#include <stdexcept>

namespace skyrell {

namespace {

const QString MissingDocumentMessage = QStringLiteral("The file is not in this CD ROM. Please contact nerith website.");
const QString LeaveMessage = QStringLiteral("You are leaving VIV Ezerozu. Are you sure?");
const QString UnreadableDiscNameMessage = QStringLiteral(
    "The name of the disc folder cannot be read, so no document on it can be found: %1\n"
    "Please copy the disc to a folder with another name.");

} // namespace

TfrmAIP::TfrmAIP(DocumentViewFactory &viewFactory, Environment environment, QWidget *parent)
    : QMainWindow(parent),
      m_dialogs(*environment.dialogs),
      m_reader(environment.reader),
      m_openUrl(std::move(environment.openUrl)),
      m_configFolder(environment.configFolder),
      m_cacheFolder(environment.cacheFolder),
      ProgramFolder(environment.programFolder)
{
    static_assert(DesignClientWidth == TfrmAIPDesign::ClientWidth && DesignClientHeight == TfrmAIPDesign::ClientHeight);
    setObjectName(QStringLiteral("frmAIP"));
    setWindowTitle(QString::fromLatin1(ProductTitle));

    ActionManager = new skyrell::ActionManager(this);
    ActionManager->setImageList({QIcon(QStringLiteral(":/images/globe.png"))});
    // Each build of the window is a new session of the drop-downs' usage data.
    ActionManager->layout()->startSession();
    addActions(ActionManager->findChildren<QAction *>());
    ADOConnection = new CatalogueConnection(m_reader, this);
    ADOConnection->setObjectName(QStringLiteral("ADOConnection"));
    ADOTable1 = new CatalogueTable(ADOConnection, this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    ADOQuery1 = new CatalogueQuery(ADOConnection, this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    m_opener = new CatalogueOpener(m_reader, this);

    ui.setupUi(this, ActionManager, viewFactory);
    ui.FullTextResults->setCacheFolder(m_cacheFolder);
    ui.AcroPDF1->setPasswordProvider(
        [this](const QString &fileName, bool retry) { return m_dialogs.password(fileName, retry); });
    m_browse = new BrowsePane(ADOTable1, ui.TreeListBrowse, this);
    m_search = new SearchPane(ADOQuery1,
                              {ui.edSearch, ui.cbWholeWord, ui.cbFullText, ui.btnSearch, ui.TreeListSearch,
                               ui.FullTextResults},
                              this);
    connectHandlers();
    FormCreate();
}

TfrmAIP::~TfrmAIP() = default;

void TfrmAIP::connectHandlers()
{
    using ErrorReport::guard;
    for (QAction *action : ActionManager->selectorActions())
        connect(action, &QAction::triggered, this, [this, action] { guard([&] { ActionDocSelectorExecute(action); }); });
    for (QAction *action : ActionManager->documentActions())
        connect(action, &QAction::triggered, this, [this, action] { guard([&] { actShowExtraDocExecute(action); }); });
    connect(ActionManager->actExit, &QAction::triggered, this, &QWidget::close);
    const QString website = QStringLiteral(SKYRELL_WEBSITE);
    ActionManager->actBrowseWebsite->setEnabled(!website.isEmpty() && m_openUrl);
    connect(ActionManager->actBrowseWebsite, &QAction::triggered, this, [this, website] { m_openUrl(website); });
    CustomizeDlg = new CustomizeDialog(
        ActionManager, [this](const QString &text) { return m_dialogs.confirmOkCancel(text); }, this);
    connect(ActionManager->actToolCustomize, &QAction::triggered, CustomizeDlg, &CustomizeDialog::open);
    connect(ActionManager->actResetTool, &QAction::triggered, this, guarded(&TfrmAIP::actResetToolExecute));
    connect(ActionManager->actOpenDisc, &QAction::triggered, this, guarded(&TfrmAIP::actOpenDiscExecute));
    connect(ActionManager->actFullScreen, &QAction::triggered, this, guarded(&TfrmAIP::actFullScreenExecute));
    connect(ActionManager->actBrowsePane, &QAction::triggered, this, guarded(&TfrmAIP::actBrowsePaneExecute));
    connect(ActionManager->actSearchPane, &QAction::triggered, this, guarded(&TfrmAIP::actSearchPaneExecute));
    connect(ui.btnBrowsePane, &TCaptionShape::clicked, this, guarded(&TfrmAIP::btnBrowsePaneClick));
    connect(ui.btnSearchPane, &TCaptionShape::clicked, this, guarded(&TfrmAIP::btnSearchPaneClick));
    connect(ui.pStartImageRight, &Panel::resized, this, guarded(&TfrmAIP::pStartImageRightResize));
    ui.Splitter->canResize = [this](int &size, bool &accept) { SplitterCanResize(size, accept); };
    ui.Splitter->paintOver = [this](QPainter &canvas) { SplitterPaint(canvas); };

    // A set opens in steps: the catalogue read in a worker, then the browse
    // pane's tree, then the search index and the documents' text index.
    connect(m_opener, &CatalogueOpener::progress, this, &TfrmAIP::showOpenStatus);
    connect(m_opener, &CatalogueOpener::finished, this, &TfrmAIP::SetDatabaseRead);
    connect(m_browse, &BrowsePane::treeShown, this, &TfrmAIP::browseTreeShown);
    connect(ADOTable1, &CatalogueTable::closed, ui.FullTextResults, &FullTextPane::closeSet);

    connect(m_browse, &BrowsePane::documentChosen, this,
            [this](const QString &fileName) { guard([&] { TreeListBrowseDblClick(fileName); }); });
    connect(m_search, &SearchPane::searchRequested, this, guarded(&TfrmAIP::btnSearchClick));
    connect(m_search, &SearchPane::takeOverRequested, this,
            [this](qint32 id) { guard([&] { TreeListSearchDblClick(id); }); });
    connect(m_search, &SearchPane::textResultChosen, this,
            [this](const QString &pdfFileName, qint32 id, int page, const QString &words) {
                guard([&] { FullTextResultChosen(pdfFileName, id, page, words); });
            });

    // The desktop session ending asks the same question as every other way of closing.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        bool canClose = true;
        FormCloseQuery(canClose);
        if (!canClose)
            manager.cancel();
        else
            storeLayout();
    });
}

void TfrmAIP::browseTreeShown()
{
    ui.lblOpenStatus->hide();
    ui.TreeListBrowse->unsetCursor();
    // The search index is built after the tree shows; a search waits for it.
    ADOQuery1->prepareInBackground();
    // So is the documents' text index, from the session's rows, in workers.
    const QString disc = ProgramFolder;
    const QString set = CurrentSet;
    const std::shared_ptr<FolderNames> folders = m_setFolders;
    ui.FullTextResults->openSet(disc, set, ADOTable1->rowView(), [disc, set, folders](const QString &name) {
        return DocumentPaths::resolveCatalogueDocument(disc, set, name, folders.get());
    });
}

void TfrmAIP::TreeListBrowseDblClick(const QString &pdfFileName)
{
    ShowCatalogueDocument(pdfFileName);
}

void TfrmAIP::btnSearchClick()
{
    // A catalogue search searches the whole catalogue: it waits for a set
    // still being read, and for the index still being built, never half of either.
    if (!m_search->inDocumentText())
        FinishSetOpening();
    if (!m_search->search())
        m_dialogs.plain(QStringLiteral("You've entered an string which was not found in the ") + CurrentSet
                        + QStringLiteral(". Limit your search, or dont use Whole Words option."));
}

void TfrmAIP::TreeListSearchDblClick(qint32 id)
{
    btnBrowsePaneClick();
    m_browse->takeOver(id);
}

std::function<void()> TfrmAIP::guarded(void (TfrmAIP::*handler)())
{
    return [this, handler] { ErrorReport::guard([&] { (this->*handler)(); }); };
}

void TfrmAIP::FormCreate()
{
    try {
        // Qt paints every widget through an off-screen buffer already.
        ActionManager->setFileName(LayoutFile::pathIn(m_configFolder));
        LayoutFile::removeStaleTemporaries(ActionManager->fileName());
        if (!IgnoreStoredLayout())
            loadStoredLayout();
        // Placement: centred on the work area, keeping the window's size.
        if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QSize work = screen->availableGeometry().size();
            move((work.width() - width()) / 2, (work.height() - height()) / 2);
        }
        setWindowState(windowState() | Qt::WindowMaximized);
        ui.btnSearchPane->pen()->setColor(Colors::AccentColor);
        readDisc();
    } catch (...) {
        ErrorReport::reportCurrentException();
    }
}

void TfrmAIP::readDisc()
{
    setAvailability();
    ActionManager->layout()->highlight(ui.ActionToolBar1->bar(), QString(), clDefault);
    // Told once the window shows: without a readable name the disc looks empty.
    if (!DiscPaths::nameIsReadable(ProgramFolder))
        QTimer::singleShot(0, this, [this] { m_dialogs.error(UnreadableDiscNameMessage.arg(ProgramFolder)); });
    const AutorunInfo info = AutorunInfo::loadFromDisc(ProgramFolder);
    setWindowTitle(QString::fromLatin1(ProductTitle) + QStringLiteral(" - ") + info.releaseDate());
    ui.AcroPDF1->setDisc(ProgramFolder, info.releaseDate());
    AllowRightImageEnlarge = info.allowRightImageEnlarge();
}

void TfrmAIP::actOpenDiscExecute()
{
    const std::optional<QString> folder = DiscChoice::askForFolder(m_dialogs, ProgramFolder);
    if (!folder)
        return;
    DiscFinder(nullptr, m_configFolder).rememberDisc(*folder);
    switchDisc(*folder);
}

void TfrmAIP::switchDisc(const QString &folder)
{
    // Nothing of the disc before stays: no set open or being read, no
    // document shown, the start pictures back as at start-up.
    m_opener->cancel();
    ui.FullTextResults->closeSet();
    ADOConnection->close();
    CurrentSet.clear();
    m_setFolders.reset();
    for (QAction *selector : ActionManager->selectorActions())
        selector->setChecked(false);
    if (!ui.pSearch->isHidden())
        btnBrowsePaneClick();
    ActionManager->actBrowsePane->setChecked(true);
    ui.lblOpenStatus->hide();
    ui.TreeListBrowse->unsetCursor();
    ui.TreeListBrowse->hide();
    ui.pStartImageLeft->show();
    ui.pStartImageRight->show();
    ActionManager->actSearchPane->setEnabled(false);
    ActionManager->actBrowsePane->setEnabled(false);
    ProgramFolder = folder;
    readDisc();
    pStartImageRightResize();
}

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

void TfrmAIP::storeLayout()
{
    // The layout of the moment, out of customise mode.
    CustomizeDlg->close();
    if (ActionManager->writeLayout() == skyrell::ActionManager::WriteResult::Failed)
        m_dialogs.plain(QStringLiteral("Unable to save settings"));
}

void TfrmAIP::actResetToolExecute()
{
    ActionManager->setFileName(QString());
    const QString path = LayoutFile::pathIn(m_configFolder);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
    m_dialogs.information(
        QStringLiteral("Toolbar/Menubar information reset. Please restart the program to see the changes."));
}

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
        move(std::max(0, (area.width() - width()) / 2), std::max(0, (area.height() - height()) / 2));
    }
    showMaximized();
}

void TfrmAIP::FormCloseQuery(bool &CanClose)
{
    CanClose = m_dialogs.confirm(LeaveMessage);
}

void TfrmAIP::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    ErrorReport::guard([&] { FormCloseQuery(canClose); });
    if (canClose) {
        event->accept();
        ErrorReport::guard([&] { storeLayout(); });
    } else {
        event->ignore();
    }
}

void TfrmAIP::ActionDocSelectorExecute(QAction *sender)
{
    ActionManager->layout()->highlight(ui.ActionToolBar1->bar(), sender->objectName(), Colors::AccentColor);
    sender->setChecked(true);
    const DocumentSet *set = DocumentSets::forTag(skyrell::ActionManager::tag(sender));
    const QString folder = set ? QString::fromLatin1(set->folder) : QString();
    ADOConnection->close();
    OpenSetDatabase(folder);
    m_browse->collapse();
    if (!ui.pStartImageLeft->isHidden()) {
        ui.TreeListBrowse->show();
        ui.pStartImageLeft->hide();
        ActionManager->actSearchPane->setEnabled(true);
        ActionManager->actBrowsePane->setEnabled(true);
    }
}

void TfrmAIP::OpenSetDatabase(const QString &folder)
{
    if (ADOConnection->connected() && CurrentSet == folder)
        return;
    // A set still being read gives way to the one chosen now, and so does
    // the text index of the set before.
    m_opener->cancel();
    ui.FullTextResults->closeSet();
    try {
        CurrentSet = folder;
        m_setFolders = std::make_shared<FolderNames>();
        ADOConnection->setDataSource(DocumentSets::cataloguePath(ProgramFolder, CurrentSet), ProgramFolder);
        const QString file = ADOConnection->catalogueFile();
        showOpenStatus(0);
        m_opener->start(file, CatalogueConnection::tables());
    } catch (...) {
        failSetOpening();
    }
}

void TfrmAIP::SetDatabaseRead(const std::shared_ptr<const CatalogueSession> &session)
{
    try {
        ADOConnection->open(session);
        // The browse pane builds its tree in a worker and tells when it shows.
        ADOTable1->open();
    } catch (...) {
        failSetOpening();
    }
}

void TfrmAIP::failSetOpening()
{
    ui.lblOpenStatus->hide();
    ui.TreeListBrowse->unsetCursor();
    m_dialogs.error(DocumentSets::OpenFailureMessage);
}

void TfrmAIP::showOpenStatus(int percent)
{
    ui.lblOpenStatus->setText(QStringLiteral("Reading catalogue\u2026 %1 %").arg(percent));
    ui.lblOpenStatus->setGeometry(0, 27, ui.TreeListBrowse->width(), 24);
    ui.lblOpenStatus->show();
    ui.lblOpenStatus->raise();
    ui.TreeListBrowse->setCursor(Qt::BusyCursor);
}

bool TfrmAIP::SetOpening() const
{
    return m_opener->busy() || m_browse->building();
}

void TfrmAIP::FinishSetOpening()
{
    if (!SetOpening())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_opener->waitForFinished();
    m_browse->finishBuilding();
    QGuiApplication::restoreOverrideCursor();
}

void TfrmAIP::loadDocument(const QString &path)
{
    // The view's own message for a file it cannot open says it is not found.
    if (const QString unreadable = DocumentPaths::readFailureMessage(path); !unreadable.isEmpty())
        throw std::runtime_error(unreadable.toStdString());
    QString error;
    if (!ui.AcroPDF1->load(path, &error))
        throw std::runtime_error(error.isEmpty() ? "The document could not be opened" : error.toStdString());
    ui.pStartImageRight->hide();
}

void TfrmAIP::ShowCatalogueDocument(const QString &fileName)
{
    const QString path =
        DocumentPaths::resolveCatalogueDocument(ProgramFolder, CurrentSet, fileName, m_setFolders.get());
    if (path.isEmpty()) {
        m_dialogs.error(MissingDocumentMessage);
        return;
    }
    loadDocument(path);
}

void TfrmAIP::actShowExtraDocExecute(QAction *sender)
{
    const QString name = DocumentPaths::standaloneName(skyrell::ActionManager::tag(sender));
    const QString path = DocumentPaths::resolveStandaloneDocument(ProgramFolder, name);
    if (path.isEmpty()) {
        m_dialogs.error(QStringLiteral("The ") + name + QStringLiteral(" file is not in this CD ROM."));
        return;
    }
    loadDocument(path);
}

void TfrmAIP::pStartImageRightResize()
{
    ui.iStartImageRight->setGeometry(fitStartPicture(ui.pStartImageRight->size(), AllowRightImageEnlarge));
}

void TfrmAIP::SplitterCanResize(int &NewSize, bool &Accept)
{
    Accept = NewSize >= 440;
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

void TfrmAIP::actFullScreenExecute()
{
    ui.pLeft->setVisible(ui.pLeft->isHidden());
    ActionManager->actFullScreen->setChecked(ui.pLeft->isHidden());
}

void TfrmAIP::swapTabColors()
{
    const QColor browse = ui.btnBrowsePane->brush()->color();
    ui.btnBrowsePane->brush()->setColor(ui.btnSearchPane->brush()->color());
    ui.btnSearchPane->brush()->setColor(browse);
}

void TfrmAIP::btnBrowsePaneClick()
{
    if (!ui.TreeListBrowse->isHidden())
        return;
    ui.TreeListBrowse->show();
    ui.pSearch->hide();
    swapTabColors();
}

void TfrmAIP::btnSearchPaneClick()
{
    if (!ui.pSearch->isHidden())
        return;
    ui.TreeListBrowse->hide();
    ui.pSearch->show();
    swapTabColors();
}

void TfrmAIP::actBrowsePaneExecute()
{
    btnBrowsePaneClick();
}

void TfrmAIP::actSearchPaneExecute()
{
    btnSearchPaneClick();
}

void TfrmAIP::FullTextResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words)
{
    // The row is focused in the browse tree, which the Browse tab shows; the
    // results stay in sight for the next hit.
    m_browse->showId(id);
    const QString path =
        DocumentPaths::resolveCatalogueDocument(ProgramFolder, CurrentSet, pdfFileName, m_setFolders.get());
    if (path.isEmpty()) {
        m_dialogs.error(MissingDocumentMessage);
        return;
    }
    loadDocument(path);
    ui.AcroPDF1->showPage(page);
    ui.AcroPDF1->find(FullTextPane::firstTerm(words));
    ui.FullTextResults->resultView()->setFocus(Qt::OtherFocusReason);
}

} // namespace skyrell
