#include "app/TfrmAIP.h"

#include "commands/ActionManager.h"
#include "commands/ActionBarLayout.h"
#include "catalogue/AutorunInfo.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueOpener.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include "navigation/core/CatalogueQuery.h"
#include "catalogue/CatalogueTable.h"
#include "navigation/CatalogueTreeView.h"
#include "commands/CustomizeDialog.h"
#include "resources/Colors.h"
#include "app/DialogService.h"
#include "catalogue/DiscPaths.h"
#include "controls/DockLayout.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/DocumentSets.h"
#include "viewer/DocumentView.h"
#include "app/ErrorReport.h"
#include "navigation/FullTextPane.h"
#include "commands/LayoutFile.h"
#include "commands/MenuBarView.h"
#include "controls/Panel.h"
#include "commands/SelectorToolBar.h"
#include "controls/Splitter.h"
#include "viewer/StartPictureFit.h"
#include "controls/CaptionShape.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QToolButton>

#include <stdexcept>

namespace skyrell {

namespace {

const QString MissingDocumentMessage = QStringLiteral("The file is not in this CD ROM. Please contact nerith website.");
const QString LeaveMessage = QStringLiteral("You are leaving VIV Ezerozu. Are you sure?");

QPixmap picture(const QString &name)
{
    return QPixmap(QStringLiteral(":/images/") + name);
}

QLabel *pictureLabel(QWidget *parent, const QString &name, const QString &file)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(picture(file));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The window's fonts stand in for the design's bitmap fonts at the same pixel heights.
QFont designFont(int pixelHeight, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// A caption whose marked letter is drawn but takes no key: Alt with a menu
// bar letter always opens that drop-down, so the search label's "S" gives
// way to "&Skyrell".
class MarkedCaption : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), int(alignment()) | Qt::TextShowMnemonic, palette(), isEnabled(),
                              text(), foregroundRole());
    }
};

} // namespace

TfrmAIP::TfrmAIP(DocumentViewFactory &viewFactory, Environment environment, QWidget *parent)
    : QMainWindow(parent),
      ProgramFolder(environment.programFolder),
      m_dialogs(*environment.dialogs),
      m_reader(environment.reader),
      m_openUrl(std::move(environment.openUrl)),
      m_configFolder(environment.configFolder),
      m_cacheFolder(environment.cacheFolder)
{
    setObjectName(QStringLiteral("frmAIP"));
    buildDesign(viewFactory);
    connectHandlers();
    FormCreate();
}

TfrmAIP::~TfrmAIP() = default;

