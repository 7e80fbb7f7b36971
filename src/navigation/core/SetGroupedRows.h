#pragma once

#include "catalogue/CatalogueRows.h"

#include <QString>
#include <memory>
#include <vector>

namespace skyrell {

// Rows found in several sets as one source for a result tree: each set's
// caption is a row at the top, with the set's rows below it, as its own
// tree would place them. IDs are made anew (1, 2, … in that order), since
// the sets' own IDs overlap; origin() tells a row's set and its own ID.
class SetGroupedRows final : public DocumentRowSource {
public:
    struct Group {
        QString set;     // the set's folder
        QString caption; // the set's caption on its selector
        std::shared_ptr<const DocumentRowSource> rows; // in ascending ID
    };
    // Where a row comes from; `id` is 0 for a group's caption row.
    struct Origin {
        int group = -1;
        qint32 id = 0;
    };

    // Groups without rows are left out.
    explicit SetGroupedRows(std::vector<Group> groups);

    const std::vector<Group> &groups() const { return m_groups; }
    // The rows found, caption rows not counted.
    int resultCount() const { return rowCount() - int(m_groups.size()); }
    Origin origin(qint32 id) const;

    int rowCount() const override { return m_starts.empty() ? 0 : m_starts.back(); }
    qint32 id(int row) const override { return row + 1; }
    std::optional<qint32> parent(int row) const override;
    QStringView title(int row) const override;
    QStringView shortTitle(int row) const override;
    CatalogueRow row(int row) const override;
    QStringView pdfFileNameView(int row) const override;

private:
    // The group of a row, and the row's place in it (-1 for its caption).
    std::pair<int, int> locate(int row) const;

    std::vector<Group> m_groups;
    // The first row of each group, and the row count at the end.
    std::vector<int> m_starts;
};

} // namespace skyrell
