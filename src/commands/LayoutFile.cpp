/*
 * Converts a bar layout to compact JSON and back, and reads and writes the file that holds it.
 * Saving goes through serialize and then save; loading through read and then deserialize, which
 * works on a copy and hands it to the caller's layout only once the whole file has been accepted.
 * The layout passed to deserialize must already hold the designed bars: the file can only
 * rearrange bars known there, and entries the design marks as undeletable must be present. Damaged
 * data is an error, while entries whose action no longer exists are quietly dropped.
 */
#include "commands/LayoutFile.h"

#include "commands/ActionBarLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace skyrell::LayoutFile {

namespace {

const QString Format = QStringLiteral("SkyrellConf");
// A write takes milliseconds; a temporary file untouched this long belongs to none.
constexpr int StaleAfterSeconds = 10;

// One table serves writing and reading, so the names cannot drift apart. A name in the file that
// is not in it is ignored.
const std::pair<ActionBarItem::Change, const char *> ChangeNames[] = {
    {ActionBarItem::Modify, "modify"}, {ActionBarItem::Move, "move"}, {ActionBarItem::Delete, "delete"}};

QJsonObject toJson(const ActionBarItem &item)
{
    QJsonObject o;
    o[u"action"] = item.action;
    o[u"caption"] = item.caption;
    o[u"color"] = item.color.isValid() ? item.color.name() : QStringLiteral("default");
    QJsonArray changes;
    for (const auto &[flag, name] : ChangeNames) {
        if (item.changesAllowed & flag)
            changes.append(QString::fromLatin1(name));
    }
    // Written even when empty: a missing list makes the reader keep the default permissions, an
    // empty one means that nothing is allowed.
    o[u"changes"] = changes;
    o[u"visible"] = item.visible;
    o[u"shortCut"] = item.shortCut;
    o[u"imageIndex"] = item.imageIndex;
    o[u"usageCount"] = item.usageCount;
    o[u"lastSession"] = item.lastSession;
    QJsonArray items;
    for (const auto &child : item.items)
        items.append(toJson(*child));
    o[u"items"] = items;
    return o;
}

// Reads entries, refusing damaged data: a null entry without an error is
// one that is dropped (its action is gone, or it presents nothing).
struct EntryReader {
    const std::function<bool(const QString &)> &isAction;
    QString error;

    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    // `depth` counts the levels below the bar's root: 0 for the bar itself.
    bool read(const QJsonObject &o, int depth, std::unique_ptr<ActionBarItem> *out)
    {
        out->reset();
        // Checked before the children are visited, so the recursion is bounded whatever the file
        // holds.
        if (depth > ActionBarLayout::MaxDepth)
            return fail(QStringLiteral("entries nested deeper than the bars allow"));
        const QJsonValue items = o.value(u"items");
        if (!items.isUndefined() && !items.isArray())
            return fail(QStringLiteral("entries that are not a list"));
        auto item = std::make_unique<ActionBarItem>();
        item->action = o.value(u"action").toString();
        item->caption = o.value(u"caption").toString();
        const QString color = o.value(u"color").toString();
        // toJson writes "default" for an entry without a colour of its own; such an entry keeps
        // the colour it was constructed with.
        if (QColor::isValidColorName(color) && color != QLatin1String("default"))
            item->color = QColor::fromString(color);
        if (o.contains(u"changes")) {
            // The defaults are cleared first, so the list in the file is the full set and not an
            // addition.
            item->changesAllowed = {};
            for (const QJsonValue &v : o.value(u"changes").toArray()) {
                for (const auto &[flag, name] : ChangeNames) {
                    if (v.toString() == QLatin1String(name))
                        item->changesAllowed |= flag;
                }
            }
        }
        item->visible = o.value(u"visible").toBool(true);
        item->shortCut = o.value(u"shortCut").toString();
        item->imageIndex = o.value(u"imageIndex").toInt(-1);
        item->usageCount = std::max(0, o.value(u"usageCount").toInt());
        item->lastSession = o.value(u"lastSession").toInt();
        for (const QJsonValue &v : items.toArray()) {
            if (!v.isObject())
                return fail(QStringLiteral("an entry that is not an object"));
            std::unique_ptr<ActionBarItem> child;
            if (!read(v.toObject(), depth + 1, &child))
                return false;
            if (child) {
                // The child points at the object `item` owns; moving the unique_ptr to the caller
                // later does not move that object, so the pointer stays valid.
                child->parent = item.get();
                item->items.push_back(std::move(child));
            }
        }
        // A submenu (or a bar) whose entries are all gone is gone too.
        const bool emptied = item->action.isEmpty() && !item->isSeparator() && item->items.empty()
                             && !items.toArray().isEmpty();
        const bool gone = !item->action.isEmpty() && !isAction(item->action);
        // The depth test exempts the bar itself, which may be without action, caption and entries.
        const bool presentsNothing = depth > 0 && item->action.isEmpty() && item->caption.isEmpty()
                                     && item->items.empty();
        if (!gone && !emptied && !presentsNothing)
            *out = std::move(item);
        return true;
    }
};

// The entry of a stored bar that stands for a design entry: the same action and caption.
ActionBarItem *findLike(ActionBarItem &parent, const ActionBarItem &like)
{
    for (const auto &child : parent.items) {
        if (child->action == like.action && child->caption == like.caption)
            return child.get();
        if (ActionBarItem *found = findLike(*child, like))
            return found;
    }
    return nullptr;
}

// The entries of a design bar that the user may not delete.
void collectKept(const ActionBarItem &parent, std::vector<const ActionBarItem *> &kept)
{
    for (const auto &child : parent.items) {
        if (!(child->changesAllowed & ActionBarItem::Delete))
            kept.push_back(child.get());
        collectKept(*child, kept);
    }
}

} // namespace

