#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QMainWindow;
class QMenuBar;
class QWidget;

namespace skyrell {

class ActionManager;
class BrowsePane;
class CatalogueTreeView;
class DockLayout;
class DocumentView;
class DocumentViewFactory;
class MenuBarView;
class OpenSet;
class Panel;
class SearchPane;
class SelectorToolBar;
class Splitter;
class TCaptionShape;
class WindowPictures;

// The main window's widgets by their design names, built where the design
// places them: docked and anchored at its pixel positions, in its colours
// and fonts. Each widget carries its name as object name. The browse and
// search panes build their own widgets; they are placed here.
struct TfrmAIPDesign {
    static constexpr int ClientWidth = 1028;
    static constexpr int ClientHeight = 920;

    // The panes work on `set`; the search pane's boxes go to `tell`.
    // Throws when the document view cannot be created.
    // The window's pictures start decoding in the background; setupUi takes them.
    static std::unique_ptr<WindowPictures> startPictures();
    // What the window shows at start: menus, selector, pictures and the view.
    void setupUi(QMainWindow *window, WindowPictures &pictures, ActionManager *actions, DocumentViewFactory &viewFactory);
    // The browse tree and the search pane, which lie hidden under the left
    // start picture until a set is opened; after setupUi.
    void setupHiddenPanes(QMainWindow *window, OpenSet *set, std::function<void(const QString &message)> tell);

    QMenuBar *MainMenuBar = nullptr;
    // Presents the layout's menu bar on MainMenuBar.
    MenuBarView *MainMenuBarView = nullptr;
    QWidget *clientArea = nullptr;
    skyrell::Splitter *Splitter = nullptr;
    Panel *pLeft = nullptr;
    Panel *pAllBottomItems = nullptr;
    TCaptionShape *Shape1 = nullptr;
    TCaptionShape *btnBrowsePane = nullptr;
    TCaptionShape *btnSearchPane = nullptr;
    // The browse pane and its tree.
    BrowsePane *browsePane = nullptr;
    CatalogueTreeView *TreeListBrowse = nullptr;
    SearchPane *pSearch = nullptr;
    Panel *pStartImageLeft = nullptr;
    QLabel *Image5 = nullptr;
    Panel *pAllTopItems = nullptr;
    QLabel *Image4 = nullptr;
    Panel *Panel5 = nullptr;
    QLabel *Image1 = nullptr;
    Panel *Panel6 = nullptr;
    Panel *Panel3 = nullptr;
    QLabel *Image2 = nullptr;
    SelectorToolBar *ActionToolBar1 = nullptr;
    Panel *pRight = nullptr;
    DocumentView *AcroPDF1 = nullptr;
    Panel *pStartImageRight = nullptr;
    QLabel *iStartImageRight = nullptr;

private:
    void buildLeftPane(WindowPictures &pictures, ActionManager *actions);
    void buildRightPane(WindowPictures &pictures, DocumentViewFactory &viewFactory);

    DockLayout *m_bottomLayout = nullptr;
};

} // namespace skyrell
