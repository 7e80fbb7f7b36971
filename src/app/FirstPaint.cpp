#include "app/FirstPaint.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace skyrell {

void FirstPaint::then(QWidget *window, std::function<void()> call)
{
    new FirstPaint(window, std::move(call));
}

FirstPaint::FirstPaint(QWidget *window, std::function<void()> call) : QObject(window), m_call(std::move(call))
{
    // The platform window exists once the widget is shown (or created).
    window->winId();
    QWindow *handle = window->windowHandle();
    if (handle->isExposed())
        callSoon(); // painted already
    else
        handle->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    // The window paints and flushes while it handles this event: the call
    // comes after, from the event loop.
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        callSoon();
    }
    return false;
}

void FirstPaint::callSoon()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            const std::function<void()> call = std::move(m_call);
            deleteLater();
            call();
        },
        Qt::QueuedConnection);
}

} // namespace skyrell