void TfrmAIP::buildDesign(DocumentViewFactory &viewFactory)
{
    setWindowTitle(QString::fromLatin1(ProductTitle));
    setWindowIcon(QIcon(picture(QStringLiteral("skyrell-viewer.png"))));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colors::PageColor);
    setPalette(palette);
    setFont(designFont(11));
    resize(DesignClientWidth, DesignClientHeight);
    // The smallest outside size 610 x 450, less the frame the platform adds.
    setMinimumSize(602, 406);

    ActionManager = new skyrell::ActionManager(this);
    ActionManager->setImageList({QIcon(picture(QStringLiteral("globe.png")))});
    // Each build of the window is a new session of the drop-downs' usage data.
    ActionManager->layout()->setSessionCount(ActionManager->layout()->sessionCount() + 1);
    addActions(ActionManager->findChildren<QAction *>());
    ADOConnection = new CatalogueConnection(m_reader, this);
    ADOConnection->setObjectName(QStringLiteral("ADOConnection"));
    ADOTable1 = new CatalogueTable(ADOConnection, this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    ADOQuery1 = new CatalogueQuery(ADOConnection, this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    m_opener = new CatalogueOpener(m_reader, this);
    browseModel = new CatalogueTreeModel(this);
    searchModel = new CatalogueTreeModel(this);

    MainMenuBar = new QMenuBar(this);
    MainMenuBar->setObjectName(QStringLiteral("MainMenuBar"));
    MainMenuBar->setFixedHeight(24);
    MainMenuBarView = new MenuBarView(ActionManager, QString::fromLatin1(skyrell::ActionManager::MenuBarName), MainMenuBar);
    MainMenuBarView->setObjectName(QStringLiteral("MainMenuBarView"));
    MainMenuBarView->setMenuFont(designFont(16));
    setMenuBar(MainMenuBar);

    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(clientArea);
    m_clientLayout = new DockLayout(clientArea, QSize(DesignClientWidth, DesignClientHeight - 24));

    // Creation order is stacking order: a later sibling lies above an earlier one.
    pLeft = new Panel(clientArea, QStringLiteral("pLeft"), Colors::PageColor);
    Splitter = new skyrell::Splitter(clientArea, m_clientLayout, pLeft);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setColor(Colors::SplitterColor);
    pRight = new Panel(clientArea, QStringLiteral("pRight"));
    m_clientLayout->addDocked(pLeft, DockLayout::Dock::Left, 466, 0);
    m_clientLayout->addDocked(Splitter, DockLayout::Dock::Left, 5, 466);
    m_clientLayout->addDocked(pRight, DockLayout::Dock::Client);

    buildLeftPane();
    buildRightPane(viewFactory);
    applyFonts();

    // Only visible, enabled controls take part; Tab after the last returns to the first.
    setTabOrder(edSearch, cbWholeWord);
    setTabOrder(cbWholeWord, cbFullText);
    setTabOrder(cbFullText, TreeListSearch);
    setTabOrder(TreeListSearch, FullTextResults->resultView());
    setTabOrder(FullTextResults->resultView(), TreeListBrowse);
    setTabOrder(TreeListBrowse, AcroPDF1->widget());
}

void TfrmAIP::buildLeftPane()
{
    auto *leftLayout = new DockLayout(pLeft, QSize(466, 896));
    pAllBottomItems = new Panel(pLeft, QStringLiteral("pAllBottomItems"));
    pAllTopItems = new Panel(pLeft, QStringLiteral("pAllTopItems"), Colors::PageColor);
    leftLayout->addDocked(pAllBottomItems, DockLayout::Dock::Client);
    leftLayout->addDocked(pAllTopItems, DockLayout::Dock::Top, 142, 0);

    // The lower area: tabs, trees, the search pane and the left start picture.
    auto *bottom = new DockLayout(pAllBottomItems, QSize(466, 754));
    using A = DockLayout::Anchor;
    Shape1 = new TCaptionShape(pAllBottomItems);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setShape(TCaptionShape::stRoundRect);
    Shape1->brush()->setColor(Colors::AccentColor);
    Shape1->pen()->setColor(Colors::AccentColor);
    bottom->addAnchored(Shape1, QRect(160, 5, 296, 3), A::AnchorLeft | A::AnchorTop | A::AnchorRight);

    const auto makeTab = [this](const QString &name, const QString &caption, const QColor &fill) {
        auto *tab = new TCaptionShape(pAllBottomItems);
        tab->setObjectName(name);
        tab->setCaption(caption);
        tab->setShape(TCaptionShape::stRoundRect);
        tab->setAlignment(TCaptionShape::taCenter);
        tab->setTextLayout(TCaptionShape::tlCenter);
        tab->setWordWrap(true);
        tab->setPenColorAsBrush(false);
        tab->pen()->setWidth(0);
        tab->brush()->setColor(fill);
        tab->pen()->setColor(fill);
        tab->setFont(designFont(11, true));
        tab->setCursor(Qt::PointingHandCursor);
        return tab;
    };
    btnBrowsePane = makeTab(QStringLiteral("btnBrowsePane"), QStringLiteral("Browse"), Colors::AccentColor);
    btnSearchPane = makeTab(QStringLiteral("btnSearchPane"), QStringLiteral("Search"), Colors::PageColor);
    bottom->addAnchored(btnBrowsePane, QRect(5, -4, 70, 18), A::AnchorLeft | A::AnchorTop);
    bottom->addAnchored(btnSearchPane, QRect(73, -4, 70, 18), A::AnchorLeft | A::AnchorTop);

    TreeListBrowse = new CatalogueTreeView(pAllBottomItems);
    TreeListBrowse->setObjectName(QStringLiteral("TreeListBrowse"));
    TreeListBrowse->setCatalogueModel(browseModel);
    TreeListBrowse->setColumnProportion(212, 269);
    TreeListBrowse->setHeaderColor(Colors::BrowseHeaderColor);
    TreeListBrowse->setBackgroundColor(Colors::PageColor);
    TreeListBrowse->setGroupColor(Colors::SearchHeaderColor);
    TreeListBrowse->hide();
    bottom->addAnchored(TreeListBrowse, QRect(5, 13, 450, 748), A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);

    pSearch = new Panel(pAllBottomItems, QStringLiteral("pSearch"));
    pSearch->hide();
    bottom->addAnchored(pSearch, QRect(5, 32, 458, 761), A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);
    buildSearchPane();

    pStartImageLeft = new Panel(pAllBottomItems, QStringLiteral("pStartImageLeft"), Colors::PageColor);
    bottom->addAnchored(pStartImageLeft, QRect(-5, -59, 458, 791),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);
    Image5 = pictureLabel(pStartImageLeft, QStringLiteral("Image5"), QStringLiteral("start-left.jpg"));
    Image5->setGeometry(24, 96, 432, 94);

    lblOpenStatus = new QLabel(pAllBottomItems);
    lblOpenStatus->setObjectName(QStringLiteral("lblOpenStatus"));
    lblOpenStatus->setAlignment(Qt::AlignCenter);
    lblOpenStatus->hide();
    bottom->addAnchored(lblOpenStatus, QRect(5, 40, 450, 24), A::AnchorLeft | A::AnchorTop | A::AnchorRight);

    // The upper area: banner, the strip under it and the document selector.
    auto *top = new DockLayout(pAllTopItems, QSize(466, 142));
    Image4 = pictureLabel(pAllTopItems, QStringLiteral("Image4"), QStringLiteral("strip.jpg"));
    Panel5 = new Panel(pAllTopItems, QStringLiteral("Panel5"));
    top->addDocked(Image4, DockLayout::Dock::Top, 18, 90);
    top->addDocked(Panel5, DockLayout::Dock::Top, 90, 0);
    auto *banner = new DockLayout(Panel5, QSize(466, 90));
    Image1 = pictureLabel(Panel5, QStringLiteral("Image1"), QStringLiteral("banner-left.bmp"));
    Panel6 = new Panel(Panel5, QStringLiteral("Panel6"));
    banner->addDocked(Image1, DockLayout::Dock::Left, 134, 0);
    banner->addDocked(Panel6, DockLayout::Dock::Client);
    auto *bannerRest = new DockLayout(Panel6, QSize(332, 90));
    Panel3 = new Panel(Panel6, QStringLiteral("Panel3"), Colors::PageColor);
    bannerRest->addDocked(Panel3, DockLayout::Dock::Top, 66, 0);
    auto *bannerRight = new DockLayout(Panel3, QSize(332, 66));
    Image2 = pictureLabel(Panel3, QStringLiteral("Image2"), QStringLiteral("banner-right.jpg"));
    bannerRight->addDocked(Image2, DockLayout::Dock::Right, 296, 0);

    ActionToolBar1 = new SelectorToolBar(pAllTopItems);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setWindowTitle(QStringLiteral("Document Selector"));
    ActionToolBar1->setBar(ActionManager, QString::fromLatin1(skyrell::ActionManager::ToolBarName));
    top->addDocked(ActionToolBar1, DockLayout::Dock::Top, 29, 108);
}

void TfrmAIP::buildSearchPane()
{
    auto *layout = new DockLayout(pSearch, QSize(458, 761));
    using A = DockLayout::Anchor;
    Label1 = new MarkedCaption(QStringLiteral("&Search"), pSearch);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The label takes the size of its text.
    Label1->setFont(designFont(11));
    layout->addAnchored(Label1, QRect(10, 20, std::max(34, Label1->sizeHint().width()), 13),
                        A::AnchorLeft | A::AnchorTop);

    btnSearch = new QToolButton(pSearch);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoRaise(true);
    btnSearch->setFocusPolicy(Qt::NoFocus);
    QPixmap glyph = picture(QStringLiteral("search.bmp"));
    if (!glyph.isNull())
        glyph.setMask(glyph.createMaskFromColor(Qt::white));
    btnSearch->setIcon(QIcon(glyph));
    btnSearch->setIconSize(QSize(20, 20));
    btnSearch->setToolTip(QStringLiteral("Search"));
    layout->addAnchored(btnSearch, QRect(417, 13, 26, 26), A::AnchorTop | A::AnchorRight);

    TreeListSearch = new CatalogueTreeView(pSearch);
    TreeListSearch->setObjectName(QStringLiteral("TreeListSearch"));
    TreeListSearch->setCatalogueModel(searchModel);
    TreeListSearch->setColumnProportion(268, 189);
    TreeListSearch->setHeaderColor(Colors::SearchHeaderColor);
    TreeListSearch->setBackgroundColor(Colors::PageColor);
    TreeListSearch->setGroupColor(Colors::SearchHeaderColor);
    TreeListSearch->setInactiveSelectionColor(Colors::HideSelectionColor);
    layout->addAnchored(TreeListSearch, QRect(8, 64, 437, 685),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);

    edSearch = new QLineEdit(pSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; background: white; padding: 1px; }")
                                .arg(Colors::AccentColor.name()));
    layout->addAnchored(edSearch, QRect(48, 16, 361, 21), A::AnchorLeft | A::AnchorTop | A::AnchorRight);

    cbWholeWord = new QCheckBox(QStringLiteral("Whole words only"), pSearch);
    cbWholeWord->setObjectName(QStringLiteral("cbWholeWord"));
    cbWholeWord->setChecked(true);
    layout->addAnchored(cbWholeWord, QRect(48, 40, 360, 17), A::AnchorLeft | A::AnchorTop | A::AnchorRight);
    edSearch->installEventFilter(this);

    // The text search sits beside the whole-words box, right of its caption,
    // and its results take the result tree's place: the pane's layout stays.
    cbFullText = new QCheckBox(QStringLiteral("In document text"), pSearch);
    cbFullText->setObjectName(QStringLiteral("cbFullText"));
    cbFullText->setToolTip(QStringLiteral("Find the text in the pages of the set's documents"));
    layout->addAnchored(cbFullText, QRect(200, 40, 150, 17), A::AnchorLeft | A::AnchorTop);
    FullTextResults = new FullTextPane(pSearch);
    FullTextResults->setObjectName(QStringLiteral("FullTextResults"));
    FullTextResults->setCacheFolder(m_cacheFolder);
    QPalette results = FullTextResults->resultView()->palette();
    results.setColor(QPalette::Base, Colors::PageColor);
    results.setColor(QPalette::AlternateBase, Colors::PageColor.lighter(104));
    FullTextResults->resultView()->setPalette(results);
    FullTextResults->hide();
    layout->addAnchored(FullTextResults, QRect(8, 64, 437, 658),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);
}

