#pragma once

#include "skyrell-disc/DiscDescription.h"

#include <QString>

namespace skyrell {

// Writes a disc from its description: each set's data.mdb and pdf folder,
// the stand-alone documents and autorun.inf. PDFs are copied or generated
// (generating needs a QGuiApplication).
class DiscBuilder {
public:
    // Refuses a non-empty output folder unless `force`; with `force` the files
    // of the description replace those of the same name, others are left.
    bool build(const DiscDescription &description, const QString &outDir, bool force, QString *error) const;

    static QString autorunText(const QList<IniSection> &sections);

private:
    bool writePdf(const PdfSource &pdf, const QString &folder, QString *error) const;
};

} // namespace skyrell
