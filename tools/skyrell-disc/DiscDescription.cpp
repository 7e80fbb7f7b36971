/*
 * Turns a JSON description of a disc into a DiscDescription, checking it on the way. load() reads
 * the file and passes its bytes and folder to the public parse(), which runs a Parser over the
 * root object. The Parser takes the edition and default dates first, because later parts fall back
 * on them, and then goes through each set twice: once to gather explicit IDs, once to make rows,
 * keywords and documents. A mistake throws DescriptionError where it is noticed. parse() catches
 * it, so callers get an empty result and a text that starts with the place, such as
 * `sets.aip.rows[2].children[0]`.
 */
#include "skyrell-disc/DiscDescription.h"

#include "jetwriter/JetTypes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace skyrell {

namespace {

// Thrown inside the parser only; parse() turns it into its error text.
struct DescriptionError {
    QString message;
};

// `where` is the path within the JSON, extended on the way down, so the message points at the
// faulty entry. Since this does not return, callers can use the checked value right after the
// test.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw DescriptionError{where + QStringLiteral(": ") + what};
}

// A misspelt key such as "titel" becomes an error instead of a row that silently lacks its title.
// Code that begins to read a new key must also add it to the list its caller passes here.
void allowKeys(const QJsonObject &object, const QStringList &keys, const QString &where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!keys.contains(it.key()))
            fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
}

// A missing key and an explicit null both give nullopt. An empty text is a value and is returned
// as one.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(where, QStringLiteral("\"%1\" must be a text or null").arg(key));
    return value.toString();
}

