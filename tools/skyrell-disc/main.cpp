#include "skyrell-disc/DiscCommands.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

// The tool's own errors are single lines of its own; the platform's
// diagnostics (a missing runtime folder and the like) would only add noise.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        fprintf(stderr, "skyrell-disc: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Only drawing PDFs needs the GUI side; it runs without a display.
    std::unique_ptr<QCoreApplication> app;
    if (skyrell::DiscCommands::needsGui(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    QFile in;
    QFile out;
    QFile err;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly)
        || !err.open(stderr, QIODevice::WriteOnly))
        return skyrell::DiscCommands::Failed;
    return skyrell::DiscCommands::run(arguments, in, out, err);
}
