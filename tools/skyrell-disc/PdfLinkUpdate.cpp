/*
 * Adds link annotations and an outline to a finished PDF by text search and string building,
 * without a PDF library. parse() finds the cross-reference table and the root object; body() and
 * dictionary() then cut single objects out of the bytes by their offsets. appendLinksAndOutline()
 * gathers new and rewritten objects in one map keyed by object number, and appends them with a
 * table of their own once every check has passed. Page indices count from 0 throughout, and
 * positions arrive measured from the top of the page while PDF measures from the bottom.
 */
#include "skyrell-disc/PdfLinkUpdate.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

namespace skyrell {

namespace {

// Fixed notation, since PDF numbers have no exponent form: 841.891 becomes "841.89".
QByteArray number(qreal value)
{
    return QByteArray::number(value, 'f', 2);
}

QByteArray reference(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// A text string as UTF-16 with its byte order mark, in hexadecimal.
QByteArray textString(const QString &text)
{
    // Each UTF-16 unit becomes four hex digits, so "Aé" gives <FEFF004100E9>. A character outside
    // the basic plane comes as two QChars and so as its surrogate pair, which is what UTF-16 asks
    // for.
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// Parentheses delimit the string and the backslash escapes, so these three get a backslash:
// a(1).pdf becomes (a\(1\).pdf).
QByteArray literalString(const QString &text)
{
    QByteArray escaped;
    for (char c : text.toUtf8()) {
        if (c == '(' || c == ')' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return '(' + escaped + ')';
}

struct Parsed {
    // Byte offsets from the start of the file, by object number; free entries are left out.
    QHash<int, qsizetype> offsets;
    // The trailer's /Size, one above the highest object number, so new objects are numbered from
    // here.
    int size = 0;
    int root = -1;
    // The whole reference, such as "3 0 R", or empty when the trailer has no /Info.
    QByteArray info;
    qsizetype xref = -1;
};

bool parse(const QByteArray &pdf, Parsed &out)
{
    // The last startxref counts, as in any PDF reader. The table's /Prev is not followed, so
    // objects listed only in an older table stay unknown, and a file already updated here is
    // refused a second time.
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return false;
    bool ok = false;
    // The number follows the nine letters of the keyword: "startxref\n1234\n%%EOF" is trimmed and
    // split to "1234". The check below also turns away files whose offset leads to a
    // cross-reference stream instead of a table.
    out.xref = pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || out.xref < 0 || out.xref >= pdf.size() || !pdf.mid(out.xref).startsWith("xref"))
        return false;
    const qsizetype trailer = pdf.indexOf("trailer", out.xref);
    if (trailer < 0)
        return false;
    const QList<QByteArray> lines = pdf.mid(out.xref + 4, trailer - out.xref - 4).split('\n');
    int next = -1;
    // A line of two fields opens a run and gives its first object number; each line of three
    // fields is the next object. After "0 3", the entry "0000000000 65535 f" is object 0 and
    // "0000000015 00000 n" is object 1 at offset 15. Free entries must still advance the count, or
    // later objects would get wrong numbers.
    for (const QByteArray &raw : lines) {
        const QList<QByteArray> fields = raw.simplified().split(' ');
        if (fields.size() == 2) {
            next = fields[0].toInt(&ok);
            if (!ok)
                return false;
        } else if (fields.size() == 3 && next >= 0) {
            if (fields[2] == "n")
                out.offsets.insert(next, fields[0].toLongLong());
            ++next;
        }
    }
    const QByteArray tail = pdf.mid(trailer, start - trailer);
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(tail));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(tail));
    const QRegularExpressionMatch info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+\\s+0\\s+R)")).match(QString::fromLatin1(tail));
    if (!root.hasMatch() || !size.hasMatch())
        return false;
    out.root = root.captured(1).toInt();
    out.size = size.captured(1).toInt();
    out.info = info.captured(1).toLatin1();
    return true;
}

// An object's text between "obj" and "endobj", for one without a stream.
QByteArray body(const QByteArray &pdf, const Parsed &parsed, int object)
{
    const qsizetype at = parsed.offsets.value(object, -1);
    if (at < 0)
        return {};
    // The offset points at "12 0 obj", so the first "obj" from there is the keyword itself.
    const qsizetype start = pdf.indexOf("obj", at);
    const qsizetype end = pdf.indexOf("endobj", at);
    if (start < 0 || end < 0 || start > end)
        return {};
    const QByteArray text = pdf.mid(start + 3, end - start - 3).trimmed();
    return text.contains("stream") ? QByteArray() : text;
}

// The dictionary of an object without a stream, "<< ... >>".
QByteArray dictionary(const QByteArray &pdf, const Parsed &parsed, int object)
{
    const qsizetype at = parsed.offsets.value(object, -1);
    if (at < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", at);
    const qsizetype open = pdf.indexOf("<<", at);
    if (end < 0 || open < 0 || open > end || pdf.mid(at, end - at).contains("stream"))
        return {};
    // Searching backwards from "endobj" finds the outermost closing brackets, so nested
    // dictionaries stay inside the result.
    const qsizetype close = pdf.lastIndexOf(">>", end);
    return close > open ? pdf.mid(open, close + 2 - open) : QByteArray();
}

// Cuts off the last two characters, so the dictionary must end exactly in ">>", as dictionary()
// returns it. Keys are not checked for duplicates; the callers first make sure that the key they
// add is absent.
QByteArray withEntries(const QByteArray &dictionary, const QByteArray &entries)
{
    return dictionary.left(dictionary.size() - 2) + ' ' + entries + " >>";
}

} // namespace

bool appendLinksAndOutline(QByteArray &pdf, const QList<QSizeF> &pageSizes, const QList<AddedLink> &links,
                           const QList<AddedOutlineEntry> &outline, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // With nothing to add the file is not even parsed, so this succeeds for any layout.
    if (links.isEmpty() && outline.isEmpty())
        return true;
    Parsed parsed;
    if (!parse(pdf, parsed))
        return fail(QStringLiteral("the PDF file has no cross-reference table where expected"));
    const QByteArray catalogue = dictionary(pdf, parsed, parsed.root);
    const QRegularExpressionMatch pagesRef =
        QRegularExpression(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(catalogue));
    // A catalogue that already has an outline is refused, because a second /Outlines key would be
    // added to it.
    if (catalogue.isEmpty() || !pagesRef.hasMatch() || catalogue.contains("/Outlines"))
        return fail(QStringLiteral("the PDF file's catalogue is not as expected"));
    const QByteArray pageTree = dictionary(pdf, parsed, pagesRef.captured(1).toInt());
    const QRegularExpressionMatch kidsMatch =
        QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]")).match(QString::fromLatin1(pageTree));
    QList<int> pages;
    for (const QRegularExpressionMatch &kid :
         QRegularExpression(QStringLiteral("(\\d+)\\s+0\\s+R")).globalMatch(kidsMatch.captured(1)))
        pages.append(kid.captured(1).toInt());
    // The position in /Kids serves as the page index from here on, so both lists must agree. In a
    // nested tree the kids are inner nodes rather than pages, and their count normally differs.
    if (pages.size() != pageSizes.size())
        return fail(QStringLiteral("the PDF file's page tree is not as expected"));