std::optional<qint32> optionalInteger(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // JSON numbers arrive as doubles, so wholeness and range are tested before the cast, which is
    // undefined outside the range of qint32. 3.0 passes as 3, while 3.5 and 2147483648 fail.
    const double d = value.toDouble(NAN);
    if (!value.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        fail(where, QStringLiteral("\"%1\" must be a 32-bit integer or null").arg(key));
    return qint32(d);
}

std::optional<JetDate> optionalDate(const QJsonObject &object, const QString &key, const QString &where)
{
    const std::optional<QString> text = optionalText(object, key, where);
    if (!text)
        return std::nullopt;
    // The form with a time is tried first; a date alone then stands for midnight of that day.
    QDateTime when = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime(QDate::fromString(*text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // An invalid QDate makes an invalid QDateTime, so this one test covers a text that fits
    // neither form.
    if (!when.isValid())
        fail(where, QStringLiteral("\"%1\" must be a date yyyy-MM-dd [HH:mm:ss]").arg(key));
    return jet::toJetDate(when);
}

// A file name inside a folder of the disc: relative, without "." or ".."
// components, so nothing is ever written outside the output folder.
QString safeRelativeName(const QString &name, const QString &where)
{
    // Backslashes count as separators on every platform: `maps\a.pdf` is returned as `maps/a.pdf`,
    // so both spellings name one file.
    const QString slashed = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = slashed.split(QLatin1Char('/'));
    // The colon rules out drive letters. An empty component betrays a doubled or trailing slash:
    // `a//b.pdf` splits into `a`, an empty part and `b.pdf`.
    const bool bad = slashed.isEmpty() || slashed.startsWith(QLatin1Char('/')) || slashed.contains(QLatin1Char(':'))
                     || std::any_of(parts.begin(), parts.end(), [](const QString &p) {
                            return p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..");
                        });
    if (bad)
        fail(where, QStringLiteral("\"%1\" is not a plain relative file name").arg(name));
    return slashed;
}

// Serves one description. The edition and default dates hold for the whole disc, while the other
// working members belong to the set being read and are reset by set().
class Parser {
public:
    Parser(QString baseFolder) : m_base(std::move(baseFolder)) {}

    DiscDescription parse(const QJsonObject &root)
    {
        // "about" is accepted but not read, so it can hold a free remark.
        allowKeys(root, {QStringLiteral("about"), QStringLiteral("edition"), QStringLiteral("defaults"),
                         QStringLiteral("autorun"), QStringLiteral("documents"), QStringLiteral("sets")},
                  QStringLiteral("description"));
        // The edition and defaults must be in place before documents() and set() run: source()
        // puts the edition in the footers, and addRows() gives the dates to rows that have none of
        // their own.
        m_edition = root.value(QStringLiteral("edition")).toString();
        const QJsonObject defaults = root.value(QStringLiteral("defaults")).toObject();
        allowKeys(defaults, {QStringLiteral("inserted"), QStringLiteral("valid")}, QStringLiteral("defaults"));
        m_inserted = optionalDate(defaults, QStringLiteral("inserted"), QStringLiteral("defaults"));
        m_valid = optionalDate(defaults, QStringLiteral("valid"), QStringLiteral("defaults"));

        DiscDescription disc;
        disc.autorun = autorun(root.value(QStringLiteral("autorun")));
        disc.documents = documents(root.value(QStringLiteral("documents")));
        const QJsonValue sets = root.value(QStringLiteral("sets"));
        // A missing "sets" fails here too, whereas "autorun" and "documents" may be left out.
        if (!sets.isObject())
            fail(QStringLiteral("description"), QStringLiteral("\"sets\" must be an object of set folders"));
        const QJsonObject setObject = sets.toObject();
        // QJsonObject iterates in key order, so the sets come out sorted by folder name, not in
        // the order of the file.
        for (auto it = setObject.begin(); it != setObject.end(); ++it)
            disc.sets.append(set(it.key(), it.value()));
        return disc;
    }

private:
    QList<IniSection> autorun(const QJsonValue &value)
    {
        const QString where = QStringLiteral("autorun");
        // Only a missing key means no sections; an explicit null is a value and fails the next
        // test.
        if (value.isUndefined())
            return {};
        if (!value.isObject())
            fail(where, QStringLiteral("must be an object of sections"));
        QList<IniSection> sections;
        const QJsonObject object = value.toObject();
        for (auto s = object.begin(); s != object.end(); ++s) {
            if (!s.value().isObject())
                fail(where + QLatin1Char('.') + s.key(), QStringLiteral("must be an object of keys"));
            IniSection section{s.key(), {}};
            const QJsonObject keys = s.value().toObject();
            for (auto k = keys.begin(); k != keys.end(); ++k) {
                // Booleans, null and nested values are refused, so a flag has to be written as a
                // text or a number.
                if (!k.value().isString() && !k.value().isDouble())
                    fail(where + QLatin1Char('.') + s.key() + QLatin1Char('.') + k.key(),
                         QStringLiteral("must be a text or a number"));
                // Numbers pass through QVariant to become text: 1 is stored as "1".
                section.keys.append({k.key(), k.value().toVariant().toString()});
            }
            sections.append(section);
        }
        return sections;
    }

    QList<PdfSource> documents(const QJsonValue &value)
    {
        const QString where = QStringLiteral("documents");
        if (value.isUndefined())
            return {};
        if (!value.isObject())
            fail(where, QStringLiteral("must be an object of file names"));
        QList<PdfSource> sources;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString at = where + QLatin1Char('.') + it.key();
            // The key itself becomes a file name, so it is checked like one.
            const QString name = safeRelativeName(it.key(), at);
            // Tested on the normalised name, so a folder written with a backslash is caught as
            // well.
            if (name.contains(QLatin1Char('/')))
                fail(at, QStringLiteral("stand-alone documents lie beside the program, not in a folder"));
            if (!it.value().isObject())
                fail(at, QStringLiteral("must be an object"));
            const QJsonObject recipe = it.value().toObject();
            allowKeys(recipe, recipeKeys(), at);
            // Without "docTitle" the title is the file name up to its last dot: `user.guide.pdf`
            // gives `user.guide`.
            sources.append(source(name, recipe, QFileInfo(name).completeBaseName(), at));
        }
        return sources;
    }

    // One list serves the stand-alone documents, the rows and hasRecipe(), so a key added here is
    // allowed in both places and also marks a row as describing its document.
    static QStringList recipeKeys()
    {
        return {QStringLiteral("docTitle"), QStringLiteral("kind"), QStringLiteral("chart"),
                QStringLiteral("pages"), QStringLiteral("orientation"), QStringLiteral("paragraphs"),
                QStringLiteral("seeAlso"), QStringLiteral("copy")};
    }

    // One such key is enough, whatever its value: even `"pages": null` makes the row count as a
    // description.
    static bool hasRecipe(const QJsonObject &object)
    {
        const QStringList keys = recipeKeys();
        return std::any_of(keys.begin(), keys.end(), [&](const QString &k) { return object.contains(k); });
    }

    // Makes either a copy of an existing file or a recipe with its gaps filled: a text document of
    // one portrait page. `title` is the fallback for "docTitle"; `subtitle` is used as given and
    // cannot be set from the recipe keys.
    PdfSource source(const QString &fileName, const QJsonObject &object, const QString &title,
                     const QString &where, const QString &subtitle = {})
    {
        PdfSource source;
        source.fileName = fileName;
        // "copy" decides alone: the function returns here, before the recipe is filled.
        if (const auto copy = optionalText(object, QStringLiteral("copy"), where)) {
            // A relative path counts from m_base, not from the working directory; an absolute one
            // stays as it is.
            source.copyFrom = QDir(m_base).absoluteFilePath(*copy);
            return source;
        }
        PdfRecipe &recipe = source.recipe;
        recipe.title = optionalText(object, QStringLiteral("docTitle"), where).value_or(title);
        recipe.subtitle = subtitle;
        recipe.footer = m_edition;
        const QString kind = optionalText(object, QStringLiteral("kind"), where).value_or(QStringLiteral("text"));
        static const QHash<QString, PdfRecipe::Kind> kinds{{QStringLiteral("text"), PdfRecipe::Kind::Text},
                                                           {QStringLiteral("chart"), PdfRecipe::Kind::Chart},
                                                           {QStringLiteral("list"), PdfRecipe::Kind::List}};
        // Tested before value(), which would answer an unknown name with a default-constructed
        // kind instead of an error.
        if (!kinds.contains(kind))
            fail(where, QStringLiteral("\"kind\" must be text, chart or list"));
        recipe.kind = kinds.value(kind);
        // Filled and checked for each kind, so a wrong chart name is reported even in a text
        // document.
        recipe.chart = optionalText(object, QStringLiteral("chart"), where).value_or(QStringLiteral("aerodrome"));
        static const QStringList charts{QStringLiteral("aerodrome"), QStringLiteral("approach"), QStringLiteral("area")};
        if (!charts.contains(recipe.chart))
            fail(where, QStringLiteral("\"chart\" must be aerodrome, approach or area"));
        const int pages = optionalInteger(object, QStringLiteral("pages"), where).value_or(1);
        if (pages < 1 || pages > 100)
            fail(where, QStringLiteral("\"pages\" must be 1 to 100"));
        recipe.pages = pages;
        // The default depends on recipe.kind, which must be set by now: landscape for a chart,
        // portrait for text and lists.
        const QString orientation = optionalText(object, QStringLiteral("orientation"), where)
                                        .value_or(recipe.kind == PdfRecipe::Kind::Chart ? QStringLiteral("landscape")
                                                                                        : QStringLiteral("portrait"));
        static const QHash<QString, PdfRecipe::Orientation> orientations{
            {QStringLiteral("portrait"), PdfRecipe::Orientation::Portrait},
            {QStringLiteral("landscape"), PdfRecipe::Orientation::Landscape},
            {QStringLiteral("mixed"), PdfRecipe::Orientation::Mixed}};
        if (!orientations.contains(orientation))
            fail(where, QStringLiteral("\"orientation\" must be portrait, landscape or mixed"));
        recipe.orientation = orientations.value(orientation);
        const QJsonValue paragraphs = object.value(QStringLiteral("paragraphs"));
        if (!paragraphs.isUndefined()) {
            if (!paragraphs.isArray())
                fail(where, QStringLiteral("\"paragraphs\" must be a list of texts"));
            for (const QJsonValue &p : paragraphs.toArray()) {
                if (!p.isString())
                    fail(where, QStringLiteral("\"paragraphs\" must be a list of texts"));
                recipe.paragraphs.append(p.toString());
            }
        }
        const QJsonValue seeAlso = object.value(QStringLiteral("seeAlso"));
        if (!seeAlso.isUndefined()) {
            const QString message = QStringLiteral("\"seeAlso\" must be a list of {\"text\", \"file\" or \"url\"}");
            if (!seeAlso.isArray())
                fail(where, message);
            for (const QJsonValue &entry : seeAlso.toArray()) {
                // An entry that is no object becomes an empty one here, passes allowKeys() and is
                // then reported by the isObject() test below with the common message.
                const QJsonObject link = entry.toObject();
                allowKeys(link, {QStringLiteral("text"), QStringLiteral("file"), QStringLiteral("url")}, where);
                PdfRecipe::SeeAlso item{link.value(QStringLiteral("text")).toString(),
                                        link.value(QStringLiteral("file")).toString(),
                                        link.value(QStringLiteral("url")).toString()};
                // Comparing the two emptiness tests demands exactly one target. With both "file"
                // and "url" given they are false and false, with neither true and true, and either
                // way the entry is refused.
                if (!entry.isObject() || item.text.isEmpty() || item.file.isEmpty() == item.url.isEmpty())
                    fail(where, message);
                recipe.seeAlso.append(item);
            }
        }
        return source;
    }

    // Reads one set in a fixed order: clear the working state, collect the explicit IDs of the
    // whole tree, then add the rows.
    SetDescription set(const QString &folder, const QJsonValue &value)
    {
        const QString where = QStringLiteral("sets.") + folder;
        // Dots and separators are not among the allowed characters, so the name can only be a
        // single folder.
        static const QRegularExpression folderName(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!folderName.match(folder).hasMatch())
            fail(where, QStringLiteral("a set folder is a plain name (letters, digits, - and _)"));
        if (!value.isObject())
            fail(where, QStringLiteral("must be an object"));
        const QJsonObject object = value.toObject();
        allowKeys(object, {QStringLiteral("rows")}, where);
        const QJsonValue rows = object.value(QStringLiteral("rows"));
        if (!rows.isArray())
            fail(where, QStringLiteral("\"rows\" must be a list"));

        // Everything kept from the previous set is dropped, so IDs and document names have to be
        // unique within one set only.
        m_set = SetDescription{folder, {}, {}, {}};
        m_usedIds.clear();
        m_pdfIndex.clear();
        m_defined.clear();
        collectIds(rows.toArray(), where + QStringLiteral(".rows"));
        m_nextId = 1;
        addRows(rows.toArray(), std::nullopt, where + QStringLiteral(".rows"), true);
        // m_set is a member, so a plain return would copy it. The next call assigns it afresh
        // before using it.
        return std::move(m_set);
    }

    // Explicit IDs first, so that automatic ones never collide with them.
    void collectIds(const QJsonArray &rows, const QString &where)
    {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString at = QStringLiteral("%1[%2]").arg(where).arg(i);
            // Covers nested rows as well, which is why addRows() can use toObject() without
            // testing again.
            if (!rows[i].isObject())
                fail(at, QStringLiteral("a row must be an object"));
            const QJsonObject row = rows[i].toObject();
            if (const auto id = optionalInteger(row, QStringLiteral("id"), at)) {
                // Nested and top-level rows share one ID space, so the same number at different
                // depths is a duplicate too.
                if (m_usedIds.contains(*id))
                    fail(at, QStringLiteral("ID %1 is used twice").arg(*id));
                m_usedIds.insert(*id);
            }
            const QJsonValue children = row.value(QStringLiteral("children"));
            // "children" of another type is passed over here and reported by addRows().
            if (children.isArray())
                collectIds(children.toArray(), at + QStringLiteral(".children"));
        }
    }

    // Gives the lowest number not yet taken and records it. m_nextId stays on that number, and the
    // next call steps past it because it is now in m_usedIds. With explicit IDs 1 and 3, the
    // automatic ones are 2, 4, 5 and so on.
    qint32 nextFreeId()
    {
        while (m_usedIds.contains(m_nextId))
            ++m_nextId;
        m_usedIds.insert(m_nextId);
        return m_nextId;
    }

    // Walks the tree depth first and appends a row before its children, so m_set.rows follows the
    // order of the description. `parent` is the enclosing row's ID and is ignored at the top
    // level, where a row may state its own.
    void addRows(const QJsonArray &rows, std::optional<qint32> parent, const QString &where, bool topLevel)
    {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString at = QStringLiteral("%1[%2]").arg(where).arg(i);
            const QJsonObject object = rows[i].toObject();
            QStringList keys{QStringLiteral("id"),       QStringLiteral("parent"),   QStringLiteral("title"),
                             QStringLiteral("short"),    QStringLiteral("pdf"),      QStringLiteral("htm"),
                             QStringLiteral("image"),    QStringLiteral("inserted"), QStringLiteral("valid"),
                             QStringLiteral("keywords"), QStringLiteral("children")};
            keys += recipeKeys();
            allowKeys(object, keys, at);
            if (!topLevel && object.contains(QStringLiteral("parent")))
                fail(at, QStringLiteral("\"parent\" is given by nesting here"));

            CatalogueRow row;
            const auto id = optionalInteger(object, QStringLiteral("id"), at);
            row.id = id ? *id : nextFreeId();
            row.parent = topLevel ? optionalInteger(object, QStringLiteral("parent"), at) : parent;
            row.title = optionalText(object, QStringLiteral("title"), at);
            row.shortTitle = optionalText(object, QStringLiteral("short"), at);
            row.pdfFileName = optionalText(object, QStringLiteral("pdf"), at);
            row.htmFileName = optionalText(object, QStringLiteral("htm"), at);
            row.imageIndex = optionalInteger(object, QStringLiteral("image"), at);
            // contains() tells a missing key from null: a missing key takes the default date,
            // while null leaves the row without a date.
            row.insertedDate = object.contains(QStringLiteral("inserted"))
                                   ? optionalDate(object, QStringLiteral("inserted"), at)
                                   : m_inserted;
            row.validDate = object.contains(QStringLiteral("valid")) ? optionalDate(object, QStringLiteral("valid"), at)
                                                                      : m_valid;
            // The row's ID is settled by now; its keywords and children refer to it below.
            m_set.rows.append(row);

            const QJsonValue keywords = object.value(QStringLiteral("keywords"));
            if (!keywords.isUndefined()) {
                if (!keywords.isArray())
                    fail(at, QStringLiteral("\"keywords\" must be a list"));
                for (const QJsonValue &word : keywords.toArray()) {
                    if (!word.isString() && !word.isNull())
                        fail(at, QStringLiteral("a keyword must be a text or null"));
                    // A null keyword is kept as an entry without text, distinct from an empty
                    // text.
                    m_set.keywords.append({word.isNull() ? std::nullopt : std::optional(word.toString()), row.id});
                }
            }
            // Done before the children, so a parent's mention of a file counts as earlier than
            // those of the rows nested in it.
            addPdf(row, object, at);

            const QJsonValue children = object.value(QStringLiteral("children"));
            if (!children.isUndefined()) {
                if (!children.isArray())
                    fail(at, QStringLiteral("\"children\" must be a list"));
                addRows(children.toArray(), row.id, at + QStringLiteral(".children"), false);
            }
        }
    }

    // The first row naming a file with a recipe defines it; a file that no
    // row describes becomes a text document titled after its first row.
    void addPdf(const CatalogueRow &row, const QJsonObject &object, const QString &where)
    {
        // A null and an empty name both mean a row without a document, which must then have no
        // recipe keys either.
        if (!row.pdfFileName || row.pdfFileName->isEmpty()) {
            if (hasRecipe(object))
                fail(where, QStringLiteral("a document recipe needs \"pdf\""));
            return;
        }
        const QString name = safeRelativeName(*row.pdfFileName, where);
        // Names are compared in lower case because two that differ only in case would be one file
        // on a file system that ignores case.
        const QString key = name.toLower();
        const bool described = hasRecipe(object);
        // For a file already known there are three outcomes: a second description is an error, a
        // row without recipe keys adds nothing, and the first description after plain mentions
        // goes on to replace the default source.
        if (m_pdfIndex.contains(key)) {
            if (described && m_defined.contains(key))
                fail(where, QStringLiteral("the document \"%1\" is described twice").arg(*row.pdfFileName));
            if (m_set.pdfs[m_pdfIndex.value(key)].fileName != name)
                fail(where, QStringLiteral("\"%1\" differs only in letter case from another file name")
                                .arg(*row.pdfFileName));
            if (!described)
                return;
        }
        // When the row has no recipe keys, source() fills in its defaults and only the titles come
        // from the row.
        PdfSource pdf = source(name, object, row.title.value_or(QString()), where, row.shortTitle.value_or(QString()));
        if (m_pdfIndex.contains(key)) {
            // Replaced in place, so the indexes in m_pdfIndex stay right and files keep the order
            // of their first mention. If row 1 only names `a.pdf` and row 3 adds `"pages": 4`, the
            // document has four pages and, without "docTitle", the title of row 3.
            m_set.pdfs[m_pdfIndex.value(key)] = pdf;
        } else {
            m_pdfIndex.insert(key, int(m_set.pdfs.size()));
            m_set.pdfs.append(pdf);
        }
        // A file that was merely named stays out, which leaves it open to description by a later
        // row.
        if (described)
            m_defined.insert(key);
    }

    // The folder of the description when called through load(); relative "copy" paths start here.
    QString m_base;
    QString m_edition;
    // Empty when the description gives no default; rows without the key then have no date.
    std::optional<JetDate> m_inserted;
    std::optional<JetDate> m_valid;
    // The set being read; addRows() and addPdf() add to it directly.
    SetDescription m_set;
    // Holds the explicit IDs from collectIds() and the automatic ones given out so far.
    QSet<qint32> m_usedIds;
    qint32 m_nextId = 1;
    QHash<QString, int> m_pdfIndex; // lower-case file name -> index in m_set.pdfs
    // Lower-case names of the files whose recipe or copy has been given.
    QSet<QString> m_defined;
};

} // namespace

// `error` may be null and is written only on failure, so a caller must go by the returned optional
// and not by the text.
std::optional<DiscDescription> DiscDescription::parse(const QByteArray &json, const QString &baseFolder,
                                                      QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("not valid JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("the description must be a JSON object");
        return std::nullopt;
    }
    // The parser reports by throwing, and this is where DescriptionError becomes a text. Other
    // exceptions pass through to the caller.
    try {
        return Parser(baseFolder).parse(document.object());
    } catch (const DescriptionError &e) {
        if (error)
            *error = e.message;
        return std::nullopt;
    }
}

std::optional<DiscDescription> DiscDescription::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Kept apart from `error` so that the file's name can be put in front, as in `disc.json:
    // sets.aip: must be an object`, and so that the reason is gathered even when `error` is null.
    QString why;
    // The absolute folder makes relative "copy" paths independent of the directory the tool is
    // started from.
    auto description = parse(file.readAll(), QFileInfo(path).absolutePath(), &why);
    if (!description && error)
        *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why);
    return description;
}

} // namespace skyrell
