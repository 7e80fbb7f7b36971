// The autorun.inf reader on any bytes: it never fails, and what it gives
// keeps its promises (a value is at most 2047 characters, without
// surrounding blanks; the option is true exactly when the integer is not 0).

#include "catalogue/AutorunInfo.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using skyrell::AutorunInfo;
    const AutorunInfo info = AutorunInfo::fromText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString date = info.releaseDate();
    if (date.size() > AutorunInfo::MaxValueLength)
        std::abort();
    const QString option = info.readString(QStringLiteral("Options"), QStringLiteral("AllowRightImageEnlarge"));
    const std::optional<int> value = AutorunInfo::parseInteger(option);
    if (info.allowRightImageEnlarge() != (value.value_or(0) != 0))
        std::abort();
    // Round trip of a value written back into a file of its own.
    if (!date.isEmpty() && !date.contains(QLatin1Char('\n')) && !date.contains(QLatin1Char('\r'))
        && date.trimmed() == date && !date.startsWith(QLatin1Char('"')) && !date.startsWith(QLatin1Char('\''))
        && !date.contains(QChar(0x1A)) && !date.contains(QChar(0)) && date.size() < AutorunInfo::MaxValueLength) {
        const AutorunInfo again = AutorunInfo::fromText("[Release]\nDate=" + date.toUtf8() + "\n");
        if (again.releaseDate() != date)
            std::abort();
    }
    return 0;
}
