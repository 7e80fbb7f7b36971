#pragma once

#include <QIODevice>
#include <QStringList>

namespace skyrell::DiscCommands {

enum ExitCode { Sound = 0, Failed = 1, UsageError = 2 };

// The short synopsis a wrong command line is answered with.
QString usage();
// --help: the synopsis, the commands and the options.
QString help();
// --version: "skyrell-disc (Skyrell CD Viewer) VERSION".
QString version();

// Whether the arguments ask for a subcommand that draws (and so needs a
// QGuiApplication rather than a QCoreApplication).
bool needsGui(const QStringList &arguments);

// Runs one subcommand; `arguments` exclude the program name. Results go to
// `out`, error lines to `err`.
int run(const QStringList &arguments, QIODevice &out, QIODevice &err);
// The same, with `in` for commands that read their standard input (search --stdin).
int run(const QStringList &arguments, QIODevice &in, QIODevice &out, QIODevice &err);

} // namespace skyrell::DiscCommands
