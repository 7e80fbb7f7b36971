/*
 * Runs a helper process over a document and passes its result on. A run lasts from start() until
 * the process finishes or stop() is called, and m_process is set just for that time. Both ends go
 * through stop(), which detaches the process before ending it.
 */
#include "viewer/pdfview/DocumentHelperRun.h"

#include <QHash>

namespace skyrell {

namespace {

QHash<HelperProgram, QString> &configuredPaths()
{
    static QHash<HelperProgram, QString> paths;
    return paths;
}

} // namespace

DocumentHelperRun::DocumentHelperRun(HelperProgram program, QObject *parent)
    : QObject(parent), m_program(program), m_limits(HelperPrograms::limits(program))
{
}

void DocumentHelperRun::setProgramPath(HelperProgram program, const QString &path)
{
    configuredPaths().insert(program, path);
}

QString DocumentHelperRun::programPath(HelperProgram program)
{
    // An empty configured path counts as none, so setting one brings back the installed program.
    const QString configured = configuredPaths().value(program);
    return configured.isEmpty() ? HelperPrograms::find(program) : configured;
}

DocumentHelperRun::~DocumentHelperRun()
{
    stop();
}

bool DocumentHelperRun::start(const QString &path, const QString &password)
{
    stop();
    const QString program = programPath(m_program);
    if (program.isEmpty())
        return false;
    auto *process = new HelperProcess(this);
    m_process = process;
    process->setProgram(program, {path});
    // Under limits and with an empty environment, like every helper.
    process->setLimits(m_limits);
    process->setStandardInput(password.toUtf8());
    connect(process, &HelperProcess::finished, this, [this](const HelperResult &result) {
        // Let go of the process before reporting, so that a slot sees isRunning() as false and may
        // start the next run.
        stop();
        emit finished(result);
    });
    process->start();
    return true;
}

void DocumentHelperRun::stop()
{
    if (m_process) {
        HelperProcess *process = m_process;
        m_process = nullptr;
        // Disconnected before the cancel, so a stopped run cannot report.
        process->disconnect(this);
        process->cancel();
        // Deleted later because stop() also runs from inside the process's own finished signal.
        process->deleteLater();
    }
}

} // namespace skyrell
