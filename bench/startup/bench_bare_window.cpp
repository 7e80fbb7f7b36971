// The yardstick of the cold start: a bare Qt window, shown maximised as the
// viewer's is, that ends its process as soon as it has first been painted.
// With --furnished it also has what any window with text and a picture
// pays for: a menu bar, a tool bar of captions and a picture, so that the
// viewer's own share of its start can be told from those first costs.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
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
    if (argc > 1 && QByteArrayView(argv[1]) == "--furnished") {
        for (const char *title : {"&File", "&View", "&Tools", "&Help"})
            window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("&Open"));
        QToolBar *bar = window.addToolBar(QStringLiteral("Sets"));
        for (const char *caption : {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"})
            bar->addAction(QString::fromLatin1(caption));
        // A picture drawn in the program, not read, scaled into its place as a start picture is.
        QImage picture(480, 560, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(40, 40, 400, 120, QColor(0x2a, 0x80, 0xb9));
        auto *label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(QPixmap::fromImage(picture.scaledToWidth(420, Qt::SmoothTransformation)));
        window.setCentralWidget(label);
    }
    window.showMaximized();
    ExitAtFirstPaint exit;
    window.windowHandle()->installEventFilter(&exit);
    return app.exec();
}