void TfrmAIP::buildRightPane(DocumentViewFactory &viewFactory)
{
    auto *layout = new DockLayout(pRight, QSize(557, 896));
    AcroPDF1 = viewFactory.createView(pRight);
    if (!AcroPDF1 || !AcroPDF1->widget())
        throw std::runtime_error("The document view could not be created");
    AcroPDF1->widget()->setObjectName(QStringLiteral("AcroPDF1"));
    AcroPDF1->setPasswordProvider(
        [this](const QString &fileName, bool retry) { return m_dialogs.password(fileName, retry); });
    layout->addDocked(AcroPDF1->widget(), DockLayout::Dock::Client);

    pStartImageRight = new Panel(pRight, QStringLiteral("pStartImageRight"), Colors::PageColor);
    layout->addDocked(pStartImageRight, DockLayout::Dock::Client);
    iStartImageRight = new QLabel(pStartImageRight);
    iStartImageRight->setObjectName(QStringLiteral("iStartImageRight"));
    iStartImageRight->setPixmap(picture(QStringLiteral("start-right.jpg")));
    iStartImageRight->setScaledContents(true);
    iStartImageRight->setGeometry(21, 42, 500, 647);
}

void TfrmAIP::applyFonts()
{
    const QFont bold = designFont(11, true);
    ActionToolBar1->setFont(bold);
    const QFont regular = designFont(11);
    TreeListBrowse->setFont(regular);
    TreeListSearch->setFont(regular);
}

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
    connect(ActionManager->actFullScreen, &QAction::triggered, this, guarded(&TfrmAIP::actFullScreenExecute));
    connect(ActionManager->actBrowsePane, &QAction::triggered, this, guarded(&TfrmAIP::actBrowsePaneExecute));
    connect(ActionManager->actSearchPane, &QAction::triggered, this, guarded(&TfrmAIP::actSearchPaneExecute));
    connect(btnBrowsePane, &TCaptionShape::clicked, this, guarded(&TfrmAIP::btnBrowsePaneClick));
    connect(btnSearchPane, &TCaptionShape::clicked, this, guarded(&TfrmAIP::btnSearchPaneClick));
    connect(btnSearch, &QToolButton::clicked, this, guarded(&TfrmAIP::btnSearchClick));
    connect(cbFullText, &QCheckBox::toggled, this, guarded(&TfrmAIP::cbFullTextClick));
    connect(FullTextResults, &FullTextPane::resultChosen, this,
            [this](const fulltext::FullTextResult &result, const QString &words) {
                guard([&] { FullTextResultChosen(result.pdfFileName, result.id, result.page, words); });
            });
    connect(pStartImageRight, &Panel::resized, this, guarded(&TfrmAIP::pStartImageRightResize));
    Splitter->canResize = [this](int &size, bool &accept) { SplitterCanResize(size, accept); };
    Splitter->paintOver = [this](QPainter &canvas) { SplitterPaint(canvas); };

    // The browse tree shows the table; its focused node and the current row move together.
    connect(m_opener, &CatalogueOpener::progress, this, &TfrmAIP::showOpenStatus);
    connect(m_opener, &CatalogueOpener::finished, this, &TfrmAIP::SetDatabaseRead);
    connect(ADOTable1, &CatalogueTable::opened, this, &TfrmAIP::buildBrowseTree);
    connect(ADOTable1, &CatalogueTable::closed, this, [this] {
        ++m_treeSerial;
        m_treeBuilding = false;
        browseModel->clear();
    });
    // The documents' text index follows the open set (see showBrowseTree).
    connect(ADOTable1, &CatalogueTable::closed, FullTextResults, &FullTextPane::closeSet);
    connect(ADOTable1, &CatalogueTable::currentRowChanged, this, [this](int, bool byLocate) {
        if (byLocate)
            TreeListBrowse->focusId(ADOTable1->currentRow()->id);
    });
    connect(TreeListBrowse, &CatalogueTreeView::focusedIdChanged, ADOTable1, &CatalogueTable::moveToId);
    connect(ADOQuery1, &CatalogueQuery::opened, this, [this] {
        searchModel->setRows(ADOQuery1->rowView());
        // Every hit should be in sight; a very large result stays collapsed.
        if (ADOQuery1->recordCount() <= 2000)
            TreeListSearch->expandAll();
        if (ADOQuery1->currentId() != 0)
            TreeListSearch->focusId(ADOQuery1->currentId());
    });
    connect(ADOQuery1, &CatalogueQuery::closed, searchModel, &CatalogueTreeModel::clear);
    connect(TreeListSearch, &CatalogueTreeView::focusedIdChanged, ADOQuery1, &CatalogueQuery::setCurrentId);

    connect(TreeListBrowse, &CatalogueTreeView::dblClick, this, guarded(&TfrmAIP::TreeListBrowseDblClick));
    connect(TreeListSearch, &CatalogueTreeView::dblClick, this, guarded(&TfrmAIP::TreeListSearchDblClick));
    for (CatalogueTreeView *tree : {TreeListBrowse, TreeListSearch}) {
        connect(tree, &CatalogueTreeView::keyUp, this,
                [this, tree](int *key, Qt::KeyboardModifiers) { guard([&] { TreeListBrowseKeyUp(tree, *key); }); });
    }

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

