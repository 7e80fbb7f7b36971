/*
 * Draws a text-search hit as a small HTML document laid over the row's normal background. Painting
 * and measuring both go through the same layout step, so the height a row asks for matches the
 * lines later drawn in it. Rows without a page number are left to the base class in both.
 */
#include "navigation/TextResultDelegate.h"

#include "navigation/fulltext/FullTextResultModel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>
#include <QTreeView>

namespace skyrell {

namespace {

constexpr int Margin = 4;

using M = fulltext::FullTextResultModel;

// Tests that the role holds a value, not what the number is, so a page 0 would still count as a
// page.
bool isPage(const QModelIndex &index)
{
    return index.data(M::PageRole).isValid();
}

void layout(QTextDocument &doc, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    doc.setDefaultFont(option.font);
    doc.setDocumentMargin(0);
    // Within the view's width, less what a tree's indentation takes.
    const auto *tree = qobject_cast<const QTreeView *>(option.widget);
    // A child row loses one indentation step, or two when root rows have expanders as well. With a
    // widget 400 wide, an indentation of 20 and decorated roots, a child gets 400 - 24 - 40 = 336,
    // less 8 for the margins: 328.
    const int indent = tree && index.parent().isValid() ? tree->indentation() * (tree->rootIsDecorated() ? 2 : 1) : 0;
    const int width = option.widget ? option.widget->width() - 24 - indent : option.rect.width();
    doc.setTextWidth(std::max(120, width - 2 * Margin));
    // Hits keep dark text on their mark, also in a selected row.
    QString snippet = index.data(M::SnippetHtmlRole).toString();
    // Done on the snippet alone, before it joins the title, whose own bold must not get the mark.
    snippet.replace(QLatin1String("<b>"), QLatin1String("<b style=\"background-color:#ffe680; color:#000000\">"));
    const bool selected = option.state & QStyle::State_Selected;
    doc.setHtml(QStringLiteral("<div><b>%1</b>&nbsp;&nbsp;<span%2>page&nbsp;%3</span></div><div>%4</div>")
                    .arg(index.data(M::TitleRole).toString().toHtmlEscaped(),
                         selected ? QString() : QStringLiteral(" style=\"color:#2f6f95\""))
                    .arg(index.data(M::PageRole).toInt())
                    .arg(snippet));
}

} // namespace

void TextResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isPage(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the text cleared, the style draws just the background and selection; the document
    // supplies the words.
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextDocument doc;
    layout(doc, option, index);
    painter->save();
    painter->translate(option.rect.topLeft() + QPoint(Margin, Margin / 2));
    QAbstractTextDocumentLayout::PaintContext context;
    const bool selected = option.state & QStyle::State_Selected;
    context.palette = option.palette;
    context.palette.setColor(QPalette::Text, option.palette.color(
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive,
        selected ? QPalette::HighlightedText : QPalette::Text));
    // In the document's coordinates, as the painter has already been moved to the text's corner.
    context.clip = QRectF(0, 0, option.rect.width() - 2 * Margin, option.rect.height());
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize TextResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isPage(index))
        return QStyledItemDelegate::sizeHint(option, index);
    QTextDocument doc;
    layout(doc, option, index);
    // The height gains one Margin, which paint splits into half above and half below.
    return QSize(int(doc.idealWidth()) + 2 * Margin, int(doc.size().height()) + Margin);
}

} // namespace skyrell
