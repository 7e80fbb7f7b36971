#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace skyrell {

// A Jet Date/Time value as stored: days since 1899-12-30, the fraction the time of day.
using JetDate = double;

// One row of the catalogue table `Document`. Null is kept apart from the empty
// text: the search treats them differently.
struct CatalogueRow {
    qint32 id = 0;
    std::optional<qint32> parent;
    std::optional<QString> title;
    std::optional<QString> shortTitle;
    std::optional<JetDate> insertedDate;
    std::optional<JetDate> validDate;
    std::optional<qint32> imageIndex;
    std::optional<QString> pdfFileName;
    std::optional<QString> htmFileName;

    bool operator==(const CatalogueRow &) const = default;
};

// One row of the table `Keyword`.
struct KeywordRow {
    std::optional<QString> word;
    std::optional<qint32> docId;

    bool operator==(const KeywordRow &) const = default;
};

} // namespace skyrell
