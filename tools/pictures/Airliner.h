#pragma once

#include <QPainterPath>

class QPainter;

namespace skyrell::pictures {

// A twin-engined airliner seen from above. Unit coordinates: the nose at
// (0, -1), the tail at (0, 1), the wing tips near x = ±0.95.
class Airliner
{
public:
    struct Parts
    {
        QPainterPath fuselage;
        QPainterPath wings;
        QPainterPath stabilisers;
        QPainterPath engines;
        QPainterPath fin;
        QPainterPath cockpit;
    };

    static Parts parts();
    static QPainterPath silhouette();

    // Shaded, white-and-blue livery. `unitsPerPixel` keeps hairlines one pixel wide.
    static void paint(QPainter &painter, qreal unitsPerPixel);
};

} // namespace skyrell::pictures
