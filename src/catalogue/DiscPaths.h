#pragma once

#include <QString>

namespace skyrell {

class FolderNames;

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
// `names`, when given, holds the folders' listings across calls; without it
// each call that needs a listing makes its own.
QString resolveFile(const QString &path, FolderNames *names = nullptr);

// A file is present when a regular file of that name exists.
inline bool fileExists(const QString &path) { return !resolveFile(path).isEmpty(); }

// The file at `path`, found as resolveFile finds it, when it lies inside
// `folder`: the path may not leave the folder through "..", and the file's
// real location (symlinks followed) must lie inside `boundary`, or inside
// `folder` when no boundary is given; so must the folder's own. Returns the
// file's canonical path, or an empty string for a file that is absent or lies
// elsewhere. Every file the disc supplies (catalogues, autorun.inf,
// documents, links between documents) is resolved this way, so no symlink on
// the disc leads the program to a file elsewhere.
QString resolveFileInside(const QString &path, const QString &folder, const QString &boundary = {},
                          FolderNames *names = nullptr);

// A folder found as resolveFile finds files, when its real location lies
// inside `boundary` (or anywhere, when no boundary is given): its canonical
// path, or an empty string.
QString resolveFolderInside(const QString &path, const QString &boundary = {}, FolderNames *names = nullptr);

// Whether a folder's name, as the program was given it, can be read: a name
// whose bytes are not UTF-8 arrives with replacement characters and then
// names nothing that exists.
bool nameIsReadable(const QString &folder);

// Why an existing file cannot be read (permissions, for instance), or an
// empty string when it can.
QString readError(const QString &path);

// A file name from a catalogue: its backslashes are folder separators.
QString fromCatalogueName(const QString &name);

} // namespace DiscPaths

} // namespace skyrell
