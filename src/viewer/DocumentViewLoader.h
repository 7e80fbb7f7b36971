#pragma once

#include "viewer/DocumentView.h"

#include <QPluginLoader>
#include <QString>

namespace skyrell {

// Loads the document view module at run time.
class DocumentViewLoader {
public:
    explicit DocumentViewLoader(QString modulePath = defaultModulePath());

    // Whether the file is a document view module, told from its plugin data
    // without loading it (which brings in the PDF engine and its libraries);
    // if not, the reason is in errorMessage.
    bool isModule(QString *errorMessage) const;
    // Loads the module: its factory, or nullptr with the reason in errorMessage.
    DocumentViewFactory *factory(QString *errorMessage);

    // The module installed beside the running program.
    static QString defaultModulePath();

private:
    QPluginLoader m_loader;
};

} // namespace skyrell
