#pragma once

#include <QStyledItemDelegate>

namespace skyrell {

// Draws a page found in the documents' text as two short paragraphs: the
// document and page, then the text around the hit with the hit in bold on a
// pale mark. A row that is no page (a set's caption) is drawn plainly.
class TextResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace skyrell
