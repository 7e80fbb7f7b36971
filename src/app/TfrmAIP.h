#pragma once

#include "app/TfrmAIPDesign.h"
#include "catalogue/CatalogueReader.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class QAction;

namespace skyrell {

class ActionManager;
class BrowsePane;
class CatalogueConnection;
class CatalogueOpener;
class CatalogueQuery;
class CatalogueSession;
class CatalogueTable;
class CustomizeDialog;
class DialogService;
class DocumentViewFactory;
class FolderNames;
class SearchPane;

// The main window. It composes the design's widgets (TfrmAIPDesign), the
// catalogue's data components, the browse and search panes and the command
// bars, and carries the handlers that tie them together. Its parts are found
// by their design names as object names.
class TfrmAIP : public QMainWindow {
    Q_OBJECT
    // The state its handlers share, readable by name like its parts.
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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString programFolder() const { return ProgramFolder; }
    QString currentSet() const { return CurrentSet; }
    bool allowRightImageEnlarge() const { return AllowRightImageEnlarge; }

    // Handlers, by the design's names.
    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void ActionDocSelectorExecute(QAction *sender);
    // Starts opening the set; the catalogue is read in a worker and the
    // browse pane builds its tree when it arrives (SetDatabaseRead).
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
    void TreeListBrowseDblClick(const QString &pdfFileName);
    void btnBrowsePaneClick();
    void btnSearchPaneClick();
    void actBrowsePaneExecute();
    void actSearchPaneExecute();
    void btnSearchClick();
    void TreeListSearchDblClick(qint32 id);
    void FullTextResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words);
    void actResetToolExecute();
    // "&Open Disc…": a folder chosen in a dialog replaces the disc shown.
    void actOpenDiscExecute();
    // Whether start-up leaves a stored layout alone.
    bool IgnoreStoredLayout() const { return false; }
    // The layout write of shutdown, after a confirmed close.
    void storeLayout();

    void connectHandlers();
    // Runs a handler so that an error it raises goes to the error report.
    std::function<void()> guarded(void (TfrmAIP::*handler)());
    void setAvailability();
    // What the window takes from the disc: its sets, caption date and options.
    void readDisc();
    // Another disc, as a fresh start of the sets.
    void switchDisc(const QString &folder);
    void swapTabColors();
    void loadDocument(const QString &path);
    void loadStoredLayout();
    void browseTreeShown();
    void showOpenStatus(int percent);
    void failSetOpening();

    DialogService &m_dialogs;
    CatalogueReader m_reader;
    std::function<void(const QString &)> m_openUrl;
    QString m_configFolder;
    QString m_cacheFolder;

    QString ProgramFolder;
    QString CurrentSet;
    // The listings of the current set's folders, shared with the text index's worker.
    std::shared_ptr<FolderNames> m_setFolders;
    bool AllowRightImageEnlarge = false;

    // The data components and the command bars' model, by their design names.
    skyrell::ActionManager *ActionManager;
    CatalogueConnection *ADOConnection;
    CatalogueTable *ADOTable1;
    CatalogueQuery *ADOQuery1;
    CustomizeDialog *CustomizeDlg = nullptr;
    CatalogueOpener *m_opener;

    // The design's widgets; plain pointers, owned by their Qt parents.
    TfrmAIPDesign ui;
    BrowsePane *m_browse = nullptr;
    SearchPane *m_search = nullptr;
};

} // namespace skyrell
