/*
 * Keeps the found pages as a flat list and answers a view's questions about them by role. A new
 * search replaces the whole list in one model reset. Lookups by index go through one checked
 * function, so an index of another model yields no data. The answers for a role need no instance,
 * so another model can give the same ones.
 */
#include "navigation/fulltext/FullTextResultModel.h"

namespace skyrell::fulltext {

void FullTextResultModel::setResults(std::vector<FullTextResult> results)
{
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

const FullTextResult *FullTextResultModel::result(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= int(m_results.size()))
        return nullptr;
    // Points into m_results, so it holds only until the next setResults or clear.
    return &m_results[size_t(index.row())];
}

int FullTextResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QString FullTextResultModel::snippetHtml(const QString &snippet)
{
    // Escaped piece by piece, so text that looks like markup stays text.
    QString html;
    QString piece;
    // A mark ends the piece before it, which is escaped before the tag goes in; escaping the
    // finished text would turn the tags themselves into text.
    for (const QChar c : snippet) {
        if (c == SnippetOpen || c == SnippetClose) {
            html += piece.toHtmlEscaped() + (c == SnippetOpen ? QLatin1String("<b>") : QLatin1String("</b>"));
            piece.clear();
        } else {
            piece += c.isSpace() ? QChar(u' ') : c;
        }
    }
    return html + piece.toHtmlEscaped();
}

QVariant FullTextResultModel::data(const QModelIndex &index, int role) const
{
    const FullTextResult *r = result(index);
    return r ? resultData(*r, role) : QVariant();
}

QVariant FullTextResultModel::resultData(const FullTextResult &r, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Replacing the hit marks with nothing leaves plain text, and runs of white space shrink
        // to one space.
        return QStringLiteral("%1, page %2: %3")
            .arg(r.title)
            .arg(r.page)
            .arg(markSnippet(r.snippet, QString(), QString()).simplified());
    case Qt::ToolTipRole:
        return QStringLiteral("%1 (%2), page %3").arg(r.title, r.pdfFileName).arg(r.page);
    case TitleRole:
        return r.title;
    case PageRole:
        return r.page;
    case PdfFileNameRole:
        return r.pdfFileName;
    case IdRole:
        return r.id;
    case SnippetHtmlRole:
        return snippetHtml(r.snippet);
    default:
        return {};
    }
}

QHash<int, QByteArray> FullTextResultModel::roleNames() const
{
    // Starts from the base names so the standard roles keep theirs.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(TitleRole, "title");
    names.insert(PageRole, "page");
    names.insert(PdfFileNameRole, "pdfFileName");
    names.insert(IdRole, "id");
    names.insert(SnippetHtmlRole, "snippetHtml");
    return names;
}

} // namespace skyrell::fulltext
