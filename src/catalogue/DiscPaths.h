#pragma once

#include <QString>

namespace skyrell {

// Files on a disc authored on Windows, read on a file system that tells
// letter cases apart.
namespace DiscPaths {

// The folder of the running program, ending in '/'.
QString programFolder();

// A folder as the rest of the program composes paths from it: '/' separators, ending in '/'.
QString asFolder(const QString &path);

// A path as written, or, when nothing is there, the first entry that matches
// it without regard to letter case, one component at a time. Returns the
// path of an existing file (never a folder), or an empty string.
QString resolveFile(const QString &path);

// A file is present when an entry of that name exists and is not a folder.
inline bool fileExists(const QString &path) { return !resolveFile(path).isEmpty(); }

// A file name from a catalogue: its backslashes are folder separators.
QString fromCatalogueName(const QString &name);

} // namespace DiscPaths

} // namespace skyrell
