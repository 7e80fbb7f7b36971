#pragma once

#include "app/TfrmAIPDesign.h"
#include "catalogue/CatalogueReader.h"

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace skyrell {

class ActionManager;
class CatalogueSession;
class ChangesNavigator;
class CustomizeDialog;
class CycleNotice;
class DialogService;
class DocumentShower;
class DocumentViewFactory;
class OpenSet;
class PinNavigator;

// The main window. It composes the design's widgets (TfrmAIPDesign), the
// open set (OpenSet, with the catalogue's data components), the browse and
// search panes, the document path (DocumentShower) and the command bars, and
// carries the design's handlers, each handing over to the part that does the
// work. Its parts are found by their design names as object names.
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
        // The per-user data folder, for the pinned documents; empty for none
        // (pins then last for the run).
        QString dataFolder;
        // Today's date (UTC), which tells whether the disc's AIRAC cycle is
        // still in force; empty for the clock's.
        std::function<QDate()> today;
        // Whether what the window does not show at start (the browse tree,
        // the search pane, the commands' handlers) waits for completeWindow(),
        // so the window is seen sooner. Otherwise it is built at once.
        bool completeAfterFirstPaint = false;
    };

    static constexpr const char *ProductTitle = "Skyrell Electronic AIP";
    static constexpr int DesignClientWidth = 1028;
    static constexpr int DesignClientHeight = 920;

    // Throws when a component, above all the document view, cannot be created.
    TfrmAIP(DocumentViewFactory &viewFactory, Environment environment, QWidget *parent = nullptr);
    ~TfrmAIP() override;

    // The first show: the normal bounds centred on the screen, then maximized.
    void showFirst();

    // Builds what waited for the first paint; nothing when it is built. Until
    // then the commands do nothing.
    void completeWindow();

    // The toolbars' customising dialog, built when first asked for.
    CustomizeDialog *customizeDialog();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString programFolder() const { return ProgramFolder; }
    QString currentSet() const;
    bool allowRightImageEnlarge() const { return AllowRightImageEnlarge; }

    // Handlers, by the design's names.
    void FormCreate();
    // Whether the user agrees to close.
    bool FormCloseQuery();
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
    bool SplitterCanResize(int NewSize) const;
    void SplitterPaint(QPainter &canvas);
    void actFullScreenExecute();
    void TreeListBrowseDblClick(const QString &pdfFileName, bool inNewTab = false);
    void btnBrowsePaneClick();
    void btnSearchPaneClick();
    void actBrowsePaneExecute();
    void actSearchPaneExecute();
    void btnSearchClick();
    void TreeListSearchDblClick(qint32 id, bool inNewTab = false);
    void FullTextResultChosen(const QString &pdfFileName, qint32 id, int page, const QString &words,
                              bool inNewTab = false);
    void actResetToolExecute();
    // "&Open Disc…": a folder chosen in a dialog replaces the disc shown.
    void actOpenDiscExecute();
    // Ctrl+D: the document shown, at its page, joins "&Pinned".
    void actPinDocumentExecute();
    void actRemovePinExecute();
    // Whether start-up leaves a stored layout alone.
    bool IgnoreStoredLayout() const { return false; }
    // The layout write of shutdown, after a confirmed close.
    void storeLayout();

    void connectHandlers();
    // Runs a handler so that an error it raises goes to the error report.
    std::function<void()> guarded(void (TfrmAIP::*handler)());
    void setAvailability();
    // Shows the browse tree or the search pane under its tab.
    void showPane(QWidget *pane);
    // What the window takes from the disc: its sets, caption date and options.
    void readDisc();
    // Another disc, as a fresh start of the sets.
    void switchDisc(const QString &folder);
    void loadStoredLayout();

    DialogService &m_dialogs;
    std::function<void(const QString &)> m_openUrl;
    QString m_configFolder;
    QString m_cacheFolder;
    QString m_dataFolder;

    QString ProgramFolder;
    bool AllowRightImageEnlarge = false;

    // The command bars' model, by its design name.
    skyrell::ActionManager *ActionManager;
    CustomizeDialog *CustomizeDlg = nullptr;
    // The open set, with the design's ADOConnection, ADOTable1 and ADOQuery1.
    OpenSet *m_openSet;

    // The design's widgets; plain pointers, owned by their Qt parents.
    TfrmAIPDesign ui;
    DocumentShower *m_shower = nullptr;
    PinNavigator *m_pinning = nullptr;
    CycleNotice *m_cycleNotice = nullptr;
    // What changed since an earlier release of the open set.
    ChangesNavigator *m_changes = nullptr;
};

} // namespace skyrell
