#pragma once

#include <QString>

namespace skyrell {

class FolderNames;

// Where the documents of a disc lie.
namespace DocumentPaths {

// discFolder + set + "/pdf/" + the catalogue's file name, composed as it
// stands (a backslash in the name is a folder separator).
QString catalogueDocument(const QString &discFolder, const QString &set, const QString &pdfFileName);

// The stand-alone document of a menu action's tag: "Help", "News",
// "Validity", "Liability", "about"; empty for any other tag.
QString standaloneName(int tag);
QString standaloneDocument(const QString &discFolder, const QString &name);

// The file to load for a catalogue row: the composed path resolved inside the
// set's "pdf" folder (symlinks may lead elsewhere on the disc), as a
// canonical path; empty when there is no such file or the name leads out of
// the folder or off the disc, which the viewer reports as a file not on the
// disc. Whoever resolves a set's many names passes the set's `names`, so that
// its folders are listed once rather than at every name not found as written.
QString resolveCatalogueDocument(const QString &discFolder, const QString &set, const QString &pdfFileName,
                                 FolderNames *names = nullptr);

// The same for a stand-alone document, which must lie inside the disc folder.
QString resolveStandaloneDocument(const QString &discFolder, const QString &name);

// The document a link of `fromDocument` leads to: `target` as the link names
// it (relative to the linking document, absolute, or a file: address; with
// backslashes or slashes), resolved inside the disc folder, or inside the
// linking document's folder when there is no disc. Empty when there is no
// such file or it lies off the disc.
QString resolveLinkedDocument(const QString &discFolder, const QString &fromDocument, const QString &target);

// What the user is told when a document that is on the disc cannot be read
// (its permissions, for instance); empty when it can be read.
QString readFailureMessage(const QString &path);

} // namespace DocumentPaths

} // namespace skyrell
