// The viewer's cold start beside a bare Qt window: the time from starting a
// fresh process to the main window's first paint on screen, for the viewer
// as its own main() builds it (Startup, the real view module) and for a bare
// QMainWindow shown maximised. Also the time until the document view is in
// place, which may come after that paint. Runs quiet and then with two busy
// loops beside, each kind interleaved round by round.
// Run: QT_QPA_PLATFORM=offscreen bench_coldstart [rounds]

#include "app/FirstPaint.h"
#include "app/FontConfigWarmUp.h"
#include "app/SkyrellApplication.h"
#include "app/Startup.h"
#include "resources/Resources.h"
#include "support/ScriptedDialogs.h"
#include "viewer/DocumentView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace skyrell;

namespace {

const QString ModulePath = QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdfview");

// The child: builds the window as main() does and ends at its first paint
// ("paint") or once the view module is loaded ("view").
int runViewer(int argc, char **argv, const QString &disc, bool untilView)
{
    const FontConfigWarmUp fonts;
    SkyrellApplication app(argc, argv);
    initResources();
    testsupport::ScriptedDialogs dialogs;
    StartupOptions options;
    options.discFolder = disc;
    options.modulePath = ModulePath;
    Startup startup(dialogs, options);
    std::unique_ptr<TfrmAIP> window = startup.createMainWindow();
    if (!window)
        return 1;
    FirstPaint::then(window.get(), [untilView] {
        if (!untilView)
            std::_Exit(0);
        // The module comes in from an event of its own after the paint; this asks after it.
        const auto poll = [](const auto &self) -> void {
            if (QPluginLoader(ModulePath).isLoaded())
                std::_Exit(0);
            QMetaObject::invokeMethod(qApp, [self] { self(self); }, Qt::QueuedConnection);
        };
        poll(poll);
    });
    return app.exec();
}

double timeProcess(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

double median(QList<double> values)
{
    values.removeAll(-1);
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void measure(const char *label, int rounds, const QString &self, const QString &disc)
{
    QList<double> bare, furnished, paint, view;
    for (int round = 0; round < rounds; ++round) {
        bare.append(timeProcess(QStringLiteral(BARE_WINDOW), {}));
        furnished.append(timeProcess(QStringLiteral(BARE_WINDOW), {QStringLiteral("--furnished")}));
        paint.append(timeProcess(self, {QStringLiteral("--viewer"), disc, QStringLiteral("paint")}));
        view.append(timeProcess(self, {QStringLiteral("--viewer"), disc, QStringLiteral("view")}));
    }
    const double b = median(bare), f = median(furnished), p = median(paint), v = median(view);
    std::printf("%-26s %10.1f %10.1f %12.1f %12.1f %10.2fx %10.2fx %10.2fx\n", label, b, f, p, v, p / b, v / b, p / f);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--viewer") == 0)
        return runViewer(argc, argv, QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "view") == 0);

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No disc: the window as it first shows, with its start pictures.
    QTemporaryDir disc;
    const QString self = QCoreApplication::applicationFilePath();
    // Caches warm, for both alike.
    timeProcess(QStringLiteral(BARE_WINDOW), {});
    timeProcess(self, {QStringLiteral("--viewer"), disc.path() + QLatin1Char('/'), QStringLiteral("view")});

    std::printf("Cold start to the first paint (ms, median of %d fresh processes each)\n", rounds);
    std::printf("%-26s %10s %10s %12s %12s %11s %11s %11s\n", "", "bare Qt", "furnished", "viewer", "view loaded",
                "viewer/bare", "loaded/bare", "viewer/furn");
    measure("quiet", rounds, self, disc.path() + QLatin1Char('/'));
    QList<QProcess *> busy;
    for (int i = 0; i < 2; ++i) {
        auto *loop = new QProcess(&app);
        loop->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        loop->waitForStarted();
        busy.append(loop);
    }
    measure("two busy loops beside", rounds, self, disc.path() + QLatin1Char('/'));
    for (QProcess *loop : busy) {
        loop->kill();
        loop->waitForFinished();
    }
    std::printf("Goal: viewer/bare <= 1.15 (furnished: the bare window with a menu bar, a tool bar and a picture)\n");
    return 0;
}