std::function<void()> TfrmAIP::guarded(void (TfrmAIP::*handler)())
{
    return [this, handler] { ErrorReport::guard([&] { (this->*handler)(); }); };
}

void TfrmAIP::FormCreate()
{
    try {
        // Qt paints every widget through an off-screen buffer already.
        ActionManager->setFileName(LayoutFile::pathIn(m_configFolder));
        if (!IgnoreStoredLayout())
            loadStoredLayout();
        // Placement: centred on the work area, keeping the window's size.
        if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QSize work = screen->availableGeometry().size();
            move((work.width() - width()) / 2, (work.height() - height()) / 2);
        }
        setWindowState(windowState() | Qt::WindowMaximized);
        btnSearchPane->pen()->setColor(Colors::AccentColor);
        setAvailability();
        ActionManager->layout()->highlight(ActionToolBar1->bar(), QString(), clDefault);
        const AutorunInfo info = AutorunInfo::load(DiscPaths::resolveFile(ProgramFolder + QStringLiteral("autorun.inf")));
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + info.releaseDate());
        AcroPDF1->setDisc(ProgramFolder, info.releaseDate());
        AllowRightImageEnlarge = info.allowRightImageEnlarge();
    } catch (...) {
        ErrorReport::reportCurrentException();
    }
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
    for (size_t i = 0; i < selectors.size(); ++i)
        selectors[i]->setEnabled(DocumentSets::isAvailable(ProgramFolder, DocumentSets::all()[i]));
    for (QAction *action : selectors)
        action->setVisible(action->isEnabled());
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
    ActionManager->layout()->highlight(ActionToolBar1->bar(), sender->objectName(), Colors::AccentColor);
    sender->setChecked(true);
    const DocumentSet *set = DocumentSets::forTag(skyrell::ActionManager::tag(sender));
    const QString folder = set ? QString::fromLatin1(set->folder) : QString();
    ADOConnection->close();
    OpenSetDatabase(folder);
    collapseBrowseTree();
    if (!pStartImageLeft->isHidden()) {
        TreeListBrowse->show();
        pStartImageLeft->hide();
        ActionManager->actSearchPane->setEnabled(true);
        ActionManager->actBrowsePane->setEnabled(true);
    }
}

