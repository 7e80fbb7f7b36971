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
// path of an existing regular file (symlinks followed), or an empty string:
// a folder, a FIFO or a device is no file, since opening one may block.
QString resolveFile(const QString &path);

// A file is present when a regular file of that name exists.
inline bool fileExists(const QString &path) { return !resolveFile(path).isEmpty(); }

// The file at `path`, found as resolveFile finds it, when it lies inside
// `folder`: the path may not leave the folder through "..", and the file's
// real location (symlinks followed) must lie inside `boundary`, or inside
// `folder` when no boundary is given. Returns the file's canonical path, or
// an empty string for a file that is absent or lies elsewhere. Every name
// that comes from the disc's content (catalogue rows, links between
// documents) is resolved this way, so no such name reaches outside the disc.
QString resolveFileInside(const QString &path, const QString &folder, const QString &boundary = {});

// Why an existing file cannot be read (permissions, for instance), or an
// empty string when it can.
QString readError(const QString &path);

// A file name from a catalogue: its backslashes are folder separators.
QString fromCatalogueName(const QString &name);

} // namespace DiscPaths

} // namespace skyrell
