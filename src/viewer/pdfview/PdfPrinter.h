#pragma once

#include <QList>

class QPdfDocument;
class QPrinter;

namespace skyrell {

// Prints pages of a document, each scaled to fit the printable area of the
// paper and turned when that fits it better.
class PdfPrinter {
public:
    // Pages to print from the printer's settings: all, the range chosen in the
    // dialog (1-based, clamped to the document), or `currentPage` alone.
    static QList<int> pagesToPrint(const QPrinter &printer, int pageCount, int currentPage);

    // Returns false when the printer could not be started or was aborted.
    static bool print(QPdfDocument &document, QPrinter &printer, const QList<int> &pages);
};

} // namespace skyrell
