#include "catalogue/release/AiracCycle.h"

#include <QList>
#include <QRegularExpression>

#include <array>

namespace skyrell::release {

namespace {

// 2401 took effect on 25 JAN 2024; every other cycle lies a whole number of
// 28-day steps from it.
const QDate Epoch(2024, 1, 25);

const std::array<const char *, 12> MonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The first cycle whose effective date is `day` or later.
qint64 firstIndexFrom(QDate day)
{
    return -floorDiv(-Epoch.daysTo(day), AiracCycle::Days);
}

// English month names as AIPs write them: three letters, in full, or "SEPT".
int monthNumber(const QString &word)
{
    const QString upper = word.toUpper();
    if (upper == QLatin1String("SEPT"))
        return 9;
    static const std::array<const char *, 12> fullNames = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                                           "MAY",     "JUNE",     "JULY",      "AUGUST",
                                                           "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    for (int i = 0; i < 12; ++i) {
        if (upper == QLatin1String(MonthNames[i]) || upper == QLatin1String(fullNames[i]))
            return i + 1;
    }
    return 0;
}

// Years a disc can carry; a number outside is no year of ours.
bool plausibleYear(int year)
{
    return year >= 1900 && year <= 2099;
}

// Every date the text writes in a form that cannot be misread. Numeric
// dates with slashes are left out: 02/03/2026 reads either way round.
QList<QDate> datesIn(const QString &text)
{
    using QRE = QRegularExpression;
    static const QRE dayMonthYear(QStringLiteral(R"(\b(\d{1,2})[\s./-]*([A-Za-z]{3,9})\.?[\s./,-]*(\d{4})\b)"));
    static const QRE monthDayYear(QStringLiteral(R"(\b([A-Za-z]{3,9})\.?\s+(\d{1,2}),?\s+(\d{4})\b)"));
    static const QRE iso(QStringLiteral(R"(\b(\d{4})-(\d{2})-(\d{2})\b)"));
    static const QRE dotted(QStringLiteral(R"(\b(\d{1,2})\.(\d{1,2})\.(\d{4})\b)"));

    QList<QDate> dates;
    const auto add = [&dates](int year, int month, int day) {
        if (plausibleYear(year) && QDate::isValid(year, month, day))
            dates.append(QDate(year, month, day));
    };
    for (const auto &m : dayMonthYear.globalMatch(text))
        add(m.captured(3).toInt(), monthNumber(m.captured(2)), m.captured(1).toInt());
    for (const auto &m : monthDayYear.globalMatch(text))
        add(m.captured(3).toInt(), monthNumber(m.captured(1)), m.captured(2).toInt());
    for (const auto &m : iso.globalMatch(text))
        add(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    for (const auto &m : dotted.globalMatch(text))
        add(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return dates;
}

// The one value of the list, when it holds only copies of one.
template <typename T>
std::optional<T> single(const QList<T> &values)
{
    if (values.isEmpty())
        return std::nullopt;
    for (const T &value : values) {
        if (!(value == values.first()))
            return std::nullopt;
    }
    return values.first();
}

} // namespace

AiracCycle AiracCycle::inForceOn(QDate date)
{
    return AiracCycle(floorDiv(Epoch.daysTo(date), Days));
}

std::optional<AiracCycle> AiracCycle::numbered(int year, int number)
{
    if (number < 1 || !plausibleYear(year))
        return std::nullopt;
    const AiracCycle cycle(firstIndexFrom(QDate(year, 1, 1)) + number - 1);
    if (cycle.year() != year)
        return std::nullopt;
    return cycle;
}

std::optional<AiracCycle> AiracCycle::takingEffectIn(int year, int month, QDate within)
{
    if (!plausibleYear(year) || month < 1 || month > 12)
        return std::nullopt;
    const QDate firstDay(year, month, 1);
    // Every month holds at least 28 days, so a cycle takes effect in each.
    AiracCycle cycle(firstIndexFrom(firstDay));
    if (within.isValid() && within.year() == year && within.month() == month) {
        for (AiracCycle later = cycle.next(); later.effective().month() == month && later.effective() <= within;
             later = later.next())
            cycle = later;
    }
    return cycle;
}

std::optional<AiracCycle> AiracCycle::fromReleaseDate(const QString &text)
{
    // "AIRAC" right before the numbers: "AIRAC AMDT 02/2026" counts amendments.
    static const QRegularExpression byMonth(QStringLiteral(R"(\bAIRAC\s*(\d{1,2})\s*/\s*(\d{4})\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression byName(QStringLiteral(R"(\bAIRAC\s*(\d{2})(\d{2})\b(?!\s*/))"),
                                           QRegularExpression::CaseInsensitiveOption);

    const QList<QDate> dates = datesIn(text);
    const std::optional<QDate> date = single(dates);
    QList<AiracCycle> named;
    for (const auto &m : byMonth.globalMatch(text)) {
        if (const auto cycle = takingEffectIn(m.captured(2).toInt(), m.captured(1).toInt(), date.value_or(QDate())))
            named.append(*cycle);
    }
    for (const auto &m : byName.globalMatch(text)) {
        if (const auto cycle = numbered(2000 + m.captured(1).toInt(), m.captured(2).toInt()))
            named.append(*cycle);
    }
    if (!named.isEmpty())
        return single(named);
    if (date)
        return inForceOn(*date);
    return std::nullopt;
}

QDate AiracCycle::effective() const
{
    return Epoch.addDays(m_index * Days);
}

QDate AiracCycle::superseded() const
{
    return next().effective();
}

int AiracCycle::number() const
{
    return int(m_index - firstIndexFrom(QDate(year(), 1, 1))) + 1;
}

QString AiracCycle::name() const
{
    return QStringLiteral("%1%2").arg(year() % 100, 2, 10, QLatin1Char('0')).arg(number(), 2, 10, QLatin1Char('0'));
}

QString AiracCycle::summary() const
{
    return QStringLiteral("AIRAC %1: effective %2, superseded by %3 on %4")
        .arg(name(), formatDate(effective()), next().name(), formatDate(superseded()));
}

QString AiracCycle::formatDate(QDate date)
{
    return QStringLiteral("%1 %2 %3")
        .arg(date.day())
        .arg(QLatin1String(MonthNames[date.month() - 1]))
        .arg(date.year());
}

} // namespace skyrell::release
