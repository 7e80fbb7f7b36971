#include "catalogue/AutorunInfo.h"

#include "catalogue/Cp1252.h"
#include "catalogue/DiscPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace skyrell {

namespace {

// Read as the Windows profile functions read it: UTF-16 when it starts with
// a byte-order mark; otherwise UTF-8 when the bytes are valid UTF-8 (with or
// without its mark), else the Western code page 1252.
QString decode(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            text = QString(bytes.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size(); ++i)
                text[i] = QChar(fromCp1252(uchar(bytes[i])));
        }
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Editors of old wrote an end-of-file Ctrl-Z; it belongs to no value.
    // Blanks at the end of the text are trimmed from any value anyway.
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QChar(0x1A) || text[end - 1].isSpace()))
        --end;
    text.truncate(end);
    return text;
}

QString stripValue(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

AutorunInfo AutorunInfo::load(const QString &path)
{
    // Only a regular file: opening a FIFO would wait for a writer.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A release file is a few lines; never read more than a sane amount.
    return fromText(file.read(1 << 20));
}

QString AutorunInfo::pathOnDisc(const QString &discFolder)
{
    return DiscPaths::resolveFileInside(discFolder + QStringLiteral("autorun.inf"), discFolder);
}

AutorunInfo AutorunInfo::fromText(const QByteArray &content)
{
    AutorunInfo info;
    info.m_text = decode(content);
    return info;
}

std::optional<QString> AutorunInfo::find(const QString &section, const QString &key) const
{
    bool inSection = false;
    bool sectionSeen = false;
    for (QStringView line : QStringView(m_text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        // A section heading needs its closing bracket; "[Options" alone is
        // an ordinary line of the section it stands in. The name between the
        // brackets is taken as it stands, blanks included.
        const qsizetype close = trimmed.startsWith(QLatin1Char('[')) ? trimmed.indexOf(QLatin1Char(']')) : -1;
        if (close > 0) {
            if (sectionSeen && inSection)
                return std::nullopt; // only the first section of that name counts
            const QStringView name = trimmed.mid(1, close - 1);
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (trimmed.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return stripValue(trimmed.mid(eq + 1).toString()).left(MaxValueLength);
    }
    return std::nullopt;
}

QString AutorunInfo::readString(const QString &section, const QString &key, const QString &fallback) const
{
    return find(section, key).value_or(fallback);
}

std::optional<int> AutorunInfo::parseInteger(const QString &text)
{
    QStringView s(text);
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"))) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : s) {
        const int digit = c.isDigit() ? c.digitValue()
                          : (base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                              ? c.toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0 || digit >= base || c.unicode() > 127)
            return std::nullopt;
        value = value * base + digit;
        // Hexadecimal fills all 32 bits; decimal must fit a signed integer.
        if (value > (base == 16 ? qint64(0xFFFFFFFF) : qint64(0x80000000)))
            return std::nullopt;
    }
    if (base == 10 && !negative && value > 0x7FFFFFFF)
        return std::nullopt;
    if (negative)
        value = -value;
    return int(quint32(quint64(value)));
}

int AutorunInfo::readInteger(const QString &section, const QString &key, int fallback) const
{
    const std::optional<QString> value = find(section, key);
    if (!value)
        return fallback;
    return parseInteger(*value).value_or(fallback);
}

} // namespace skyrell
