/*
 * Writes and reads the text protocol between the viewer and its page text helper. A request is one
 * escaped path per line; an answer is either the Unreadable marker or Magic, a block for each page
 * and an end line with the page count. answerSize() finds where the first answer in a growing
 * buffer ends, and parse() then checks and decodes a whole answer. Both rely on pageLine(), so
 * they agree on how far a page runs.
 */
#include "navigation/fulltext/PageTextStream.h"

#include <cstring>

namespace skyrell::fulltext::PageTextStream {

QByteArray header()
{
    return QByteArray(Magic);
}

namespace {

QByteArray hex(quint64 value)
{
    // The padding matters, as hash() refuses other lengths: 255 becomes 14 zeros and "ff".
    return QByteArray::number(value, 16).rightJustified(16, '0');
}

} // namespace

QByteArray page(int index, const QString &text, release::PageHashes hashes)
{
    // The length counts UTF-8 bytes, not characters, so "é" is announced as 2. The reader skips by
    // it, so page text may hold newlines or even a line like "end 3".
    const QByteArray bytes = text.toUtf8();
    return "page " + QByteArray::number(index) + ' ' + QByteArray::number(bytes.size()) + ' ' + hex(hashes.text) + ' '
           + hex(hashes.drawing) + '\n' + bytes + '\n';
}

QByteArray end(int pageCount)
{
    return "end " + QByteArray::number(pageCount) + '\n';
}

namespace {

// A non-negative decimal number with no sign or padding, as the writer writes it.
std::optional<qint64> number(const QByteArray &text)
{
    // At most 12 digits keeps the value far below the qint64 limit; "0" passes, "07" does not.
    if (text.isEmpty() || text.size() > 12 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A page hash: exactly 16 lower-case hexadecimal digits.
std::optional<quint64> hash(const QByteArray &text)
{
    if (text.size() != 16)
        return std::nullopt;
    quint64 value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | quint64(digit);
    }
    return value;
}

// The fields of a page line when it is one: index, length and hashes.
struct PageLine {
    qint64 index;
    qint64 length;
    release::PageHashes hashes;
};

std::optional<PageLine> pageLine(QByteArrayView line)
{
    const QList<QByteArray> fields = line.toByteArray().split(' ');
    // split() keeps empty fields, so a doubled or trailing space gives a sixth field and the line
    // is refused.
    if (fields.size() != 5 || fields[0] != "page")
        return std::nullopt;
    const auto index = number(fields[1]);
    const auto length = number(fields[2]);
    const auto text = hash(fields[3]);
    const auto drawing = hash(fields[4]);
    if (!index || !length || *length > MaxPageBytes || !text || !drawing)
        return std::nullopt;
    return PageLine{*index, *length, {*text, *drawing}};
}

} // namespace

// Both pointers may be null. The hashes are filled in as pages are read, so after a failure they
// may hold those of the pages before it; use them only together with a result.
std::optional<QStringList> parse(const QByteArray &stream, QString *error, std::vector<release::PageHashes> *hashes)
{
    const auto fail = [error](const char *why) -> std::optional<QStringList> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    const qsizetype magicSize = qsizetype(std::strlen(Magic));
    if (!stream.startsWith(QByteArrayView(Magic, magicSize))) {
        // A helper program of another build of the viewer.
        if (stream.startsWith(MagicStem))
            return fail("the page text is of another format version");
        return fail("the extraction wrote no page text");
    }
    if (hashes)
        hashes->clear();
    QStringList pages;
    qsizetype at = magicSize;
    for (;;) {
        const qsizetype lineEnd = stream.indexOf('\n', at);
        if (lineEnd < 0)
            return fail("the page text ends early");
        const QByteArrayView text = QByteArrayView(stream).sliced(at, lineEnd - at);
        at = lineEnd + 1;
        if (text.startsWith("end ")) {
            const auto count = number(text.sliced(4).toByteArray());
            if (!count || *count != pages.size())
                return fail("the page text is malformed");
            if (at != stream.size())
                return fail("the page text has trailing data");
            return pages;
        }
        const std::optional<PageLine> line = pageLine(text);
        if (!line || line->index != pages.size())
            return fail("the page text is malformed");
        const qint64 length = line->length;
        // One byte more than the text is needed for its closing newline; testing the size first
        // keeps at() inside the stream.
        if (stream.size() - at < length + 1 || stream.at(at + length) != '\n')
            return fail("the page text ends early");
        pages.append(QString::fromUtf8(stream.constData() + at, length));
        if (hashes)
            hashes->push_back(line->hashes);
        at += length + 1;
    }
}

QByteArray request(const QString &path)
{
    QByteArray line;
    for (const char c : path.toUtf8()) {
        // The backslash is escaped too, so that a path holding a backslash and an n stays distinct
        // from one holding a newline.
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line + '\n';
}

// Reverses request() for a line already stripped of its closing newline. An unknown escape, a lone
// backslash at the end or an empty path gives nullopt.
std::optional<QString> parseRequest(const QByteArray &line)
{
    QByteArray path;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            path += line[i];
            continue;
        }
        if (++i == line.size())
            return std::nullopt;
        if (line[i] == '\\')
            path += '\\';
        else if (line[i] == 'n')
            path += '\n';
        else
            return std::nullopt;
    }
    if (path.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(path);
}

// Returns the size of the first answer, 0 while it may still become whole, and -1 when no further
// bytes can make it valid. Each call walks from the start of the buffer.
qsizetype answerSize(QByteArrayView buffer)
{
    const QByteArrayView unreadable(Unreadable);
    const QByteArrayView magic(Magic);
    if (buffer.startsWith(unreadable))
        return unreadable.size();
    if (!buffer.startsWith(magic)) {
        const bool beginning = unreadable.startsWith(buffer) || magic.startsWith(buffer);
        return beginning ? 0 : -1;
    }
    // The header line of each page tells how far its text runs; parse() checks the rest.
    constexpr qsizetype LongestLine = 96;
    qsizetype at = magic.size();
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf('\n', at);
        // A valid page line has at most 5 + 12 + 1 + 12 + 1 + 16 + 1 + 16 = 64 bytes, so more than
        // 96 without a newline cannot become one and is not waited for.
        if (lineEnd < 0)
            return buffer.size() - at > LongestLine ? -1 : 0;
        const QByteArrayView line = buffer.sliced(at, lineEnd - at);
        if (line.startsWith("end "))
            return lineEnd + 1;
        const std::optional<PageLine> page = pageLine(line);
        if (!page)
            return -1;
        at = lineEnd + 1 + page->length + 1;
        // The page's bytes have not all arrived; going on would search past the end of the buffer.
        if (at > buffer.size())
            return 0;
    }
}

} // namespace skyrell::fulltext::PageTextStream
