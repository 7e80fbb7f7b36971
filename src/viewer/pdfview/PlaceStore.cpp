/*
 * Keeps the place where the reader left each document, in memory for this run and in a JSON file
 * for later ones. setDisc chooses the disc's key and loads the file into m_state; until it gets a
 * folder that exists and a file name, nothing is written. place() asks this run's memory first,
 * then m_state. remember() and rememberModes() change m_state and write the whole file at once, so
 * there is no separate save step.
 */
#include "viewer/pdfview/PlaceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace skyrell {

namespace {

const QString Format = QStringLiteral("skyrell-viewer-places");
constexpr int Version = 1;
// A state file is a few kilobytes; anything much larger is not ours.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

QString zoomName(ViewPlace::Zoom zoom)
{
    switch (zoom) {
    case ViewPlace::Zoom::FitWidth: return QStringLiteral("fitWidth");
    case ViewPlace::Zoom::FitPage: return QStringLiteral("fitPage");
    case ViewPlace::Zoom::Custom: break;
    }
    return QStringLiteral("custom");
}

// Tries each mode through zoomName, so both directions share one set of names. A new mode has to
// be added to this list too, or its stored name is not recognised.
std::optional<ViewPlace::Zoom> zoomFromName(const QString &name)
{
    for (ViewPlace::Zoom zoom : {ViewPlace::Zoom::Custom, ViewPlace::Zoom::FitWidth, ViewPlace::Zoom::FitPage}) {
        if (zoomName(zoom) == name)
            return zoom;
    }
    return std::nullopt;
}

// Yields an empty object for whatever cannot be used (no regular file, too large, unreadable, not
// JSON, another format or version), so callers start from an empty state without handling errors.
QJsonObject readState(const QString &fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != Format
        || root.value(QStringLiteral("version")).toInt() != Version)
        return {};
    return root;
}

// The defaults are chosen to fail the check below: a missing or non-numeric page becomes -1, the
// other numbers NaN. The path stays unset for the caller to fill in.
std::optional<ViewPlace> placeFromJson(const QJsonValue &value)
{
    const QJsonObject entry = value.toObject();
    const double page = entry.value(QStringLiteral("page")).toDouble(-1);
    const double x = entry.value(QStringLiteral("x")).toDouble(NAN);
    const double y = entry.value(QStringLiteral("y")).toDouble(NAN);
    const double zoom = entry.value(QStringLiteral("zoom")).toDouble(NAN);
    const std::optional<ViewPlace::Zoom> mode = zoomFromName(entry.value(QStringLiteral("zoomMode")).toString());
    // Page 2.5 is refused because its floor is 2, and the upper bound keeps the conversion to int
    // in range. The zoom test is a negated range so that NaN, which fails every comparison, is
    // refused as well.
    if (page < 0 || page > 1e6 || page != std::floor(page) || !std::isfinite(x) || !std::isfinite(y)
        || !(zoom > 0.01 && zoom < 100) || !mode)
        return std::nullopt;
    ViewPlace place;
    place.page = int(page);
    place.location = QPointF(x, y);
    place.zoom = zoom;
    place.zoomMode = *mode;
    return place;
}

} // namespace

QString PlaceStore::defaultFileName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("places.json"));
}

void PlaceStore::setDisc(const QString &folder, const QString &release, const QString &fileName)
{
    // Empty when the folder does not exist, which then leaves the file name and the state empty
    // too.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    m_folder = canonical.isEmpty() ? QString() : canonical;
    // Keyed by release, a disc finds its places again when mounted under another folder; without
    // one, the folder has to be the same.
    m_discKey = !release.trimmed().isEmpty() ? QStringLiteral("release:") + release.trimmed()
                                             : QStringLiteral("folder:") + m_folder;
    m_fileName = m_folder.isEmpty() ? QString() : fileName;
    m_state = m_fileName.isEmpty() ? QJsonObject() : readState(m_fileName);
}

QString PlaceStore::fileKey(const QString &path) const
{
    if (m_folder.isEmpty())
        return {};
    const QString relative = QDir(m_folder).relativeFilePath(path);
    // With the folder /media/disc, /media/disc/docs/a.pdf gives docs/a.pdf, while
    // /media/other/a.pdf gives ../other/a.pdf and so no key. The path stays absolute when it is on
    // another Windows drive.
    if (relative.startsWith(QLatin1String("../")) || relative == QLatin1String("..") || QDir::isAbsolutePath(relative))
        return {};
    return relative;
}

