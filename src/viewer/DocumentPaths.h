#pragma once

#include <QString>

namespace skyrell {

// Where the documents of a disc lie.
namespace DocumentPaths {

// discFolder + set + "/pdf/" + the catalogue's file name, composed as it
// stands (a backslash in the name is a folder separator).
QString catalogueDocument(const QString &discFolder, const QString &set, const QString &pdfFileName);

// The stand-alone document of a menu action's tag: "Help", "News",
// "Validity", "Liability", "about"; empty for any other tag.
QString standaloneName(int tag);
QString standaloneDocument(const QString &discFolder, const QString &name);

} // namespace DocumentPaths

} // namespace skyrell
