#pragma once

#include <QString>
#include <array>

namespace skyrell {

// The six document sets a disc may hold, identified by the Tag of their
// selector action.
struct DocumentSet {
    int tag;
    const char *actionName;
    const char *caption;        // the action's caption
    const char *toolbarCaption; // the selector toolbar's caption, with its accelerator
    const char *folder;
};

namespace DocumentSets {

// In tag order 1..6.
const std::array<DocumentSet, 6> &all();

// The set of a tag, or nullptr for any other tag.
const DocumentSet *forTag(int tag);

// The order in which the selector toolbar and the menu list the sets.
const std::array<int, 6> &displayOrder();

// discFolder + folder + "/data.mdb": the set's catalogue.
QString cataloguePath(const QString &discFolder, const QString &folder);

// The set's catalogue file as it is read: found as documents are, on the
// disc; empty when there is none there.
QString catalogueFile(const QString &discFolder, const QString &folder);

// What the user is told when a set's catalogue cannot be opened.
inline const QString OpenFailureMessage =
    QStringLiteral("No Data is supplied, Damaged CDROM or incomplete copy. Please Contact nerith website.");

// Whether the set's catalogue file is present on the disc (one that leads
// off the disc is not).
bool isAvailable(const QString &discFolder, const DocumentSet &set);

} // namespace DocumentSets

} // namespace skyrell
