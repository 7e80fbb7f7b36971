/*
 * Holds the open tabs of several discs in one JSON object that is read when a disc is set, changed
 * in memory and saved whole. setDisc has to come first, because the folder, disc key, file name
 * and state it sets are what reading and keeping tabs work on. Keeping turns absolute paths into
 * paths relative to the disc, and reading joins them to the current folder again. A change that
 * needs no prompt save stays in memory behind a flag until the next write, the next setDisc or the
 * destructor.
 */
#include "viewer/pdfview/TabStore.h"

#include "viewer/pdfview/PlaceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace skyrell {

namespace {

const QString Format = QStringLiteral("skyrell-viewer-tabs");
constexpr int Version = 1;
// Fifty tabs on each of twenty discs take well under this.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
// Longer texts than a catalogue's are no tab of ours.
constexpr int MaxTextLength = 1024;

// A file that is absent, too large, unreadable, not JSON or of another format or version gives an
// empty object, so callers need no separate error path. The size is checked before reading, so an
// oversized file is never loaded into memory.
QJsonObject readState(const QString &fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("format")).toString() != Format
        || root.value(QStringLiteral("version")).toInt() != Version)
        return {};
    return root;
}

// A missing or non-string value gives an empty text, and a long one is cut, not refused.
QString text(const QJsonObject &entry, const QString &name)
{
    return entry.value(name).toString().left(MaxTextLength);
}

} // namespace

QString TabStore::defaultFileName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("tabs.json"));
}

TabStore::~TabStore()
{
    if (m_unwritten)
        write();
}

void TabStore::setDisc(const QString &folder, const QString &release, const QString &fileName)
{
    // This has to happen before the members change, because write() uses the file name and state
    // of the disc being left.
    if (m_unwritten)
        write();
    // The canonical path is empty for a folder that does not exist. That empties the file name
    // too, and keep() then does nothing.
    m_folder = QFileInfo(folder).canonicalFilePath();
    // With a release the key does not depend on where the disc is mounted. The prefixes keep a
    // release from ever equaling a folder path.
    m_discKey = !release.trimmed().isEmpty() ? QStringLiteral("release:") + release.trimmed()
                                             : QStringLiteral("folder:") + m_folder;
    m_fileName = m_folder.isEmpty() ? QString() : fileName;
    m_state = m_fileName.isEmpty() ? QJsonObject() : readState(m_fileName);
}

QString TabStore::fileKey(const QString &path) const
{
    if (m_folder.isEmpty() || path.isEmpty())
        return {};
    // A file outside the folder comes back with leading "../", and one on another Windows drive
    // comes back absolute. Both get the empty key that makes keep() pass over the tab.
    const QString relative = QDir(m_folder).relativeFilePath(path);
    if (relative.startsWith(QLatin1String("../")) || relative == QLatin1String("..") || QDir::isAbsolutePath(relative))
        return {};
    return relative;
}

TabStore::Tabs TabStore::tabs() const
{
    Tabs kept;
    if (m_folder.isEmpty())
        return kept;
    const QJsonObject disc = m_state.value(QStringLiteral("discs")).toObject().value(m_discKey).toObject();
    const QJsonArray entries = disc.value(QStringLiteral("tabs")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString file = text(entry, QStringLiteral("file"));
        // Only a path inside the disc, as it was kept.
        if (file.isEmpty() || QDir::isAbsolutePath(file) || QDir::cleanPath(file).startsWith(QLatin1String("..")))
            continue;
        Tab tab;
        tab.path = QDir(m_folder).filePath(QDir::cleanPath(file));
        tab.origin.set = text(entry, QStringLiteral("set"));
        // A missing id reads as -1, which matches keep() leaving negative ids out.
        tab.origin.id = entry.value(QStringLiteral("id")).toInt(-1);
        tab.origin.pdfFileName = text(entry, QStringLiteral("pdfFileName"));
        tab.origin.title = text(entry, QStringLiteral("title"));
        kept.tabs.append(tab);
        if (kept.tabs.size() == MaxTabsPerDisc)
            break;
    }
    const int current = disc.value(QStringLiteral("current")).toInt(0);
    // An index from the file may be out of range: with 3 tabs, 7 becomes 2 and -4 becomes 0.
    kept.current = kept.tabs.isEmpty() ? -1 : std::clamp(current, 0, int(kept.tabs.size()) - 1);
    return kept;
}

void TabStore::keep(const Tabs &tabs)
{
    if (m_fileName.isEmpty())
        return;
    QJsonArray entries;
    int current = 0;
    for (int i = 0; i < tabs.tabs.size() && entries.size() < MaxTabsPerDisc; ++i) {
        const Tab &tab = tabs.tabs.at(i);
        const QString key = fileKey(tab.path);
        if (key.isEmpty())
            continue;
        // The index is counted among the entries kept, not the tabs given. With tabs A, B, C,
        // where B is off the disc and C is current (2), it becomes 1. If the current tab itself is
        // skipped, it stays 0.
        if (i == tabs.current)
            current = int(entries.size());
        QJsonObject entry{{QStringLiteral("file"), key}, {QStringLiteral("title"), tab.origin.title}};
        if (!tab.origin.set.isEmpty())
            entry.insert(QStringLiteral("set"), tab.origin.set);
        if (tab.origin.id >= 0)
            entry.insert(QStringLiteral("id"), tab.origin.id);
        if (!tab.origin.pdfFileName.isEmpty())
            entry.insert(QStringLiteral("pdfFileName"), tab.origin.pdfFileName);
        entries.append(entry);
    }
    const QJsonObject disc{{QStringLiteral("tabs"), entries}, {QStringLiteral("current"), current}};
    QJsonObject discs = m_state.value(QStringLiteral("discs")).toObject();
    const QJsonObject before = discs.value(m_discKey).toObject();
    if (before == disc && m_state.value(QStringLiteral("format")).toString() == Format)
        return;
    const QJsonArray orderBefore = m_state.value(QStringLiteral("discOrder")).toArray();
    // Only another tab in view: written later.
    const bool switchedOnly = before.value(QStringLiteral("tabs")).toArray() == entries
                              && m_state.value(QStringLiteral("format")).toString() == Format;
    discs.insert(m_discKey, disc);
    const QJsonArray order = keepRecentDisc(m_discKey, orderBefore, discs, MaxDiscs);
    // Discs the order does not name are no state of ours.
    for (const QString &key : discs.keys()) {
        if (!order.contains(key))
            discs.remove(key);
    }
    m_state = QJsonObject{{QStringLiteral("format"), Format},
                          {QStringLiteral("version"), Version},
                          {QStringLiteral("discs"), discs},
                          {QStringLiteral("discOrder"), order}};
    // A switch on a disc that was not yet the most recent also changes the order, and so is
    // written at once.
    if (switchedOnly && order == orderBefore) {
        // m_state already holds the new index, so whichever write comes next saves it.
        m_unwritten = true;
        return;
    }
    write();
}

void TabStore::write()
{
    m_unwritten = false;
    writeJsonFile(m_fileName, m_state);
}

} // namespace skyrell
