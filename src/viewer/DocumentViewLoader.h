#pragma once

#include "viewer/DocumentView.h"

#include <QPluginLoader>
#include <QString>

namespace skyrell {

// Loads the document view module at run time.
class DocumentViewLoader {
public:
    explicit DocumentViewLoader(QString modulePath = defaultModulePath());

    // The module's factory, or nullptr with the reason in errorMessage.
    DocumentViewFactory *factory(QString *errorMessage);

    // The module installed beside the running program.
    static QString defaultModulePath();

private:
    QPluginLoader m_loader;
};

} // namespace skyrell
