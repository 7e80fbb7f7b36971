#include "viewer/pdfview/OutlineHint.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <cstring>
#include <optional>

namespace skyrell {

namespace {

// memmem: far quicker over a large file than a general search.
qsizetype find(QByteArrayView bytes, QByteArrayView what, qsizetype from = 0)
{
    if (from > bytes.size())
        return -1;
    const void *at = memmem(bytes.data() + from, size_t(bytes.size() - from), what.data(), size_t(what.size()));
    return at ? static_cast<const char *>(at) - bytes.data() : -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A reference "N G R" at `at`, after any white space: the object's "N G",
// as its definition is written (one space between; another spacing reads as
// not found, which only keeps the guess "likely").
std::optional<QByteArray> referenceAt(QByteArrayView bytes, qsizetype at)
{
    QByteArray object;
    for (int number = 0; number < 2; ++number) {
        while (at < bytes.size() && isSpace(bytes[at]))
            ++at;
        const qsizetype digits = at;
        while (at < bytes.size() && isDigit(bytes[at]))
            ++at;
        if (at == digits || at >= bytes.size() || !isSpace(bytes[at]))
            return std::nullopt;
        if (number == 1)
            object += ' ';
        object += bytes.sliced(digits, at - digits);
    }
    while (at < bytes.size() && isSpace(bytes[at]))
        ++at;
    if (at >= bytes.size() || bytes[at] != 'R')
        return std::nullopt;
    return object;
}

// The text of the first plain definition of object "N G", up to its
// "endobj"; none when it is not written out plainly, as in a compressed
// object stream.
std::optional<QByteArrayView> definition(QByteArrayView bytes, QByteArrayView object)
{
    for (qsizetype at = find(bytes, object); at >= 0; at = find(bytes, object, at + 1)) {
        if (at > 0 && isDigit(bytes[at - 1]))
            continue;
        qsizetype after = at + object.size();
        while (after < bytes.size() && isSpace(bytes[after]))
            ++after;
        if (!bytes.sliced(after).startsWith("obj"))
            continue;
        const QByteArrayView rest = bytes.sliced(after + 3);
        const qsizetype end = find(rest, "endobj");
        const QByteArrayView text = end < 0 ? rest : rest.first(end);
        // A stream is no outline root: a later revision replaced this one
        // where it cannot be read plainly.
        if (find(text, "stream") >= 0)
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

} // namespace

bool OutlineHint::likely(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    // Mapped, not read: the pages of a large file that the engine has just
    // read are in memory already, and nothing is copied.
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return false;
    const bool likely = likelyIn(QByteArrayView(mapped, file.size()));
    file.unmap(const_cast<uchar *>(mapped));
    return likely;
}

bool OutlineHint::likelyIn(QByteArrayView bytes)
{
    // The first that tells, for speed over a large file: an update that
    // changes the outline later in the file makes this a wrong guess, which
    // costs the page one more layout, no more.
    static constexpr QByteArrayView Key = "/Outlines";
    qsizetype at = find(bytes, Key);
    if (at < 0)
        return false;
    std::optional<QByteArray> root;
    for (; at >= 0 && !root; at = find(bytes, Key, at + 1))
        root = referenceAt(bytes, at + Key.size());
    if (!root)
        return true; // the catalogue is compressed, or the root written in place
    // Many producers write an outline root with no entries: the pane would
    // take its place only to go again once the helper has found nothing.
    const std::optional<QByteArrayView> rootDefinition = definition(bytes, *root);
    return !rootDefinition || find(*rootDefinition, "/First") >= 0;
}

} // namespace skyrell
