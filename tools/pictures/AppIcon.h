#pragma once

#include "pictures/VectorArt.h"

namespace skyrell::pictures {

// The program's icon: a white airliner crossing a compass ring on a blue tile,
// in a 32 × 32 design space. The raster window icon has no transparency, so it
// uses a square tile; the scalable icon rounds the tile's corners.
class AppIcon
{
public:
    enum class Tile { Square, Rounded };
    static VectorArt art(Tile tile);
    // The ring and the airliner without the tile, for drawing on other backgrounds.
    static VectorArt emblem();
};

} // namespace skyrell::pictures
