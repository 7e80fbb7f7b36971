#pragma once

#include "catalogue/CatalogueRow.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <optional>
#include <vector>

namespace skyrell::test {

struct SampleCatalogue {
    std::vector<CatalogueRow> documents;
    std::vector<KeywordRow> keywords;
};

inline std::optional<QString> optionalText(const QJsonValue &value)
{
    return value.isNull() ? std::nullopt : std::optional(value.toString());
}

inline std::optional<qint32> optionalInt(const QJsonValue &value)
{
    return value.isNull() ? std::nullopt : std::optional(qint32(value.toInteger()));
}

inline std::optional<JetDate> optionalDate(const QJsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDate(1899, 12, 30).daysTo(at.date()) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

// The reference catalogue's rows as rows.json lists them (storage order), or
// nullopt when the shared fixtures are not there.
inline std::optional<SampleCatalogue> loadSample()
{
    QFile file(QStringLiteral(SKYRELL_SHARED_DIR "/fixtures/sample/rows.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonArray tables = QJsonDocument::fromJson(file.readAll()).object().value(u"tables").toArray();
    SampleCatalogue sample;
    for (const QJsonValue &table : tables) {
        const QJsonArray rows = table[u"rows"].toArray();
        if (table[u"name"].toString() == u"Document") {
            for (const QJsonValue &r : rows) {
                sample.documents.push_back(CatalogueRow{
                    qint32(r[u"ID"].toInteger()), optionalInt(r[u"Parent"]),
                    optionalText(r[u"Title"]), optionalText(r[u"ShortTitle"]),
                    optionalDate(r[u"InsertedDate"]), optionalDate(r[u"ValidDate"]),
                    optionalInt(r[u"ImageIndex"]), optionalText(r[u"PdfFileName"]),
                    optionalText(r[u"HtmFileName"])});
            }
        } else if (table[u"name"].toString() == u"Keyword") {
            for (const QJsonValue &r : rows)
                sample.keywords.push_back(KeywordRow{optionalText(r[u"word"]), optionalInt(r[u"DocId"])});
        }
    }
    if (sample.documents.empty())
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
