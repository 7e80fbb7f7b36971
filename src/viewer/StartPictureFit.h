#pragma once

#include <QRect>
#include <QSize>

namespace skyrell {

// Where the right start picture goes in a panel of the given size: the
// normal 500 x 580, or fitted to the panel in a 500 : 580 proportion when
// the panel is smaller or enlarging is allowed. Never a negative size.
QRect fitStartPicture(QSize panel, bool allowEnlarge);

} // namespace skyrell
