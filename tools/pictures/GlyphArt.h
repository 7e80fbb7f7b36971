#pragma once

#include <QImage>

namespace skyrell::pictures {

// The small pictures: the window icon and the two command glyphs.
class GlyphArt
{
public:
    static QImage windowIcon();   // 32 × 32, no alpha channel
    static QImage searchGlyph();  // 20 × 20, white marks the transparent pixels
    static QImage globe();        // 16 × 16 with alpha

    static constexpr QRgb TransparentKey = 0xFFFFFFFF;
};

} // namespace skyrell::pictures
