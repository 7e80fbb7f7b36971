#pragma once

#include <QRectF>

class QPainter;

namespace skyrell::pictures {

// An imaginary en-route chart: coastline, latitude and longitude grid,
// airways between beacons and reporting points, a restricted area and an
// aerodrome with its runways. Drawn for a 500 × 580 design area.
class AeronauticalChart
{
public:
    static constexpr QSizeF DesignSize{500, 580};
    static void paint(QPainter &painter);

private:
    static void paintTerrain(QPainter &painter);
    static void paintGrid(QPainter &painter);
    static void paintRestrictedArea(QPainter &painter);
    static void paintAirways(QPainter &painter);
    static void paintAerodrome(QPainter &painter);
    static void paintBeacons(QPainter &painter);
};

} // namespace skyrell::pictures
