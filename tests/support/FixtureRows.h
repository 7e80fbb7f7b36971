#pragma once

#include "catalogue/CatalogueRow.h"
#include "jetwriter/JsonDescription.h"
#include "support/SharedFiles.h"

#include <QFile>
#include <optional>
#include <vector>

namespace testsupport {

// What a reference fixture's rows.json says was written into its data.mdb:
// the tables as described, and the catalogue's rows in storage order.
struct FixtureRows {
    QList<skyrell::jet::TableData> tables;
    std::vector<skyrell::CatalogueRow> documents;
    std::vector<skyrell::KeywordRow> keywords;

    const skyrell::jet::TableData *table(const QString &name) const
    {
        for (const skyrell::jet::TableData &t : tables) {
            if (t.spec.name == name)
                return &t;
        }
        return nullptr;
    }
};

namespace fixturerows {

// One described row's fields by column name; a column the table lacks, or a
// value of another kind, reads as Null.
class Fields {
public:
    Fields(const skyrell::jet::TableSpec &spec, const skyrell::jet::Row &row) : m_spec(spec), m_row(row) {}

    template <typename T>
    const T *get(const char *column) const
    {
        const int i = m_spec.columnIndex(QLatin1String(column));
        return i < 0 || i >= m_row.size() ? nullptr : std::get_if<T>(&m_row[i].data());
    }
    std::optional<QString> text(const char *column) const
    {
        const QString *v = get<QString>(column);
        return v ? std::optional(*v) : std::nullopt;
    }
    std::optional<qint32> integer(const char *column) const
    {
        const qint64 *v = get<qint64>(column);
        return v ? std::optional(qint32(*v)) : std::nullopt;
    }
    std::optional<skyrell::JetDate> date(const char *column) const
    {
        const double *v = get<double>(column);
        return v ? std::optional(*v) : std::nullopt;
    }

private:
    const skyrell::jet::TableSpec &m_spec;
    const skyrell::jet::Row &m_row;
};

} // namespace fixturerows

// The rows of the fixture folder `name`; nullopt when the shared material is
// absent or its description cannot be read.
inline std::optional<FixtureRows> fixtureRows(const QString &name)
{
    QFile file(fixture(name) + QStringLiteral("/rows.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString error;
    std::optional<QList<skyrell::jet::TableData>> tables = skyrell::jet::fromJsonDescription(file.readAll(), &error);
    if (!tables) {
        qWarning("%s/rows.json: %s", qPrintable(name), qPrintable(error));
        return std::nullopt;
    }
    FixtureRows out;
    out.tables = std::move(*tables);
    if (const skyrell::jet::TableData *document = out.table(QStringLiteral("Document"))) {
        for (const skyrell::jet::Row &row : document->rows) {
            const fixturerows::Fields f(document->spec, row);
            out.documents.push_back({f.integer("ID").value_or(0), f.integer("Parent"), f.text("Title"),
                                     f.text("ShortTitle"), f.date("InsertedDate"), f.date("ValidDate"),
                                     f.integer("ImageIndex"), f.text("PdfFileName"), f.text("HtmFileName")});
        }
    }
    if (const skyrell::jet::TableData *keyword = out.table(QStringLiteral("Keyword"))) {
        for (const skyrell::jet::Row &row : keyword->rows) {
            const fixturerows::Fields f(keyword->spec, row);
            out.keywords.push_back({f.text("word"), f.integer("DocId")});
        }
    }
    return out;
}

} // namespace testsupport
