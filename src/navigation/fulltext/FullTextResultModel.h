#pragma once

#include "navigation/fulltext/FullTextSearch.h"

#include <QAbstractListModel>

#include <vector>

namespace skyrell::fulltext {

// The pages a full-text search found, best first, one row each.
class FullTextResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        PageRole,
        PdfFileNameRole,
        IdRole,
        // The snippet as rich text, its hits in <b> and everything else escaped.
        SnippetHtmlRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setResults(std::vector<FullTextResult> results);
    void clear() { setResults({}); }
    const FullTextResult *result(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString snippetHtml(const QString &snippet);
    // A result's data for a role, for any model that lists results.
    static QVariant resultData(const FullTextResult &result, int role);

private:
    std::vector<FullTextResult> m_results;
};

} // namespace skyrell::fulltext
