#include "app/DialogService.h"
#include "app/DiscChoice.h"
#include "app/DiscFinder.h"
#include "catalogue/DiscPaths.h"
#include "app/ErrorReport.h"
#include "app/FontConfigWarmUp.h"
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
#include <cstring>
#include <thread>

using namespace skyrell;

namespace {
// How long taking down the window may take after a confirmed close.
constexpr int ExitGraceMs = 1500;

const char *const Usage = "Usage: skyrell-viewer [OPTION]... [DISC-FOLDER]\n";

const char *const Help =
    "Shows the documents of an electronic Aeronautical Information Publication disc:\n"
    "its document sets, their catalogues, searches and the documents themselves.\n"
    "\n"
    "DISC-FOLDER is the folder a disc is mounted at or copied to. Without it the\n"
    "disc is the folder the program lies in; when that holds no disc, the viewer\n"
    "looks for discs mounted under /media, /run/media and /mnt, on removable media\n"
    "and in the disc folder last used, and offers a choice when it finds several.\n"
    "Skyrell > Open Disc (Ctrl+O) opens another disc.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 when the window is closed, 2 for a wrong command line.\n";

// --help and --version are answered before the application is built, so
// they work without a display.
int answerInformationOptions(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s%s", Usage, Help);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("skyrell-viewer (%s) %s\n", DialogService::ApplicationTitle, SKYRELL_VERSION);
            return 0;
        }
    }
    return -1;
}

int usageError(const QString &problem)
{
    std::fprintf(stderr, "skyrell-viewer: %s\n%sTry 'skyrell-viewer --help' for more information.\n",
                 qPrintable(problem), Usage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (const int answered = answerInformationOptions(argc, argv); answered >= 0)
        return answered;
    const FontConfigWarmUp fonts;
    SkyrellApplication app(argc, argv);
    initResources();

    // One optional argument: a disc folder, for a viewer installed once and
    // discs mounted anywhere. Without it the disc is the program's own folder.
    QStringList args = app.arguments().mid(1);
    const bool optionsEnded = !args.isEmpty() && args.first() == QLatin1String("--");
    if (optionsEnded)
        args.removeFirst();
    if (!optionsEnded && !args.isEmpty() && args.first().startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("unrecognized option '%1'").arg(args.first()));
    if (args.size() > 1)
        return usageError(QStringLiteral("one disc folder at most"));

    MessageBoxDialogs dialogs;
    ErrorReport::setReporter([&dialogs](const QString &message) { dialogs.errorReport(message); });

    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QString disc = DiscPaths::programFolder();
    if (!args.isEmpty()) {
        disc = DiscPaths::asFolder(QFileInfo(args.first()).absoluteFilePath());
    } else if (!DiscFinder::isDisc(disc)) {
        // Installed, not started from a disc: look where desktops mount them.
        const DiscFinder finder(DiscFinder::systemMountTable(), configFolder);
        if (const std::optional<QString> found = DiscChoice::atStart(dialogs, finder.find())) {
            disc = *found;
            finder.rememberDisc(disc);
        }
    }

    StartupOptions options;
    options.discFolder = disc;
    options.configFolder = configFolder;
    options.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    options.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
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
