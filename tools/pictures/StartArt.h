#pragma once

#include <QImage>

namespace skyrell::pictures {

// The two welcome pictures shown before a document set and a document are chosen.
class StartArt
{
public:
    static QImage left();  // 432 × 94, greeting above the title
    static QImage right(); // 480 × 580, airliner over a chart, greeting and title

    // The viewer always shows the right picture at 500:580, about 4 % wider than
    // the picture itself, so it is drawn in that space and squeezed to fit.
    static constexpr qreal RightDisplayWidth = 500;
};

} // namespace skyrell::pictures
