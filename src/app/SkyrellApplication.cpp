#include "app/SkyrellApplication.h"

#include "app/ErrorReport.h"

namespace skyrell {

SkyrellApplication::SkyrellApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The desktop knows the program by its entry (skyrell-viewer.desktop, named
    // "Skyrell CD Viewer") and its window class. No display name is set: Qt
    // would append it to every window title, and each title here is exact.
    setApplicationName(QStringLiteral("skyrell-viewer"));
    setDesktopFileName(QStringLiteral("skyrell-viewer"));
}

bool SkyrellApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReport::reportCurrentException();
        return false;
    }
}

} // namespace skyrell
