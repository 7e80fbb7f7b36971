#include "AutorunInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace skyrell {

namespace {

// Release files are written by hand on Windows: UTF-8 when it is valid,
// otherwise the Western code page's Latin-1 subset.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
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
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (sectionSeen && inSection)
                return std::nullopt; // only the first section of that name counts
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            const QStringView name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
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
