#pragma once

#include "DiscDescription.h"

#include <QString>

class QPainter;
class QRectF;

namespace skyrell {

// Draws a recipe's pages into a PDF file with QPdfWriter. The content is
// invented but deterministic: the same recipe gives the same pages. Needs a
// QGuiApplication (text is laid out with the platform's fonts).
class PdfGenerator {
public:
    bool write(const PdfRecipe &recipe, const QString &path, QString *error = nullptr) const;

private:
    void drawPage(QPainter &painter, const QRectF &page, const PdfRecipe &recipe, int pageNumber) const;
};

} // namespace skyrell
