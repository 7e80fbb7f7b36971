#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace skyrell {

// A link to add to a page: to a page of the same document, to another
// document (a path relative to this one's folder) or to a web address.
struct AddedLink {
    int page = 0;
    QRectF rect; // points, top-left origin
    int targetPage = -1;
    qreal targetTop = 0; // points from the target page's top
    QString file;
    QString url;
};

// An outline entry, in reading order; `level` 0 is the top.
struct AddedOutlineEntry {
    QString title;
    int page = 0;
    int level = 0;
};

// Adds links and an outline to a PDF file as the PDF writer of Qt writes it,
// which can write neither: an incremental update appended to the file (new
// versions of the catalogue and of the pages that get links, and the new
// objects) that every reader applies. `pageSizes` are the pages' sizes in
// points. Returns false, leaving `pdf` as it was, when the file is not laid
// out as expected (a classic cross-reference table, one flat page tree).
bool appendLinksAndOutline(QByteArray &pdf, const QList<QSizeF> &pageSizes, const QList<AddedLink> &links,
                           const QList<AddedOutlineEntry> &outline, QString *error = nullptr);

} // namespace skyrell
