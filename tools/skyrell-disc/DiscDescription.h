#pragma once

#include "catalogue/CatalogueRow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace skyrell {

// How a generated PDF looks.
struct PdfRecipe {
    enum class Kind { Text, Chart, List };
    enum class Orientation { Portrait, Landscape, Mixed };

    QString title;
    QString subtitle;            // e.g. the section's short title, in the page header
    QString footer;              // the edition line at the foot of every page
    Kind kind = Kind::Text;
    QString chart;               // Chart: "aerodrome", "approach" or "area"
    int pages = 1;
    Orientation orientation = Orientation::Portrait; // Mixed: every second page landscape
    QStringList paragraphs;      // given text; generated when empty
    // Links drawn on the first page: to another document (a path relative to
    // this one's folder) or to a web address.
    struct SeeAlso {
        QString text;
        QString file;
        QString url;
    };
    QList<SeeAlso> seeAlso;
};

// One PDF file of a disc: copied from a file beside the description, or generated.
struct PdfSource {
    QString fileName;            // relative to its folder, '/' separated
    QString copyFrom;            // absolute path; empty to generate
    PdfRecipe recipe;
};

struct SetDescription {
    QString folder;
    QList<CatalogueRow> rows;    // in the order they are stored
    QList<KeywordRow> keywords;
    QList<PdfSource> pdfs;       // the files of the set's pdf folder
};

struct IniSection {
    QString name;
    QList<std::pair<QString, QString>> keys;
};

// A disc as a publisher describes it (see tools/demo-disc/README.md).
struct DiscDescription {
    QList<SetDescription> sets;
    QList<PdfSource> documents;  // the stand-alone documents beside the program
    QList<IniSection> autorun;   // empty: no autorun.inf

    // Relative paths (copy sources) are taken from baseFolder.
    static std::optional<DiscDescription> parse(const QByteArray &json, const QString &baseFolder,
                                                QString *error);
    static std::optional<DiscDescription> load(const QString &path, QString *error);
};

} // namespace skyrell
