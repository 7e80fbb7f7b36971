#pragma once

class QImage;

namespace skyrell::pictures {

// Soft shadows: three box-blur passes approximate a Gaussian blur.
QImage blurred(const QImage &image, int radius);

} // namespace skyrell::pictures