void TfrmAIP::collapseBrowseTree()
{
    TreeListBrowse->collapseAll();
    // A focused node inside a collapsed branch gives way to its top-level ancestor.
    QModelIndex focused = TreeListBrowse->currentIndex();
    while (focused.isValid() && focused.parent().isValid())
        focused = focused.parent();
    if (focused.isValid())
        TreeListBrowse->setCurrentIndex(focused);
}

void TfrmAIP::OpenSetDatabase(const QString &folder)
{
    if (ADOConnection->connected() && CurrentSet == folder)
        return;
    // A set still being read gives way to the one chosen now, and so does
    // the text index of the set before.
    m_opener->cancel();
    FullTextResults->closeSet();
    try {
        CurrentSet = folder;
        ADOConnection->setDataSource(DocumentSets::cataloguePath(ProgramFolder, CurrentSet));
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
        // Fills the browse tree, in a worker (buildBrowseTree).
        ADOTable1->open();
    } catch (...) {
        failSetOpening();
    }
}

void TfrmAIP::buildBrowseTree()
{
    const quint64 serial = ++m_treeSerial;
    m_treeBuilding = true;
    const std::shared_ptr<const DocumentRowSource> rows = ADOTable1->rowView();
    auto tree = std::make_shared<CatalogueTree>();
    m_builtTree = tree;
    m_browseTree = QtConcurrent::run([rows, tree] { *tree = CatalogueTree::build(rows); });
    // The watcher's context ends with the window; a build for a set closed
    // since, or already shown by FinishSetOpening, is dropped.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        if (serial == m_treeSerial && m_treeBuilding)
            showBrowseTree();
    });
    watcher->setFuture(m_browseTree);
}

