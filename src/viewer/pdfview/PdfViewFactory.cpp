/*
 * Creates a DocumentTabs, not a single viewer, under the given parent.
 */
#include "viewer/pdfview/PdfViewFactory.h"

#include "viewer/pdfview/DocumentTabs.h"

namespace skyrell {

DocumentView *PdfViewFactory::createView(QWidget *parent)
{
    return new DocumentTabs(parent);
}

} // namespace skyrell
