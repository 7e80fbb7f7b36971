#include "PdfViewFactory.h"

#include "PdfViewer.h"

namespace skyrell {

DocumentView *PdfViewFactory::createView(QWidget *parent)
{
    return new PdfViewer(parent);
}

} // namespace skyrell
