#pragma once

#include "catalogue/CatalogueRow.h"

#include <QDateTime>
#include <cmath>

namespace skyrell {

// A stored Jet date as a local date-time, to the second.
inline QDateTime jetDateToDateTime(JetDate value)
{
    static const QDate epoch(1899, 12, 30);
    const double days = std::trunc(value);
    // Before the epoch the fraction still counts forward from midnight.
    const double fraction = std::fabs(value - days);
    const int seconds = int(std::lround(fraction * 86400.0));
    return QDateTime(epoch.addDays(qint64(days)), QTime(0, 0)).addSecs(seconds);
}

} // namespace skyrell
