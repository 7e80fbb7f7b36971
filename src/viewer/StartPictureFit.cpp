#include "viewer/StartPictureFit.h"

#include <algorithm>

namespace skyrell {

QRect fitStartPicture(QSize panel, bool allowEnlarge)
{
    const int pw = panel.width();
    const int ph = panel.height();
    int w = 500;
    int h = 580;
    if (allowEnlarge || pw < 510 || ph < 590) {
        w = pw - 10;
        h = w * 580 / 500;
        if (h > ph) {
            h = ph - 10;
            w = h * 500 / 580;
        }
    }
    // A pane narrower or lower than 10 pixels leaves nothing to draw.
    w = std::max(w, 0);
    h = std::max(h, 0);
    return QRect((pw - w) / 2, (ph - h) / 2, w, h);
}

} // namespace skyrell
