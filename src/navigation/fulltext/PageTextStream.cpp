#include "navigation/fulltext/PageTextStream.h"

#include <cstring>

namespace skyrell::fulltext::PageTextStream {

QByteArray header()
{
    return QByteArray(Magic);
}

QByteArray page(int index, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return "page " + QByteArray::number(index) + ' ' + QByteArray::number(bytes.size()) + '\n' + bytes + '\n';
}

QByteArray end(int pageCount)
{
    return "end " + QByteArray::number(pageCount) + '\n';
}

namespace {

// A non-negative decimal number with no sign or padding, as the writer writes it.
std::optional<qint64> number(const QByteArray &text)
{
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

} // namespace

std::optional<QStringList> parse(const QByteArray &stream, QString *error)
{
    const auto fail = [error](const char *why) -> std::optional<QStringList> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    const qsizetype magicSize = qsizetype(std::strlen(Magic));
    if (!stream.startsWith(QByteArrayView(Magic, magicSize)))
        return fail("the extraction wrote no page text");
    QStringList pages;
    qsizetype at = magicSize;
    for (;;) {
        const qsizetype lineEnd = stream.indexOf('\n', at);
        if (lineEnd < 0)
            return fail("the page text ends early");
        const QList<QByteArray> fields = stream.mid(at, lineEnd - at).split(' ');
        at = lineEnd + 1;
        if (fields.size() == 2 && fields[0] == "end") {
            const auto count = number(fields[1]);
            if (!count || *count != pages.size())
                return fail("the page text is malformed");
            if (at != stream.size())
                return fail("the page text has trailing data");
            return pages;
        }
        if (fields.size() != 3 || fields[0] != "page")
            return fail("the page text is malformed");
        const auto index = number(fields[1]);
        const auto length = number(fields[2]);
        if (!index || *index != pages.size() || !length || *length > MaxPageBytes)
            return fail("the page text is malformed");
        if (stream.size() - at < *length + 1 || stream.at(at + *length) != '\n')
            return fail("the page text ends early");
        pages.append(QString::fromUtf8(stream.constData() + at, *length));
        at += *length + 1;
    }
}

QByteArray request(const QString &path)
{
    QByteArray line;
    for (const char c : path.toUtf8()) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line + '\n';
}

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
    constexpr qsizetype LongestLine = 48;
    qsizetype at = magic.size();
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf('\n', at);
        if (lineEnd < 0)
            return buffer.size() - at > LongestLine ? -1 : 0;
        const QByteArrayView line = buffer.sliced(at, lineEnd - at);
        if (line.startsWith("end "))
            return lineEnd + 1;
        const QList<QByteArray> fields = line.toByteArray().split(' ');
        const bool pageLine = fields.size() == 3 && fields[0] == "page" && number(fields[1]);
        const auto length = pageLine ? number(fields[2]) : std::nullopt;
        if (!length || *length > MaxPageBytes)
            return -1;
        at = lineEnd + 1 + *length + 1;
        if (at > buffer.size())
            return 0;
    }
}

} // namespace skyrell::fulltext::PageTextStream