std::optional<ViewPlace> PlaceStore::place(const QString &path) const
{
    // Also serves documents outside the disc's folder, which have no key in the file.
    if (const auto found = m_thisRun.constFind(path); found != m_thisRun.constEnd())
        return *found;
    const QString key = fileKey(path);
    if (key.isEmpty())
        return std::nullopt;
    const QJsonArray documents = m_state.value(QStringLiteral("discs")).toObject().value(m_discKey).toArray();
    for (const QJsonValue &value : documents) {
        if (value.toObject().value(QStringLiteral("file")).toString() != key)
            continue;
        std::optional<ViewPlace> place = placeFromJson(value);
        if (place)
            place->path = path;
        return place;
    }
    return std::nullopt;
}

void PlaceStore::remember(const ViewPlace &place)
{
    if (place.path.isEmpty())
        return;
    m_thisRun.insert(place.path, place);
    const QString key = fileKey(place.path);
    if (key.isEmpty() || m_fileName.isEmpty())
        return;
    QJsonObject discs = m_state.value(QStringLiteral("discs")).toObject();
    QJsonArray documents{QJsonObject{{QStringLiteral("file"), key},
                                     {QStringLiteral("page"), place.page},
                                     {QStringLiteral("x"), place.location.x()},
                                     {QStringLiteral("y"), place.location.y()},
                                     {QStringLiteral("zoom"), place.zoom},
                                     {QStringLiteral("zoomMode"), zoomName(place.zoomMode)}}};
    // Most recent first; the oldest fall off.
    for (const QJsonValue &value : discs.value(m_discKey).toArray()) {
        // The new entry counts towards the limit. Were it 3, with A, B, C stored, remembering B
        // gives B, A, C, and remembering D gives D, A, B.
        if (documents.size() >= MaxDocumentsPerDisc)
            break;
        if (value.toObject().value(QStringLiteral("file")).toString() != key)
            documents.append(value);
    }
    discs.remove(m_discKey);
    discs.insert(m_discKey, documents);
    // Needs the current disc already in discs, and may remove others from it, so discs goes into
    // the state only afterwards.
    const QJsonArray order = keepRecentDisc(m_discKey, m_state.value(QStringLiteral("discOrder")).toArray(), discs, MaxDiscs);
    m_state.insert(QStringLiteral("discs"), discs);
    m_state.insert(QStringLiteral("discOrder"), order);
    write();
}

std::optional<bool> PlaceStore::nightMode() const
{
    const QJsonValue value = m_state.value(QStringLiteral("nightMode"));
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<ViewPlace::Zoom> PlaceStore::zoomMode() const
{
    return zoomFromName(m_state.value(QStringLiteral("zoomMode")).toString());
}

void PlaceStore::rememberModes(bool nightMode, ViewPlace::Zoom zoomMode)
{
    // A mode not stored yet compares unequal to any value, so the first call writes even if the
    // modes are the defaults.
    if (m_fileName.isEmpty() || (this->nightMode() == nightMode && this->zoomMode() == zoomMode))
        return;
    m_state.insert(QStringLiteral("nightMode"), nightMode);
    m_state.insert(QStringLiteral("zoomMode"), zoomName(zoomMode));
    write();
}

void PlaceStore::write()
{
    m_state.insert(QStringLiteral("format"), Format);
    m_state.insert(QStringLiteral("version"), Version);
    writeJsonFile(m_fileName, m_state);
}

// Moves key to the front and drops names that discs no longer holds. With max 2, key C and order
// A, B, the list becomes C, A, B; then B leaves both the list and discs.
QJsonArray keepRecentDisc(const QString &key, const QJsonArray &order, QJsonObject &discs, int max)
{
    QJsonArray kept{key};
    for (const QJsonValue &value : order) {
        if (value.toString() != key && discs.contains(value.toString()))
            kept.append(value);
    }
    while (kept.size() > max)
        discs.remove(kept.takeAt(kept.size() - 1).toString());
    return kept;
}

void writeJsonFile(const QString &fileName, const QJsonObject &content)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a failed write
    // leaves the earlier content in place. Failures are not reported to the caller.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(content).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

} // namespace skyrell
