#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace skyrell {

// Calls a function once a top-level widget has first been painted on screen:
// from an event of its own, after the paint that answered the window's first
// exposure has been flushed. Work that can wait for the window to be seen
// starts there. Deletes itself once it has called, or with the widget.
class FirstPaint : public QObject {
public:
    static void then(QWidget *window, std::function<void()> call);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPaint(QWidget *window, std::function<void()> call);
    void callSoon();

    std::function<void()> m_call;
};

} // namespace skyrell
