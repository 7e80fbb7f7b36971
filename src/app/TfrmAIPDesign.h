#pragma once

class QCheckBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenuBar;
class QToolButton;
class QWidget;

namespace skyrell {

class ActionManager;
class CatalogueTreeView;
class DocumentView;
class DocumentViewFactory;
class FullTextPane;
class MenuBarView;
class Panel;
class SelectorToolBar;
class Splitter;
class TCaptionShape;

// The main window's widgets by their design names, built where the design
// places them: docked and anchored at its pixel positions, in its colours
// and fonts. Each widget carries its name as object name.
struct TfrmAIPDesign {
    static constexpr int ClientWidth = 1028;
    static constexpr int ClientHeight = 920;

    // Throws when the document view cannot be created.
    void setupUi(QMainWindow *window, ActionManager *actions, DocumentViewFactory &viewFactory);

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
    CatalogueTreeView *TreeListBrowse = nullptr;
    Panel *pSearch = nullptr;
    QLabel *Label1 = nullptr;
    QToolButton *btnSearch = nullptr;
    CatalogueTreeView *TreeListSearch = nullptr;
    QLineEdit *edSearch = nullptr;
    QCheckBox *cbWholeWord = nullptr;
    // Our own search mode beside the catalogue search: the documents' text.
    QCheckBox *cbFullText = nullptr;
    FullTextPane *FullTextResults = nullptr;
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
    // The status of a set being opened, over the browse tree: "Reading catalogue… 41 %".
    QLabel *lblOpenStatus = nullptr;

private:
    void buildLeftPane(ActionManager *actions);
    void buildSearchPane();
    void buildRightPane(DocumentViewFactory &viewFactory);
    void applyFonts();
};

} // namespace skyrell
