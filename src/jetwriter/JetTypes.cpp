/*
 * Finds columns by name and converts date-times to day counts.
 */
#include "jetwriter/JetTypes.h"

#include <cmath>

namespace skyrell::jet {

int TableSpec::columnIndex(const QString &columnName) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

double toJetDate(const QDateTime &dateTime)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // The fraction grows away from zero: 1899-12-29 06:00 has days -1 and fraction 0.25, giving
    // -1.25, not -0.75.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

} // namespace skyrell::jet
