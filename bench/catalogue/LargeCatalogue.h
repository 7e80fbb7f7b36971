/*
 * Derives every row and keyword from its id alone, so a given count yields the same catalogue
 * content on each run, then passes both lists to the writer in one call and reports a failure on
 * stderr and as false.
 */
#pragma once

#include "jetwriter/CatalogueTables.h"

#include <QString>
#include <cstdio>

// A catalogue shaped like a large AIP: 100 parts of 10 sections of 100
// documents, three keywords per document.
inline bool writeLargeCatalogue(const QString &path, int documents = 100'000)
{
    QList<skyrell::CatalogueRow> rows;
    QList<skyrell::KeywordRow> keywords;
    rows.reserve(documents);
    for (int id = 1; id <= documents; ++id) {
        skyrell::CatalogueRow row;
        row.id = id;
        // Id 1001 is a root, 1101 hangs under 1001, and 1157 under 1101.
        if (id % 1000 == 1)
            row.parent = std::nullopt;
        else if (id % 100 == 1)
            row.parent = (id / 1000) * 1000 + 1;
        else
            row.parent = (id / 100) * 100 + 1;
        row.title = QStringLiteral("AD 2 ES%1 Document %2 aerodrome chart").arg(id % 997, 2, 36).arg(id);
        row.shortTitle = QStringLiteral("ES%1").arg(id % 4000);
        row.pdfFileName = QStringLiteral("DOC_%1.pdf").arg(id);
        rows.push_back(row);
        // Document 1 gets kw7 to kw9 and document 2 kw14 to kw16; the numbers repeat after 5,000
        // documents.
        for (int k = 0; k < 3; ++k)
            keywords.push_back({QStringLiteral("kw%1").arg((id * 7 + k) % 5000), id});
    }
    QString error;
    if (!skyrell::jet::writeCatalogue(path, rows, keywords, true, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}
