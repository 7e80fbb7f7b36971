#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace skyrell {

class ActionBarLayout;

// The layout file "SkyrellConf.cfg": the bars of the action manager with
// every entry, the session count, the file's own name and the image list's
// name, as JSON:
//
//   { "format": "SkyrellConf", "version": 1, "fileName": "...",
//     "imageList": "ImageList1", "sessionCount": 57,
//     "showHints": true, "hintShortcuts": false,
//     "bars": [ { "name": "MainMenuBar", "visible": true, "adaptive": true,
//                 "animation": "unfold", "items": [ ENTRY, ... ] }, ... ] }
//   ENTRY: { "action": "actExit", "caption": "E&xit", "color": "default" | "#rrggbb",
//            "changes": ["modify", "move", "delete"], "visible": true,
//            "shortCut": "Alt+F4", "imageIndex": -1, "usageCount": 0,
//            "lastSession": 0, "items": [ ENTRY, ... ] }
//
// Readers take what they know from any version: unknown keys are ignored.
// A file that is too large, nested deeper than the bars allow, holds entries
// that are not objects, or lacks an entry the design does not let the user
// delete ("&Skyrell") is damaged and refused whole.
namespace LayoutFile {

constexpr const char *Name = "SkyrellConf.cfg";
// 2: the menu bar's "&Open Disc…" entry came in; a file of version 1 knew nothing of it.
// 3: the menu bar's "&Pinned" drop-down came in.
// 4: the "&Skyrell" drop-down's "&Changes since…" entry came in.
constexpr int Version = 4;
constexpr int OpenDiscVersion = 2;
constexpr int PinnedVersion = 3;
constexpr int ChangesVersion = 4;
// No real layout comes near this (the design's is about 3 KB); refusing a
// larger file before reading it keeps a damaged one from holding up the start.
constexpr qint64 MaxSize = 1024 * 1024;

// folder + "/SkyrellConf.cfg"; empty for an empty folder.
QString pathIn(const QString &folder);

// The file's content; false with a reason when it cannot be read or is
// larger than MaxSize (then nothing of it is read).
bool read(const QString &path, QByteArray *data, QString *error);

// Compact JSON.
QByteArray serialize(const ActionBarLayout &layout, const QString &fileName, const QString &imageListName);

// Reads a stored layout over `layout`, which holds the design: stored bars
// replace the design's entries of the bars of the same name, entries naming
// unknown actions are dropped, bars the design lacks are ignored. The
// session count is the stored one. False with a reason, `layout` untouched,
// when the data is not a layout file or is damaged. `version`, when given,
// receives the file's format version.
bool deserialize(const QByteArray &data, ActionBarLayout &layout, const std::function<bool(const QString &)> &isAction,
                 QString *error, int *version = nullptr);

// Replaces the file atomically (a temporary file in the same folder,
// renamed when complete), creating the folder. On any failure the old file
// stays as it was. `writeBody` stands in for the plain write in tests.
bool save(const QString &path, const QByteArray &data, QString *error,
          const std::function<bool(QIODevice &, const QByteArray &)> &writeBody = {});

// Removes what interrupted writes of the file at `path` left beside it: the
// temporary files of its atomic write, once untouched for a few seconds (a
// write in progress touches its file).
void removeStaleTemporaries(const QString &path);

} // namespace LayoutFile

} // namespace skyrell
