#pragma once

#include <QImage>

namespace skyrell::pictures {

// The banner at the top of the left pane. The left part and the strip below
// it form one blue "L"; the right part, which sits at the pane's right edge,
// carries the title. Everything outside the artwork is the window colour.
class BannerArt
{
public:
    static QImage left();  // 134 × 90
    static QImage right(); // 296 × 59
    static QImage strip(); // 291 × 18

    // Where the left part's tile meets the strip, so the two join seamlessly.
    static constexpr int TileLeft = 8;
    static constexpr int TileRight = 126;
};

} // namespace skyrell::pictures
