#include "commands/LayoutFile.h"

#include "commands/ActionBarLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace skyrell::LayoutFile {

namespace {

const QString Format = QStringLiteral("SkyrellConf");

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

// Null when the entry names an action that no longer exists.
std::unique_ptr<ActionBarItem> fromJson(const QJsonObject &o, const std::function<bool(const QString &)> &isAction)
{
    auto item = std::make_unique<ActionBarItem>();
    item->action = o.value(u"action").toString();
    if (!item->action.isEmpty() && !isAction(item->action))
        return nullptr;
    item->caption = o.value(u"caption").toString();
    const QString color = o.value(u"color").toString();
    if (QColor::isValidColorName(color) && color != QLatin1String("default"))
        item->color = QColor::fromString(color);
    if (o.contains(u"changes")) {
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
    for (const QJsonValue &v : o.value(u"items").toArray()) {
        if (auto child = fromJson(v.toObject(), isAction)) {
            child->parent = item.get();
            item->items.push_back(std::move(child));
        }
    }
    // A submenu whose entries are all gone is gone too.
    if (item->action.isEmpty() && !item->isSeparator() && item->items.empty() && !o.value(u"items").toArray().isEmpty())
        return nullptr;
    return item;
}

} // namespace

QString pathIn(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(Name));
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
        b[u"visible"] = bar->visible;
        b[u"adaptive"] = bar->adaptive;
        b[u"animation"] = bar->animation;
        bars.append(b);
    }
    root[u"bars"] = bars;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool deserialize(const QByteArray &data, ActionBarLayout &layout, const std::function<bool(const QString &)> &isAction,
                 QString *error)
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
    loaded.assign(layout);
    loaded.setSessionCount(root.value(u"sessionCount").toInt());
    loaded.setShowHints(root.value(u"showHints").toBool(layout.showHints()),
                        root.value(u"hintShortcuts").toBool(layout.hintShortcuts()));
    for (const QJsonValue &v : root.value(u"bars").toArray()) {
        const QJsonObject b = v.toObject();
        ActionBar *bar = loaded.bar(b.value(u"name").toString());
        if (!bar)
            continue;
        auto stored = fromJson(b, [&](const QString &name) { return isAction(name); });
        if (!stored)
            continue;
        // What the design says of the bar itself stays: its changes allowed, whether it can hide.
        stored->changesAllowed = bar->root->changesAllowed;
        bar->root = std::move(stored);
        bar->visible = b.value(u"visible").toBool(true) || !bar->canHide;
        bar->adaptive = b.value(u"adaptive").toBool(true);
        bar->animation = b.value(u"animation").toString(bar->animation);
    }
    layout.assign(loaded);
    return true;
}

bool save(const QString &path, const QByteArray &data, QString *error,
          const std::function<bool(QIODevice &, const QByteArray &)> &writeBody)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the folder"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const bool written = writeBody ? writeBody(file, data) : file.write(data) == data.size();
    if (!written) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace skyrell::LayoutFile