void TfrmAIP::showBrowseTree()
{
    m_treeBuilding = false;
    // Moved out of the worker's result: the tree is never held twice.
    CatalogueTree tree = std::move(*m_builtTree);
    m_builtTree.reset();
    m_browseTree = {};
    lblOpenStatus->hide();
    TreeListBrowse->unsetCursor();
    browseModel->setTree(std::move(tree));
    if (const CatalogueRow *row = ADOTable1->currentRow())
        TreeListBrowse->focusId(row->id);
    collapseBrowseTree();
    // The search index is built after the tree shows; a search waits for it.
    ADOQuery1->prepareInBackground();
    // So is the documents' text index, from the session's rows, in workers.
    const QString disc = ProgramFolder;
    const QString set = CurrentSet;
    FullTextResults->openSet(disc, set, ADOTable1->rowView(), [disc, set](const QString &name) {
        return DocumentPaths::resolveCatalogueDocument(disc, set, name);
    });
}

void TfrmAIP::failSetOpening()
{
    lblOpenStatus->hide();
    TreeListBrowse->unsetCursor();
    m_dialogs.error(DocumentSets::OpenFailureMessage);
}

void TfrmAIP::showOpenStatus(int percent)
{
    lblOpenStatus->setText(QStringLiteral("Reading catalogue\u2026 %1 %").arg(percent));
    lblOpenStatus->show();
    lblOpenStatus->raise();
    TreeListBrowse->setCursor(Qt::BusyCursor);
}

