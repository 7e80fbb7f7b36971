#pragma once

#include "catalogue/CatalogueReader.h"

#include "navigation/core/CatalogueTree.h"

#include <QFuture>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QToolButton;

namespace skyrell {

class ActionManager;
class CatalogueConnection;
class CatalogueOpener;
class CatalogueQuery;
class CatalogueSession;
class CatalogueTable;
class CatalogueTreeModel;
class CatalogueTreeView;
class CustomizeDialog;
class DialogService;
class DockLayout;
class DocumentView;
class DocumentViewFactory;
class FullTextPane;
class MenuBarView;
class Panel;
class SelectorToolBar;
class Splitter;
class TCaptionShape;

// The main window: it owns every component, composes them as its design
// places them and carries the handlers that tie them together.
class TfrmAIP : public QMainWindow {
    Q_OBJECT
    // The state its handlers share, readable by name like its components.
    Q_PROPERTY(QString ProgramFolder READ programFolder)
    Q_PROPERTY(QString CurrentSet READ currentSet)
    Q_PROPERTY(bool AllowRightImageEnlarge READ allowRightImageEnlarge)
    // Whether a chosen set is still being read or its tree built.
    Q_PROPERTY(bool SetOpening READ SetOpening)
public:
    struct Environment {
        DialogService *dialogs = nullptr;
        // The disc's folder, ending in '/'; normally the program's own.
        QString programFolder;
        CatalogueReader reader;
        // Opens an address with the desktop's default handler.
        std::function<void(const QString &url)> openUrl;
        // The per-user folder of the layout file; empty for none (nothing is
        // then read or written).
        QString configFolder;
        // The per-user cache folder, for the documents' text indexes; empty
        // for none (searching in document text then has no index).
        QString cacheFolder;
    };

    static constexpr const char *ProductTitle = "Skyrell Electronic AIP";
    static constexpr int DesignClientWidth = 1028;
    static constexpr int DesignClientHeight = 920;

    // Throws when a component, above all the document view, cannot be created.
    TfrmAIP(DocumentViewFactory &viewFactory, Environment environment, QWidget *parent = nullptr);
    ~TfrmAIP() override;

    // The first show: the normal bounds centred on the screen, then maximized.
    void showFirst();

    QString programFolder() const { return ProgramFolder; }
    QString currentSet() const { return CurrentSet; }
    bool allowRightImageEnlarge() const { return AllowRightImageEnlarge; }

    // State read by several handlers.
    QString ProgramFolder;
    QString CurrentSet;
    bool AllowRightImageEnlarge = false;

    // Components, by their design names.
    skyrell::ActionManager *ActionManager;
    QMenuBar *MainMenuBar;
    // Presents the layout's menu bar on MainMenuBar.
    MenuBarView *MainMenuBarView;
    CustomizeDialog *CustomizeDlg = nullptr;
    CatalogueConnection *ADOConnection;
    CatalogueTable *ADOTable1;
    CatalogueQuery *ADOQuery1;
    CatalogueTreeModel *browseModel;
    CatalogueTreeModel *searchModel;

    QWidget *clientArea;
    skyrell::Splitter *Splitter;
    Panel *pLeft;
    Panel *pAllBottomItems;
    TCaptionShape *Shape1;
    TCaptionShape *btnBrowsePane;
    TCaptionShape *btnSearchPane;
    CatalogueTreeView *TreeListBrowse;
    Panel *pSearch;
    QLabel *Label1;
    QToolButton *btnSearch;
    CatalogueTreeView *TreeListSearch;
    QLineEdit *edSearch;
    QCheckBox *cbWholeWord;
    // Our own search mode beside the catalogue search: the documents' text.
    QCheckBox *cbFullText;
    FullTextPane *FullTextResults;
    Panel *pStartImageLeft;
    QLabel *Image5;
    Panel *pAllTopItems;
    QLabel *Image4;
    Panel *Panel5;
    QLabel *Image1;
    Panel *Panel6;
    Panel *Panel3;
    QLabel *Image2;
    SelectorToolBar *ActionToolBar1;
    Panel *pRight;
    DocumentView *AcroPDF1;
    Panel *pStartImageRight;
    QLabel *iStartImageRight;
    // The status of a set being opened, over the browse tree: "Reading catalogue… 41 %".
    QLabel *lblOpenStatus;

    // Handlers.
    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void ActionDocSelectorExecute(QAction *sender);
    // Starts opening the set; the catalogue is read in a worker and the
    // browse tree is filled when it arrives (SetDatabaseRead).
    void OpenSetDatabase(const QString &folder);
    void SetDatabaseRead(const std::shared_ptr<const CatalogueSession> &session);
    bool SetOpening() const;
    // Waits for a set being opened, then shows it; nothing when none is.
    void FinishSetOpening();
    void ShowCatalogueDocument(const QString &fileName);
    void actShowExtraDocExecute(QAction *sender);
    void pStartImageRightResize();
    void SplitterCanResize(int &NewSize, bool &Accept);
    void SplitterPaint(QPainter &canvas);
    void actFullScreenExecute();
    void TreeListBrowseDblClick();
    void TreeListBrowseKeyUp(CatalogueTreeView *sender, int &key);
    void btnBrowsePaneClick();
    void btnSearchPaneClick();
    void actBrowsePaneExecute();
    void actSearchPaneExecute();
    void btnSearchClick();
    void TreeListSearchDblClick();
    void cbFullTextClick();
    void FullTextResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words);
    void actResetToolExecute();
    // Whether start-up leaves a stored layout alone.
    bool IgnoreStoredLayout() const { return false; }
    // The layout write of shutdown, after a confirmed close.
    void storeLayout();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDesign(DocumentViewFactory &viewFactory);
    void buildLeftPane();
    void buildSearchPane();
    void buildRightPane(DocumentViewFactory &viewFactory);
    void connectHandlers();
    // Runs a handler so that an error it raises goes to the error report.
    std::function<void()> guarded(void (TfrmAIP::*handler)());
    void setAvailability();
    void applyFonts();
    void swapTabColors();
    void loadDocument(const QString &path);
    void loadStoredLayout();
    void collapseBrowseTree();
    void buildBrowseTree();
    void showBrowseTree();
    void showOpenStatus(int percent);
    void failSetOpening();

    DialogService &m_dialogs;
    CatalogueReader m_reader;
    CatalogueOpener *m_opener = nullptr;
    // The browse tree of the table just opened, built in a worker; a tree
    // whose serial is no longer current belongs to a set closed since.
    QFuture<void> m_browseTree;
    std::shared_ptr<CatalogueTree> m_builtTree;
    quint64 m_treeSerial = 0;
    bool m_treeBuilding = false;
    std::function<void(const QString &)> m_openUrl;
    DockLayout *m_clientLayout = nullptr;
    QString m_configFolder;
    QString m_cacheFolder;
};

} // namespace skyrell
