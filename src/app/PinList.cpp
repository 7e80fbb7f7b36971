/*
 * Keeps the pins in memory and converts them to and from one JSON object with a format name, a
 * version and an array of entries. Reading fills the list only after the whole file has been
 * parsed, and writing takes the list as it stands. Pinning and removing touch memory alone, so the
 * caller has to save afterwards. Finding a pin in a release works on the catalogue's rows and
 * needs no list.
 */
#include "app/PinList.h"

#include "catalogue/CatalogueRows.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <limits>

namespace skyrell {

namespace {

const QString Format = QStringLiteral("SkyrellPins");
constexpr int Version = 1;

} // namespace

PinList::PinList(QString folder) : m_folder(std::move(folder)) {}

QString PinList::path() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(QString::fromLatin1(FileName));
}

bool PinList::load()
{
    m_pins.clear();
    if (m_folder.isEmpty())
        return true;
    QFile file(path());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return false;
    // The read is capped as well as the size checked, so a file that grows in between is not read
    // whole.
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(MaxFileSize + 1));
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(u"format").toString() != Format || !root.value(u"pins").isArray())
        return false;
    std::vector<Pin> pins;
    for (const QJsonValue &v : root.value(u"pins").toArray()) {
        const QJsonObject o = v.toObject();
        // A missing or non-numeric ID becomes -1, which is within range, so it is the isDouble
        // test below that rejects the entry.
        const double id = o.value(u"id").toDouble(-1);
        Pin pin{o.value(u"set").toString(), qint32(id), o.value(u"pdfFileName").toString(),
                o.value(u"title").toString(), o.value(u"page").toInt(1)};
        // An entry that names no document is skipped, not the whole file.
        const bool idFits = id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max();
        if (pin.set.isEmpty() || !o.value(u"id").isDouble() || !idFits || int(pins.size()) >= MaxPins)
            continue;
        pin.page = std::max(1, pin.page);
        pins.push_back(std::move(pin));
    }
    m_pins = std::move(pins);
    return true;
}

bool PinList::save() const
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    QJsonArray pins;
    for (const Pin &pin : m_pins) {
        QJsonObject o;
        o[u"set"] = pin.set;
        o[u"id"] = pin.id;
        o[u"pdfFileName"] = pin.pdfFileName;
        o[u"title"] = pin.title;
        o[u"page"] = pin.page;
        pins.append(o);
    }
    QJsonObject root;
    root[u"format"] = Format;
    root[u"version"] = Version;
    root[u"pins"] = pins;
    const QByteArray data = QJsonDocument(root).toJson(QJsonDocument::Compact);
    QSaveFile file(path());
    // QSaveFile writes beside the real file until commit, so a failed or short write leaves the
    // earlier pins in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int PinList::indexOf(const QString &set, qint32 id, const QString &pdfFileName) const
{
    for (int i = 0; i < count(); ++i) {
        const Pin &p = m_pins[size_t(i)];
        if (p.set == set && p.id == id && p.pdfFileName.compare(pdfFileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool PinList::pin(const Pin &pin)
{
    if (const int i = indexOf(pin.set, pin.id, pin.pdfFileName); i >= 0) {
        m_pins[size_t(i)] = pin;
        return true;
    }
    // Checked after the search, so with 200 pins a document already pinned can still take a new
    // page.
    if (count() >= MaxPins)
        return false;
    m_pins.push_back(pin);
    return true;
}

void PinList::remove(int index)
{
    if (index >= 0 && index < count())
        m_pins.erase(m_pins.begin() + index);
}

int PinList::match(const Pin &pin, const DocumentRowSource &rows)
{
    // A new release may renumber nothing yet rename a file, or the other way round.
    const int byId = rows.indexOfId(pin.id);
    // A row with the right ID but no file does not count; the search by name then goes on.
    if (byId >= 0 && rows.pdfFileName(byId))
        return byId;
    if (pin.pdfFileName.isEmpty())
        return -1;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const std::optional<QString> name = rows.pdfFileName(row);
        if (name && name->compare(pin.pdfFileName, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

} // namespace skyrell