bool TfrmAIP::SetOpening() const
{
    return m_opener->busy() || m_treeBuilding;
}

void TfrmAIP::FinishSetOpening()
{
    if (!SetOpening())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_opener->waitForFinished();
    if (m_treeBuilding) {
        m_browseTree.waitForFinished();
        showBrowseTree();
    }
    QGuiApplication::restoreOverrideCursor();
}

void TfrmAIP::loadDocument(const QString &path)
{
    // The view's own message for a file it cannot open says it is not found.
    if (const QString unreadable = DocumentPaths::readFailureMessage(path); !unreadable.isEmpty())
        throw std::runtime_error(unreadable.toStdString());
    QString error;
    if (!AcroPDF1->load(path, &error))
        throw std::runtime_error(error.isEmpty() ? "The document could not be opened" : error.toStdString());
    pStartImageRight->hide();
}

void TfrmAIP::ShowCatalogueDocument(const QString &fileName)
{
    const QString path = DocumentPaths::resolveCatalogueDocument(ProgramFolder, CurrentSet, fileName);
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
    iStartImageRight->setGeometry(fitStartPicture(pStartImageRight->size(), AllowRightImageEnlarge));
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
    canvas.drawLine(2, 0, 2, Splitter->height());
}

void TfrmAIP::actFullScreenExecute()
{
    pLeft->setVisible(pLeft->isHidden());
    ActionManager->actFullScreen->setChecked(pLeft->isHidden());
}

