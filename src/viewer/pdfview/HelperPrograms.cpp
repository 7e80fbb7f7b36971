/*
 * Finds helper programs on disk, sets the limits they run under, and runs one of them over a
 * document at a time. DocumentHelperRun holds the current process in m_process; a new start, a
 * finished run and the destructor all go through stop(), which lets go of it.
 */
#include "viewer/pdfview/HelperPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace skyrell {

namespace {

// The folder of the binary this code lives in (the module, when loaded as one).
QString ownFolder()
{
    Dl_info info{};
    // dladdr names the binary that holds this function's address, which may be a shared library
    // rather than the application.
    if (dladdr(reinterpret_cast<const void *>(&ownFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

} // namespace

QString helperProgramBeside(const QString &name)
{
    for (const QString &folder : {ownFolder(), QCoreApplication::applicationDirPath()}) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        // An empty folder would make the name relative to the working directory, so it is passed
        // over.
        if (!folder.isEmpty() && candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

HelperLimits documentHelperLimits(int idleMilliseconds, qint64 outputBytes)
{
    HelperLimits limits;
#ifndef SKYRELL_SANITIZED
    // 2 GiB; the cast comes before the shift because 2 << 30 doesn't fit a 32-bit int.
    limits.memoryBytes = qint64(2) << 30;
#endif
    limits.cpuSeconds = 30;
    limits.idleMilliseconds = idleMilliseconds;
    limits.outputBytes = outputBytes;
    return limits;
}

} // namespace skyrell

namespace skyrell {

DocumentHelperRun::DocumentHelperRun(int idleMilliseconds, qint64 outputBytes, QObject *parent)
    : QObject(parent), m_idleMilliseconds(idleMilliseconds), m_outputBytes(outputBytes)
{
}

DocumentHelperRun::~DocumentHelperRun()
{
    stop();
}

bool DocumentHelperRun::start(const QString &program, const QString &path, const QString &password)
{
    // Comes before the check for a program, so a start that returns false has still ended the
    // earlier run.
    stop();
    if (program.isEmpty())
        return false;
    auto *process = new HelperProcess(this);
    m_process = process;
    process->setProgram(program, {path});
    // Under limits and with an empty environment, like every helper.
    process->setLimits(documentHelperLimits(m_idleMilliseconds, m_outputBytes));
    process->setStandardInput(password.toUtf8());
    connect(process, &HelperProcess::finished, this, [this](const HelperResult &result) {
        // Clears m_process before the signal, so a receiver sees isRunning() as false and can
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
        // Disconnected before cancel(), so a stopped run can't report. deleteLater is needed
        // because stop() is also called from the process's own signal.
        process->disconnect(this);
        process->cancel();
        process->deleteLater();
    }
}

} // namespace skyrell
