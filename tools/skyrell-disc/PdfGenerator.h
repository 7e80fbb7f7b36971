#pragma once

#include "skyrell-disc/DiscDescription.h"
#include "skyrell-disc/PdfLinkUpdate.h"

#include <QString>

class QPainter;
class QRectF;

namespace skyrell {

// Draws a recipe's pages into a PDF file with QPdfWriter. The content is
// invented but deterministic: the same recipe gives the same pages. Documents
// of several pages get an outline and, on their first page, links to their
// pages; the recipe's "see also" entries link to other documents or the web.
// Needs a QGuiApplication (text is laid out with the platform's fonts).
class PdfGenerator {
public:
    bool write(const PdfRecipe &recipe, const QString &path, QString *error = nullptr) const;

private:
    // Links are collected in the painter's coordinates of their page.
    void drawPage(QPainter &painter, const QRectF &page, const PdfRecipe &recipe, int pageNumber,
                  QList<AddedLink> &links) const;
};

} // namespace skyrell