void TfrmAIP::TreeListBrowseDblClick()
{
    const QModelIndex focused = TreeListBrowse->currentIndex();
    if (!focused.isValid() || browseModel->hasChildren(focused.siblingAtColumn(0)))
        return;
    ShowCatalogueDocument(ADOTable1->pdfFileNameText());
}

void TfrmAIP::TreeListBrowseKeyUp(CatalogueTreeView *sender, int &key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (sender == TreeListBrowse)
        TreeListBrowseDblClick();
    else
        TreeListSearchDblClick();
    key = 0;
}

void TfrmAIP::swapTabColors()
{
    const QColor browse = btnBrowsePane->brush()->color();
    btnBrowsePane->brush()->setColor(btnSearchPane->brush()->color());
    btnSearchPane->brush()->setColor(browse);
}

void TfrmAIP::btnBrowsePaneClick()
{
    if (!TreeListBrowse->isHidden())
        return;
    TreeListBrowse->show();
    pSearch->hide();
    swapTabColors();
}

void TfrmAIP::btnSearchPaneClick()
{
    if (!pSearch->isHidden())
        return;
    TreeListBrowse->hide();
    pSearch->show();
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

void TfrmAIP::btnSearchClick()
{
    if (cbFullText->isChecked()) {
        FullTextResults->search(edSearch->text());
        return;
    }
    // A search searches the whole catalogue: it waits for a set still being
    // read, and for the index still being built, never half of either.
    FinishSetOpening();
    ADOQuery1->close();
    ADOQuery1->setSearch(cbWholeWord->isChecked() ? SearchMode::WholeWords : SearchMode::Substring, edSearch->text());
    const bool wait = !ADOQuery1->ready();
    if (wait)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ADOQuery1->open();
    } catch (...) {
        if (wait)
            QGuiApplication::restoreOverrideCursor();
        throw;
    }
    if (wait)
        QGuiApplication::restoreOverrideCursor();
    if (ADOQuery1->recordCount() == 0) {
        m_dialogs.plain(QStringLiteral("You've entered an string which was not found in the ") + CurrentSet
                        + QStringLiteral(". Limit your search, or dont use Whole Words option."));
    }
}

void TfrmAIP::TreeListSearchDblClick()
{
    btnBrowsePaneClick();
    ADOTable1->locate(ADOQuery1->currentId());
    TreeListBrowse->setFocus();
}

void TfrmAIP::cbFullTextClick()
{
    const bool fullText = cbFullText->isChecked();
    TreeListSearch->setVisible(!fullText);
    FullTextResults->setVisible(fullText);
    // Whole words apply to titles and keywords only.
    cbWholeWord->setEnabled(!fullText);
}

void TfrmAIP::FullTextResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words)
{
    // The row is focused in the browse tree, which the Browse tab shows; the
    // results stay in sight for the next hit.
    ADOTable1->locate(id);
    const QString path = DocumentPaths::resolveCatalogueDocument(ProgramFolder, CurrentSet, pdfFileName);
    if (path.isEmpty()) {
        m_dialogs.error(MissingDocumentMessage);
        return;
    }
    loadDocument(path);
    AcroPDF1->showPage(page);
    AcroPDF1->find(FullTextPane::firstTerm(words));
    FullTextResults->resultView()->setFocus(Qt::OtherFocusReason);
}

bool TfrmAIP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edSearch) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Enter runs the search and never reaches the edit box.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ErrorReport::guard([&] { btnSearchClick(); });
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
                if (cbFullText->isChecked())
                    FullTextResults->resultView()->setFocus(Qt::TabFocusReason);
                else
                    TreeListSearch->setFocus(Qt::TabFocusReason);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace skyrell
