#pragma once

#include "viewer/DocumentView.h"

#include <QObject>

namespace skyrell {

// The module's entry point: makes PDF views for the main window.
class PdfViewFactory : public QObject, public DocumentViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SkyrellDocumentViewFactory_iid)
    Q_INTERFACES(skyrell::DocumentViewFactory)
public:
    DocumentView *createView(QWidget *parent) override;
};

} // namespace skyrell
