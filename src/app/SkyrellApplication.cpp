#include "SkyrellApplication.h"

#include "DialogService.h"
#include "ErrorReport.h"

namespace skyrell {

SkyrellApplication::SkyrellApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("skyrell-viewer"));
    setApplicationDisplayName(QString::fromLatin1(DialogService::ApplicationTitle));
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
