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

} // namespace skyrell::fulltext::PageTextStream
