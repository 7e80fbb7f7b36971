// The yardstick of the cold start: a bare Qt window, shown maximised as the
// viewer's is, that ends its process as soon as it has first been painted.

#include <QApplication>
#include <QMainWindow>
#include <QWindow>

#include <cstdlib>

namespace {

class ExitAtFirstPaint : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QMetaObject::invokeMethod(this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.showMaximized();
    ExitAtFirstPaint exit;
    window.windowHandle()->installEventFilter(&exit);
    return app.exec();
}
