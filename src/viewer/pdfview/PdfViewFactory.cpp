#include "viewer/pdfview/PdfViewFactory.h"

#include "viewer/pdfview/PdfViewer.h"

namespace skyrell {

DocumentView *PdfViewFactory::createView(QWidget *parent)
{
    return new PdfViewer(parent);
}

} // namespace skyrell
