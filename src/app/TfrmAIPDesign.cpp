/*
 * Builds the main window's widget tree as nested panels, each with a DockLayout given the pixel
 * size that panel has in the design. The calls go in the order startPictures, setupUi,
 * setupHiddenPanes: the first begins decoding, the second takes the pictures and leaves the panel
 * pointers, and the third hangs the browse and search panes on those pointers. A changed width or
 * height has to be carried into the layouts nested inside it, since their design sizes are written
 * out as numbers.
 */
#include "app/TfrmAIPDesign.h"

#include "app/WindowPictures.h"

#include "commands/ActionManager.h"
#include "commands/MenuBarView.h"
#include "commands/SelectorToolBar.h"
#include "controls/CaptionShape.h"
#include "controls/DockLayout.h"
#include "controls/Panel.h"
#include "controls/Splitter.h"
#include "navigation/BrowsePane.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/FullTextPane.h"
#include "navigation/OpenSet.h"
#include "navigation/SearchPane.h"
#include "resources/Colors.h"
#include "viewer/DocumentView.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>

#include <stdexcept>

namespace skyrell {

namespace {

// Unscaled and held to the top left corner, so a label wider than its picture shows bare space at
// the right and below. A null picture gives an empty label, not an error.
QLabel *pictureLabel(QWidget *parent, const QString &name, const QPixmap &picture)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(picture);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The window's fonts stand in for the design's bitmap fonts at the same pixel heights.
QFont designFont(int pixelHeight, bool bold = false)
{
    // Sized in pixels, not points, so text keeps its proportion to the pixel positions whatever
    // the screen's resolution. The style hint steers the substitute where DejaVu Sans is not
    // installed.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace

// The names must match the take() calls of setupUi and its two build methods: a name left out here
// yields a null pixmap and an empty label without any error. A different order would still work,
// but setupUi might wait longer for a picture decoded late.
std::unique_ptr<WindowPictures> TfrmAIPDesign::startPictures()
{
    // In the order setupUi takes them.
    return std::make_unique<WindowPictures>(QStringList{
        QStringLiteral("skyrell-viewer.png"), QStringLiteral("start-left.jpg"), QStringLiteral("strip.jpg"),
        QStringLiteral("banner-left.bmp"), QStringLiteral("banner-right.jpg"), QStringLiteral("start-right.jpg")});
}

// Must finish before setupHiddenPanes, which uses pAllBottomItems, pStartImageLeft, m_bottomLayout
// and AcroPDF1. Throws from buildRightPane when there is no document view, by which time the left
// pane is already built.
void TfrmAIPDesign::setupUi(QMainWindow *window, WindowPictures &pictures, ActionManager *actions,
                            DocumentViewFactory &viewFactory)
{
    window->setWindowIcon(QIcon(pictures.take(QStringLiteral("skyrell-viewer.png"))));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Colors::PageColor);
    window->setPalette(palette);
    window->setFont(designFont(11));
    // This size includes the menu bar: 920 less its fixed 24 leaves the 896 that the client layout
    // and both side panes are laid out for.
    window->resize(ClientWidth, ClientHeight);
    // The smallest outside size 610 x 450, less the frame the platform adds.
    window->setMinimumSize(602, 406);

    MainMenuBar = new QMenuBar(window);
    MainMenuBar->setObjectName(QStringLiteral("MainMenuBar"));
    MainMenuBar->setFixedHeight(24);
    MainMenuBarView = new MenuBarView(actions, QString::fromLatin1(ActionManager::MenuBarName), MainMenuBar);
    MainMenuBarView->setObjectName(QStringLiteral("MainMenuBarView"));
    MainMenuBarView->setMenuFont(designFont(16));
    window->setMenuBar(MainMenuBar);

    clientArea = new QWidget(window);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    window->setCentralWidget(clientArea);
    auto *clientLayout = new DockLayout(clientArea, QSize(ClientWidth, ClientHeight - 24));

    // Creation order is stacking order: a later sibling lies above an earlier one.
    pLeft = new Panel(clientArea, QStringLiteral("pLeft"), Colors::PageColor);
    // The member Splitter hides the class of the same name in this scope, so the type needs its
    // namespace.
    Splitter = new skyrell::Splitter(clientArea, clientLayout, pLeft);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setColor(Colors::SplitterColor);
    pRight = new Panel(clientArea, QStringLiteral("pRight"));
    // The left pane and the splitter take 466 + 5 = 471 of 1028, which leaves 557 for pRight, the
    // width buildRightPane states for its layout.
    clientLayout->addDocked(pLeft, DockLayout::Dock::Left, 466, 0);
    clientLayout->addDocked(Splitter, DockLayout::Dock::Left, 5, 466);
    clientLayout->addDocked(pRight, DockLayout::Dock::Client);

    buildLeftPane(pictures, actions);
    buildRightPane(pictures, viewFactory);
    ActionToolBar1->setFont(designFont(11, true));
}

// Can run before or after the window is first shown. The new widgets would lie above the start
// picture as its later siblings, hence the stackUnder calls. Each puts its widget directly beneath
// the picture, so the pane placed second ends up between picture and tree.
void TfrmAIPDesign::setupHiddenPanes(QMainWindow *window, OpenSet *set, std::function<void(const QString &message)> tell)
{
    using A = DockLayout::Anchor;
    const auto anchors = A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom;
    // Under the left start picture, the browse tree below the search pane.
    browsePane = new BrowsePane(set->table(), pAllBottomItems, window);
    TreeListBrowse = browsePane->tree();
    TreeListBrowse->stackUnder(pStartImageLeft);
    m_bottomLayout->addAnchored(TreeListBrowse, QRect(5, 13, 450, 748), anchors);

    pSearch = new SearchPane(set, std::move(tell), pAllBottomItems);
    // An explicit hide also keeps the pane from appearing along with its parent when the window is
    // shown later.
    pSearch->hide();
    pSearch->stackUnder(pStartImageLeft);
    m_bottomLayout->addAnchored(pSearch, QRect(5, 32, 458, 761), anchors);
    // In place at once when the window is already shown.
    m_bottomLayout->activate();

    const QFont regular = designFont(11);
    TreeListBrowse->setFont(regular);
    pSearch->results()->setFont(regular);
    pSearch->allSetsResults()->setFont(regular);

    // Only visible, enabled controls take part; Tab after the last returns to
    // the first. The search pane orders its own controls.
    QWidget::setTabOrder(pSearch->textResults()->resultView(), TreeListBrowse);
    // Has to follow the call above, because setTabOrder moves its second widget behind its first.
    // With the two swapped, the tree would be moved away from the view and the chain broken.
    QWidget::setTabOrder(TreeListBrowse, AcroPDF1->widget());
}

// Splits pLeft into an upper area 142 high and a lower one with the remaining 896 - 142 = 754,
// then fills the lower before the upper.
void TfrmAIPDesign::buildLeftPane(WindowPictures &pictures, ActionManager *actions)
{
    auto *leftLayout = new DockLayout(pLeft, QSize(466, 896));
    pAllBottomItems = new Panel(pLeft, QStringLiteral("pAllBottomItems"));
    pAllTopItems = new Panel(pLeft, QStringLiteral("pAllTopItems"), Colors::PageColor);
    leftLayout->addDocked(pAllBottomItems, DockLayout::Dock::Client);
    leftLayout->addDocked(pAllTopItems, DockLayout::Dock::Top, 142, 0);

    // The lower area: tabs, trees, the search pane and the left start picture.
    auto *bottom = new DockLayout(pAllBottomItems, QSize(466, 754));
    // Kept because setupHiddenPanes adds the tree and the search pane to this same layout later.
    m_bottomLayout = bottom;
    using A = DockLayout::Anchor;
    Shape1 = new TCaptionShape(pAllBottomItems);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setShape(TCaptionShape::stRoundRect);
    Shape1->brush()->setColor(Colors::AccentColor);
    Shape1->pen()->setColor(Colors::AccentColor);
    // Ends at 160 + 296 = 456, 10 short of the right edge.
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
    // Browse starts in the accent colour of the Shape1 line and Search in the page colour, in
    // keeping with the search pane starting hidden.
    btnBrowsePane = makeTab(QStringLiteral("btnBrowsePane"), QStringLiteral("Browse"), Colors::AccentColor);
    btnSearchPane = makeTab(QStringLiteral("btnSearchPane"), QStringLiteral("Search"), Colors::PageColor);
    // At y = -4 the parent clips the top four of the 18 rows, so 14 remain visible. The tabs
    // overlap by two pixels (5 + 70 = 75 against 73), with Search on top as the later sibling.
    bottom->addAnchored(btnBrowsePane, QRect(5, -4, 70, 18), A::AnchorLeft | A::AnchorTop);
    bottom->addAnchored(btnSearchPane, QRect(73, -4, 70, 18), A::AnchorLeft | A::AnchorTop);

    // Created after the tabs, so it covers them as well while it is visible.
    pStartImageLeft = new Panel(pAllBottomItems, QStringLiteral("pStartImageLeft"), Colors::PageColor);
    bottom->addAnchored(pStartImageLeft, QRect(-5, -59, 458, 791),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);
    Image5 = pictureLabel(pStartImageLeft, QStringLiteral("Image5"), pictures.take(QStringLiteral("start-left.jpg")));
    // Relative to a panel that itself starts at (-5, -59), so the picture appears at (19, 37) in
    // the lower area.
    Image5->setGeometry(24, 96, 432, 94);

    // The upper area: banner, the strip under it and the document selector.
    auto *top = new DockLayout(pAllTopItems, QSize(466, 142));
    Image4 = pictureLabel(pAllTopItems, QStringLiteral("Image4"), pictures.take(QStringLiteral("strip.jpg")));
    Panel5 = new Panel(pAllTopItems, QStringLiteral("Panel5"));
    // The last argument gives the place from the top, not the order of the calls: Panel5 fills 0
    // to 90, the strip 90 to 108 and the selector bar 108 to 137.
    top->addDocked(Image4, DockLayout::Dock::Top, 18, 90);
    top->addDocked(Panel5, DockLayout::Dock::Top, 90, 0);
    auto *banner = new DockLayout(Panel5, QSize(466, 90));
    Image1 = pictureLabel(Panel5, QStringLiteral("Image1"), pictures.take(QStringLiteral("banner-left.bmp")));
    Panel6 = new Panel(Panel5, QStringLiteral("Panel6"));
    // Leaves 466 - 134 = 332 for Panel6, the width given to the two layouts inside it.
    banner->addDocked(Image1, DockLayout::Dock::Left, 134, 0);
    banner->addDocked(Panel6, DockLayout::Dock::Client);
    auto *bannerRest = new DockLayout(Panel6, QSize(332, 90));
    Panel3 = new Panel(Panel6, QStringLiteral("Panel3"), Colors::PageColor);
    bannerRest->addDocked(Panel3, DockLayout::Dock::Top, 66, 0);
    auto *bannerRight = new DockLayout(Panel3, QSize(332, 66));
    Image2 = pictureLabel(Panel3, QStringLiteral("Image2"), pictures.take(QStringLiteral("banner-right.jpg")));
    bannerRight->addDocked(Image2, DockLayout::Dock::Right, 296, 0);

    ActionToolBar1 = new SelectorToolBar(pAllTopItems);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setWindowTitle(QStringLiteral("Document Selector"));
    ActionToolBar1->setBar(actions, QString::fromLatin1(ActionManager::ToolBarName));
    top->addDocked(ActionToolBar1, DockLayout::Dock::Top, 29, 108);
}

void TfrmAIPDesign::buildRightPane(WindowPictures &pictures, DocumentViewFactory &viewFactory)
{
    auto *layout = new DockLayout(pRight, QSize(557, 896));
    AcroPDF1 = viewFactory.createView(pRight);
    // Both are checked, since a view may exist without a widget to dock and the lines below use
    // both.
    if (!AcroPDF1 || !AcroPDF1->widget())
        throw std::runtime_error("The document view could not be created");
    AcroPDF1->widget()->setObjectName(QStringLiteral("AcroPDF1"));
    layout->addDocked(AcroPDF1->widget(), DockLayout::Dock::Client);

    pStartImageRight = new Panel(pRight, QStringLiteral("pStartImageRight"), Colors::PageColor);
    // Shares the client area with the view and, created later, lies above it.
    layout->addDocked(pStartImageRight, DockLayout::Dock::Client);
    iStartImageRight = new QLabel(pStartImageRight);
    iStartImageRight->setObjectName(QStringLiteral("iStartImageRight"));
    iStartImageRight->setPixmap(pictures.take(QStringLiteral("start-right.jpg")));
    // Unlike the pictureLabel pictures, this one is stretched to its label, here 500 x 647.
    iStartImageRight->setScaledContents(true);
    iStartImageRight->setGeometry(21, 42, 500, 647);
}

} // namespace skyrell
