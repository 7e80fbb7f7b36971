#pragma once

#include "catalogue/CatalogueRow.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "support/FixtureRows.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <optional>
#include <vector>

namespace skyrell::test {

// The reference catalogue's rows as rows.json lists them (storage order), or
// nullopt when the shared fixtures are not there.
using SampleCatalogue = testsupport::FixtureRows;

inline std::optional<SampleCatalogue> loadSample()
{
    std::optional<SampleCatalogue> sample = testsupport::fixtureRows(QStringLiteral("sample"));
    if (!sample || sample->documents.empty())
        return std::nullopt;
    return sample;
}

inline CatalogueRow row(qint32 id, std::optional<qint32> parent, std::optional<QString> title,
                        std::optional<QString> shortTitle = QString())
{
    CatalogueRow r;
    r.id = id;
    r.parent = parent;
    r.title = std::move(title);
    r.shortTitle = std::move(shortTitle);
    return r;
}

// The model's tree as IDs, children in parentheses: "1(3 2) 4". Reads the
// model only through QAbstractItemModel, as a view does.
inline QString outline(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex child = model.index(r, 0, parent);
        QString part = child.data(CatalogueTreeModel::IdRole).toString();
        if (model.rowCount(child) > 0)
            part += u'(' + outline(model, child) + u')';
        parts.append(part);
    }
    return parts.join(u' ');
}

} // namespace skyrell::test
