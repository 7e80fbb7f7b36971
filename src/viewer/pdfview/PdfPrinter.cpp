#include "viewer/pdfview/PdfPrinter.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace skyrell {

namespace {
// Print at no more than this resolution and pixel count, so a chart the size
// of a wall does not ask for gigabytes on its way to an office printer.
constexpr qreal MaxPrintDpi = 300;
constexpr qint64 MaxPrintPixels = 60ll * 1000 * 1000;
}

QList<int> PdfPrinter::pagesToPrint(const QPrinter &printer, int pageCount, int currentPage)
{
    QList<int> pages;
    if (pageCount <= 0)
        return pages;
    int first = 0;
    int last = pageCount - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        if (printer.fromPage() > 0) {
            first = std::clamp(printer.fromPage() - 1, 0, pageCount - 1);
            last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, pageCount - 1);
        }
        break;
    case QPrinter::CurrentPage:
        first = last = std::clamp(currentPage, 0, pageCount - 1);
        break;
    default:
        break;
    }
    for (int page = first; page <= last; ++page)
        pages.append(page);
    return pages;
}

bool PdfPrinter::print(QPdfDocument &document, QPrinter &printer, const QList<int> &pages)
{
    QPainter painter;
    if (pages.isEmpty() || !painter.begin(&printer))
        return false;
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal dpi = std::min<qreal>(printer.resolution(), MaxPrintDpi);
    bool first = true;
    for (int page : pages) {
        if (page < 0 || page >= document.pageCount())
            continue;
        if (!first && !printer.newPage())
            return false;
        first = false;

        const QSizeF points = document.pagePointSize(page);
        if (points.isEmpty())
            continue;
        // Turn the page when its orientation differs from the paper's.
        const bool turn = (points.width() > points.height()) != (paper.width() > paper.height());
        const QSizeF shown = turn ? points.transposed() : points;
        const qreal scale = std::min(paper.width() / shown.width(), paper.height() / shown.height());
        const QSizeF target = shown * scale;

        // Render at the printer's resolution (capped), not at the printed size in device units.
        qreal pixelsPerPoint = std::min(dpi / 72.0, scale);
        const qreal area = points.width() * points.height() * pixelsPerPoint * pixelsPerPoint;
        if (area > MaxPrintPixels)
            pixelsPerPoint *= std::sqrt(MaxPrintPixels / area);
        const QSize imageSize((points * pixelsPerPoint).toSize().expandedTo(QSize(1, 1)));
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        QImage image = document.render(page, imageSize, options);
        if (image.isNull())
            continue;

        painter.save();
        // The painter's origin is the printable area's top left corner.
        painter.translate(paper.width() / 2.0, paper.height() / 2.0);
        if (turn)
            painter.rotate(90);
        const QRectF rect(-target.width() / 2, -target.height() / 2, target.width(), target.height());
        const QRectF unturned = turn ? QRectF(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width()) : rect;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(unturned, image);
        painter.restore();
    }
    return painter.end();
}

} // namespace skyrell
