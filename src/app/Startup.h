#pragma once

#include "catalogue/CatalogueReader.h"
#include "app/TfrmAIP.h"

#include <QString>
#include <functional>
#include <memory>

namespace skyrell {

class DeferredDocumentView;
class DialogService;
class DocumentViewLoader;

struct StartupOptions {
    // The disc's folder, ending in '/'.
    QString discFolder;
    // The document view module; the one beside the program unless a test says otherwise.
    QString modulePath;
    CatalogueReader reader;
    // Asks the desktop to open a file or address, without waiting or checking.
    std::function<void(const QString &target)> desktopOpen;
    // Where the layout file lives; empty for none.
    QString configFolder;
    // Where the documents' text indexes live; empty for none.
    QString cacheFolder;
    // Where the pinned documents are kept; empty for none.
    QString dataFolder;
};

// Builds the main window. When that fails, above all when the document view
// module is missing, the user is offered the PDF reader installer from the
// disc instead, and no window is shown. The module is loaded once the window
// has first been painted, into a stand-in that keeps the view's place.
class Startup {
public:
    static const QString ViewMissingMessage;
    static constexpr const char *InstallerName = "acro708.exe";

    Startup(DialogService &dialogs, StartupOptions options);
    ~Startup();

    // The shown main window, or nullptr after the failure dialog. The window
    // uses the view module this object loaded: keep the Startup alive longer.
    std::unique_ptr<TfrmAIP> createMainWindow();

private:
    void attachView(TfrmAIP *window, DeferredDocumentView *standIn);
    void offerInstaller();

    DialogService &m_dialogs;
    StartupOptions m_options;
    std::unique_ptr<DocumentViewLoader> m_loader;
};

} // namespace skyrell