    int nextObject = parsed.size;
    QMap<int, QByteArray> written; // object number -> dictionary
    // Turns a distance from the top into one from the bottom: 100 on a page 842 high gives 742.00.
    // The null values leave the reader's horizontal position and zoom alone. The page index is
    // used unchecked, so callers test it first.
    const auto destination = [&](int page, qreal top) {
        return '[' + reference(pages.at(page)) + " /XYZ null " + number(pageSizes.at(page).height() - top) + " null]";
    };

    // New link objects by page index, gathered first so that a page with several links is
    // rewritten once with all of them.
    QHash<int, QList<int>> annotations;
    for (const AddedLink &link : links) {
        if (link.page < 0 || link.page >= pages.size())
            return fail(QStringLiteral("a link lies on a page the document does not have"));
        const qreal height = pageSizes.at(link.page).height();
        QByteArray action;
        // A web address wins over a file, and a file over a page of this document. The page count
        // of another file is unknown here, so its target is only kept from being negative: -1
        // leads to its first page, number 0.
        if (!link.url.isEmpty())
            action = "/A << /S /URI /URI " + literalString(link.url) + " >>";
        else if (!link.file.isEmpty())
            action = "/A << /S /GoToR /F " + literalString(link.file) + " /D ["
                     + QByteArray::number(std::max(link.targetPage, 0)) + " /Fit] >>";
        else if (link.targetPage >= 0 && link.targetPage < pages.size())
            action = "/Dest " + destination(link.targetPage, link.targetTop);
        else
            return fail(QStringLiteral("a link leads to a page the document does not have"));
        const int object = nextObject++;
        // A PDF rectangle is left, bottom, right, top. With a height of 842, a rectangle from 100
        // to 120 below the top edge runs from 722.00 to 742.00.
        written.insert(object, "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + number(link.rect.left()) + ' '
                                   + number(height - link.rect.bottom()) + ' ' + number(link.rect.right()) + ' '
                                   + number(height - link.rect.top()) + "] " + action + " >>");
        annotations[link.page].append(object);
    }
    for (auto it = annotations.cbegin(); it != annotations.cend(); ++it) {
        const QByteArray page = dictionary(pdf, parsed, pages.at(it.key()));
        if (page.isEmpty())
            return fail(QStringLiteral("a page of the PDF file is not as expected"));
        QByteArray list;
        for (int object : it.value())
            list += ' ' + reference(object);
        // The page may already list annotations: in an array object of its own (as Qt writes
        // an empty one), in the page itself, or not at all.
        const QRegularExpressionMatch indirect =
            QRegularExpression(QStringLiteral("/Annots\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(page));
        if (indirect.hasMatch()) {
            // Only the array object gets a new version; the page refers to it by number and can
            // stay as it is.
            const int arrayObject = indirect.captured(1).toInt();
            const QByteArray array = body(pdf, parsed, arrayObject);
            if (!array.startsWith('[') || !array.endsWith(']'))
                return fail(QStringLiteral("a page's annotations are not as expected"));
            written.insert(arrayObject, array.left(array.size() - 1).trimmed() + list + " ]");
        } else if (const qsizetype inline_ = page.indexOf("/Annots"); inline_ >= 0) {
            // The bracket is looked for first: once it is found, the text after the key cannot be
            // empty and front() has a character to return.
            const qsizetype close = page.indexOf(']', inline_);
            if (close < 0 || page.mid(inline_ + 7).trimmed().front() != '[')
                return fail(QStringLiteral("a page's annotations are not as expected"));
            written.insert(pages.at(it.key()), page.left(close) + list + ' ' + page.mid(close));
        } else {
            written.insert(pages.at(it.key()), withEntries(page, "/Annots [" + list.trimmed() + ']'));
        }
    }

    QByteArray catalogueEntries;
    if (!outline.isEmpty()) {
        // All numbers are given out before any entry is written, since entries refer to later
        // siblings and children.
        const int root = nextObject++;
        QList<int> objects;
        for (qsizetype i = 0; i < outline.size(); ++i)
            objects.append(nextObject++);
        // Each entry's parent, and its previous and next sibling.
        QList<int> parent(outline.size(), -1);
        QList<int> previous(outline.size(), -1);
        QList<int> nextSibling(outline.size(), -1);
        QList<int> lastAtLevel;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            // An entry can lie at most one level below the one before it: levels 0, 2, 1 are taken
            // as 0, 1, 1, which makes the last two siblings under the first.
            const int level = std::clamp(outline[i].level, 0, int(lastAtLevel.size()));
            // Shrinking forgets the deeper levels of a finished branch. With levels 0, 1, 0, 1 the
            // last entry therefore has no previous sibling and belongs to the third.
            lastAtLevel.resize(level + 1, -1);
            parent[i] = level > 0 ? lastAtLevel[level - 1] : -1;
            if (lastAtLevel[level] >= 0 && parent[lastAtLevel[level]] == parent[i]) {
                previous[i] = lastAtLevel[level];
                nextSibling[lastAtLevel[level]] = int(i);
            }
            lastAtLevel[level] = int(i);
            lastAtLevel.resize(level + 1);
        }
        // Direct children in reading order; -1 asks for the top level.
        const auto children = [&](int of) {
            QList<int> list;
            for (qsizetype i = 0; i < outline.size(); ++i) {
                if (parent[i] == of)
                    list.append(int(i));
            }
            return list;
        };
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const AddedOutlineEntry &entry = outline[i];
            if (entry.page < 0 || entry.page >= pages.size())
                return fail(QStringLiteral("an outline entry leads to a page the document does not have"));
            QByteArray item = "<< /Title " + textString(entry.title) + " /Parent "
                              + reference(parent[i] >= 0 ? objects[parent[i]] : root) + " /Dest " + destination(entry.page, 0);
            if (previous[i] >= 0)
                item += " /Prev " + reference(objects[previous[i]]);
            if (nextSibling[i] >= 0)
                item += " /Next " + reference(objects[nextSibling[i]]);
            const QList<int> kids = children(int(i));
            if (!kids.isEmpty())
                item += " /First " + reference(objects[kids.first()]) + " /Last " + reference(objects[kids.last()])
                        + " /Count " + QByteArray::number(kids.size());
            written.insert(objects[i], item + " >>");
        }
        // Not empty, because the first entry is always clamped to level 0.
        const QList<int> top = children(-1);
        written.insert(root, "<< /Type /Outlines /First " + reference(objects[top.first()]) + " /Last "
                                 + reference(objects[top.last()]) + " /Count " + QByteArray::number(top.size()) + " >>");
        catalogueEntries = "/Outlines " + reference(root) + " /PageMode /UseOutlines";
    }
    if (!catalogueEntries.isEmpty())
        written.insert(parsed.root, withEntries(catalogue, catalogueEntries));

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    // Offsets count from the start of the whole file, so the old size is included and each is
    // taken just before its object is added. The map keeps object numbers ascending for the table.
    QMap<int, qsizetype> offsets;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        offsets.insert(it.key(), pdf.size() + update.size());
        update += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const qsizetype xref = pdf.size() + update.size();
    update += "xref\n";
    // Each object gets a run of its own, as the numbers may have gaps. An entry must be exactly 20
    // bytes, hence the padding and the space before the line end: "0000005120 00000 n ".
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        update += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(it.value()).rightJustified(10, '0')
                  + " 00000 n \n";
    update += "trailer\n<< /Size " + QByteArray::number(nextObject) + " /Root " + reference(parsed.root);
    if (!parsed.info.isEmpty())
        update += " /Info " + parsed.info;
    // /Prev leads readers to the old table for every object that has no new version here.
    update += " /Prev " + QByteArray::number(parsed.xref) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    // The only change to the caller's bytes, after the last point that can fail.
    pdf += update;
    return true;
}

} // namespace skyrell