QString pathIn(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(Name));
}

// `error` may be null. When the file cannot be opened, or is too large from the start, `data` is
// left as it was.
bool read(const QString &path, QByteArray *data, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const auto tooLarge = QStringLiteral("larger than any layout");
    if (file.size() > MaxSize)
        return fail(tooLarge);
    // A file that grows while it is read is cut off here too.
    *data = file.read(MaxSize + 1);
    if (data->size() > MaxSize) {
        data->clear();
        return fail(tooLarge);
    }
    return true;
}

QByteArray serialize(const ActionBarLayout &layout, const QString &fileName, const QString &imageListName)
{
    QJsonObject root;
    root[u"format"] = Format;
    root[u"version"] = Version;
    root[u"fileName"] = fileName;
    root[u"imageList"] = imageListName;
    root[u"sessionCount"] = layout.sessionCount();
    root[u"showHints"] = layout.showHints();
    root[u"hintShortcuts"] = layout.hintShortcuts();
    QJsonArray bars;
    for (int i = 0; i < layout.barCount(); ++i) {
        const ActionBar *bar = layout.bar(i);
        QJsonObject b = toJson(*bar->root);
        b[u"name"] = bar->name;
        // Replaces the value toJson wrote for the root entry: under this key a bar stores its own
        // visibility.
        b[u"visible"] = bar->visible;
        b[u"adaptive"] = bar->adaptive;
        b[u"animation"] = bar->animation;
        bars.append(b);
    }
    root[u"bars"] = bars;
    // Indentation grows with depth: compact keeps the file near its content's size.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Each failure returns before layout.assign, so a refused file leaves the caller's layout
// unchanged. `error` and `version` may be null, and `version` is set only on success; its value is
// not judged here.
bool deserialize(const QByteArray &data, ActionBarLayout &layout, const std::function<bool(const QString &)> &isAction,
                 QString *error, int *version)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parse);
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (parse.error != QJsonParseError::NoError)
        return fail(parse.errorString());
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(u"format").toString() != Format || !root.value(u"version").isDouble())
        return fail(QStringLiteral("not a layout file"));
    if (!root.value(u"bars").isArray() || !root.value(u"sessionCount").isDouble())
        return fail(QStringLiteral("the layout file is incomplete"));

    ActionBarLayout loaded;
    // Starting from the present layout means that a bar the file does not mention, or whose
    // entries are all gone, keeps its present content.
    loaded.assign(layout);
    const double sessions = root.value(u"sessionCount").toDouble();
    // Clamped while still a double, because converting one outside the range of int is undefined:
    // 3000000000 becomes 2147483647, and a negative count becomes 0.
    loaded.setSessionCount(int(std::clamp(sessions, 0.0, double(std::numeric_limits<int>::max()))));
    loaded.setShowHints(root.value(u"showHints").toBool(layout.showHints()),
                        root.value(u"hintShortcuts").toBool(layout.hintShortcuts()));
    EntryReader reader{isAction, {}};
    for (const QJsonValue &v : root.value(u"bars").toArray()) {
        if (!v.isObject())
            return fail(QStringLiteral("a bar that is not an object"));
        const QJsonObject b = v.toObject();
        ActionBar *bar = loaded.bar(b.value(u"name").toString());
        // Bars are matched by name; one that the layout does not have is skipped without an error.
        if (!bar)
            continue;
        std::unique_ptr<ActionBarItem> stored;
        if (!reader.read(b, 0, &stored))
            return fail(reader.error);
        if (!stored)
            continue;
        // An entry the user cannot delete is in every layout of its bar, and stays undeletable.
        std::vector<const ActionBarItem *> kept;
        // Must run while bar->root is still the design's tree: the pointers in `kept` lead into it
        // and are gone once the stored tree replaces it below.
        collectKept(*bar->root, kept);
        for (const ActionBarItem *design : kept) {
            ActionBarItem *found = findLike(*stored, *design);
            if (!found)
                return fail(QStringLiteral("%1 lacks %2").arg(bar->name, design->caption));
            // The design's permissions overrule the file's, so a file that lists "delete" for such
            // an entry does not make it deletable.
            found->changesAllowed = design->changesAllowed;
        }
        // What the design says of the bar itself stays: its changes allowed, whether it can hide.
        stored->changesAllowed = bar->root->changesAllowed;
        bar->root = std::move(stored);
        // A bar that cannot hide is visible whatever the file says: a stored false with canHide
        // false gives true.
        bar->visible = b.value(u"visible").toBool(true) || !bar->canHide;
        bar->adaptive = b.value(u"adaptive").toBool(true);
        bar->animation = b.value(u"animation").toString(bar->animation);
    }
    layout.assign(loaded);
    if (version)
        *version = int(std::clamp(root.value(u"version").toDouble(), 0.0, double(std::numeric_limits<int>::max())));
    return true;
}

// QSaveFile writes to a temporary file and puts it in place of the target only on commit, so a
// failure on the way leaves the previous file intact. `writeBody`, when given, does the writing
// instead and reports success by its result.
bool save(const QString &path, const QByteArray &data, QString *error,
          const std::function<bool(QIODevice &, const QByteArray &)> &writeBody)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the folder"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // A short write counts as a failure, so a truncated layout is not committed.
    const bool written = writeBody ? writeBody(file, data) : file.write(data) == data.size();
    if (!written) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

// Clears away temporaries left by a write that never finished. Those younger than
// StaleAfterSeconds are spared, as another process may still be writing them.
void removeStaleTemporaries(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    // The atomic write's temporary files: the name, a dot and six letters or digits.
    const QRegularExpression temporary(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    // Both times are taken in UTC, so the comparison does not depend on the local zone.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-StaleAfterSeconds);
    const QFileInfoList candidates = folder.entryInfoList({target.fileName() + QStringLiteral(".*")},
                                                          QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : candidates) {
        if (temporary.match(info.fileName()).hasMatch() && info.lastModified().toUTC() < before)
            QFile::remove(info.absoluteFilePath());
    }
}

} // namespace skyrell::LayoutFile
