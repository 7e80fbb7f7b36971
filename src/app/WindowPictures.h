#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QThreadPool>

namespace skyrell {

// The window's pictures, decoded on a pool of their own from the moment the
// window begins to be built, so that their decoding (the large start
// picture most) overlaps the building of the menus and panes instead of
// adding to it. Waits for what is still decoding when destroyed.
class WindowPictures {
public:
    // Names of files in the resources' image folder, decoded in this order.
    explicit WindowPictures(const QStringList &names);
    ~WindowPictures();
    WindowPictures(const WindowPictures &) = delete;
    WindowPictures &operator=(const WindowPictures &) = delete;

    // The picture, once decoded; null when it is not one of the names or
    // could not be read.
    QPixmap take(const QString &name);

private:
    QThreadPool m_pool;
    QHash<QString, QFuture<QImage>> m_images;
};

} // namespace skyrell
