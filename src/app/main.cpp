#include "app/DialogService.h"
#include "catalogue/DiscPaths.h"
#include "app/ErrorReport.h"
#include "app/SkyrellApplication.h"
#include "app/Startup.h"
#include "app/TfrmAIP.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "resources/Resources.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace skyrell;

namespace {
// How long taking down the window may take after a confirmed close.
constexpr int ExitGraceMs = 1500;
} // namespace

int main(int argc, char **argv)
{
    SkyrellApplication app(argc, argv);
    initResources();

    // One optional argument: a disc folder, for a viewer installed once and
    // discs mounted anywhere. Without it the disc is the program's own folder.
    QString disc = DiscPaths::programFolder();
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: skyrell-viewer [DISC-FOLDER]\n");
        return 2;
    }
    if (args.size() == 2)
        disc = DiscPaths::asFolder(QFileInfo(args[1]).absoluteFilePath());

    MessageBoxDialogs dialogs;
    ErrorReport::setReporter([&dialogs](const QString &message) { dialogs.errorReport(message); });

    StartupOptions options;
    options.discFolder = disc;
    options.configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    options.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    options.desktopOpen = [](const QString &target) {
        const QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
        QDesktopServices::openUrl(url);
    };
    Startup startup(dialogs, options);
    std::unique_ptr<TfrmAIP> window = startup.createMainWindow();
    if (!window)
        return 0;
    dialogs.setParent(window.get());
    app.exec();
    // The close was confirmed and the layout written. Taking the window down
    // stops every piece of background work, and each hears its stop within
    // moments; should one not, the user's process still ends now, not when
    // that work would have.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ExitGraceMs));
        std::_Exit(0);
    }).detach();
    return 0;
}
