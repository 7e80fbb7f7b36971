/*
 * Decodes the named resource images on a worker thread and hands each over once, blocking the
 * caller only while that image is unfinished.
 */
#include "app/WindowPictures.h"

#include <QtConcurrent/QtConcurrentRun>

namespace skyrell {

WindowPictures::WindowPictures(const QStringList &names)
{
    m_pool.setObjectName(QStringLiteral("WindowPictures"));
    // One thread: beside the window's own it keeps two cores busy, no more.
    m_pool.setMaxThreadCount(1);
    for (const QString &name : names) {
        m_images.insert(name, QtConcurrent::run(&m_pool, [name] {
                            return QImage(QStringLiteral(":/images/") + name);
                        }));
    }
}

WindowPictures::~WindowPictures()
{
    m_pool.waitForDone();
}

QPixmap WindowPictures::take(const QString &name)
{
    const auto found = m_images.find(name);
    if (found == m_images.end())
        return {};
    // The worker yields a QImage because QPixmap belongs to the GUI thread, where take() must
    // therefore be called.
    QImage image = found->result();
    m_images.erase(found);
    return QPixmap::fromImage(std::move(image));
}

} // namespace skyrell
