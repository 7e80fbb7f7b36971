#pragma once

#include "catalogue/release/PageHash.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace skyrell {
class DocumentRowSource;
}

namespace skyrell::release {

// A catalogue row as a comparison of releases needs it.
struct ReleaseRow {
    qint32 id = 0;
    std::optional<qint32> parent;
    QString title;
    QString shortTitle;
    QString pdfFileName;

    bool operator==(const ReleaseRow &) const = default;
};

// What a set of one disc release held: its rows in catalogue order, and per
// document read the hashes of its pages (their count is the page count).
// A document that could not be read, or was not read, has no entry.
struct ReleaseRecord {
    QString set;
    QString release;
    std::vector<ReleaseRow> rows;
    QHash<QString, std::vector<PageHashes>> documents; // by PdfFileName

    bool operator==(const ReleaseRecord &) const = default;

    static std::vector<ReleaseRow> rowsOf(const DocumentRowSource &source);

    // A compact binary form with its own format line and a checksum: a
    // damaged or foreign file is told from a sound one.
    QByteArray serialize() const;
    static std::optional<ReleaseRecord> deserialize(const QByteArray &bytes, QString *error = nullptr);
    // The set and release a serialised record names, read from its start
    // alone (the history lists records without loading them).
    static std::optional<std::pair<QString, QString>> peekKey(const QByteArray &start);

    static constexpr char Magic[] = "skyrell-release 1\n";
    // Bounds that keep a foreign file from asking for absurd amounts of memory.
    static constexpr quint32 MaxRows = 4'000'000;
    static constexpr quint32 MaxPages = 100'000;
    static constexpr qint64 MaxBytes = qint64(512) << 20;
};

} // namespace skyrell::release
