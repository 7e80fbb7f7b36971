/*
 * Runs a child process under resource limits and turns the way it ended into a HelperResult.
 * start() and runToEnd() both go through launch(); from then on QProcess signals drive
 * readOutput() and complete(), while a timer or the blocking loop watches for silence. stop() only
 * records the reason and kills; complete() sees the exit and reports it. m_running spans a run,
 * and m_stopping the time from the kill to the exit, in which output is ignored and the recorded
 * reason stands.
 */
#include "process/HelperProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

namespace skyrell {

namespace {
// How often a blocking run looks at cancel requests and the idle limit.
constexpr int PollMilliseconds = 100;
} // namespace

// Only a normal exit looks at exitCode: 0 gives an empty string, 3 gives "the helper program
// failed (status 3)".
QString HelperResult::failureReason() const
{
    switch (status) {
    case Status::Finished:
        return exitCode == 0 ? QString() : QStringLiteral("the helper program failed (status %1)").arg(exitCode);
    case Status::FailedToStart:
        return QStringLiteral("the helper program could not be started");
    case Status::Crashed:
        return QStringLiteral("the helper program stopped abnormally");
    case Status::Idle:
        return QStringLiteral("the helper program made no progress");
    case Status::OutputTooLarge:
        return QStringLiteral("the helper program wrote too much");
    case Status::Cancelled:
        return QStringLiteral("the helper program was cancelled");
    }
    return {};
}

HelperProcess::HelperProcess(QObject *parent) : QObject(parent)
{
    // Lets finished() carry its HelperResult over a queued connection to another thread.
    qRegisterMetaType<skyrell::HelperResult>();
}

HelperProcess::~HelperProcess()
{
    if (m_process) {
        // Disconnected first, so that the kill below does not reach complete() and emit finished()
        // from an object being destroyed.
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

void HelperProcess::setProgram(const QString &program, const QStringList &arguments)
{
    m_program = program;
    m_arguments = arguments;
}

void HelperProcess::launch()
{
    // The process of the run before goes first, disconnected so that nothing it still emits can
    // touch the new run's result.
    if (m_process) {
        m_process->disconnect(this);
        delete m_process;
    }
    m_result = HelperResult{};
    m_running = true;
    m_stopping = false;
    m_cancelRequested = false;

    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    m_process->setProcessEnvironment(m_environment);
    // A helper that loops may write warnings very fast; they are of no use here.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    if (m_input.isEmpty())
        m_process->setStandardInputFile(QProcess::nullDevice());
    const HelperLimits limits = m_limits;
    m_process->setChildProcessModifier([limits] {
        // Runs in the child between fork and exec: system calls only.
        if (limits.memoryBytes > 0) {
            // Soft and hard limit are equal, so the helper cannot raise its own. Past this one its
            // allocations fail; past the processor time the kernel ends it by a signal, which
            // complete() reports as Crashed.
            const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
            setrlimit(RLIMIT_AS, &memory);
        }
        if (limits.cpuSeconds > 0) {
            const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds)};
            setrlimit(RLIMIT_CPU, &cpu);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });

    connect(m_process, &QProcess::readyReadStandardOutput, this, &HelperProcess::readOutput);
    connect(m_process, &QProcess::finished, this, &HelperProcess::complete);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that never started emits no finished signal from QProcess, so complete() will
        // not run and the result is reported here. Other errors are left to complete().
        if (error == QProcess::FailedToStart && m_running) {
            m_result.status = HelperResult::Status::FailedToStart;
            m_running = false;
            emit finished(m_result);
        }
    });

    m_process->start(m_input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    // m_running is already false if the start failed at once. The channel closes only after the
    // buffered input is written, and the helper then sees the end of its input.
    if (!m_input.isEmpty() && m_running) {
        m_process->write(m_input);
        m_process->closeWriteChannel();
    }
}

void HelperProcess::start()
{
    if (m_running)
        return;
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setSingleShot(true);
        connect(m_idleTimer, &QTimer::timeout, this, &HelperProcess::onIdle);
    }
    launch();
    // A start that failed within launch() has already reported, so no timer is armed for it.
    if (m_running && m_limits.idleMilliseconds > 0)
        m_idleTimer->start(m_limits.idleMilliseconds);
}

// Drives the run by polling, in place of the idle timer and an event loop; the signals are emitted
// in the calling thread during the waits. Called while a run is under way, it returns a default
// result, whose status is FailedToStart.
HelperResult HelperProcess::runToEnd()
{
    if (m_running)
        return HelperResult{};
    launch();
    QElapsedTimer sinceOutput;
    sinceOutput.start();
    qint64 seen = 0;
    while (m_running) {
        if (m_cancelRequested && !m_stopping)
            stop(HelperResult::Status::Cancelled);
        else if (m_limits.idleMilliseconds > 0 && !m_stopping && sinceOutput.hasExpired(m_limits.idleMilliseconds))
            stop(HelperResult::Status::Idle);
        // Also reached when readOutput() stopped the helper for writing too much during the last
        // wait. complete() runs inside this wait and settles m_result.
        if (m_stopping) {
            // The kill is certain; the wait only collects the exit.
            m_process->waitForFinished(-1);
            break;
        }
        int wait = PollMilliseconds;
        // Wakes no later than the idle limit. With a limit of 5000 ms, 4960 ms of silence gives a
        // wait of 40 ms, no silence gives 100, and 5000 gives 1 instead of 0.
        if (m_limits.idleMilliseconds > 0)
            wait = int(std::clamp<qint64>(m_limits.idleMilliseconds - sinceOutput.elapsed(), 1, PollMilliseconds));
        // Emits readyRead (read in readOutput) and, at the end, finished. A
        // helper that closed its output but has not ended yet is waited for,
        // not polled.
        QElapsedTimer waited;
        waited.start();
        // A false return well before the time is up means there is no output left to wait for:
        // after 3 ms of a 100 ms wait, 3 < 50, so the loop waits for the exit instead of spinning.
        if (!m_process->waitForReadyRead(wait) && m_running) {
            if (m_process->state() == QProcess::NotRunning)
                m_process->waitForFinished(-1);
            else if (waited.elapsed() < wait / 2)
                m_process->waitForFinished(wait);
        }
        // Progress is judged by the byte count, since a wait can return without new output.
        if (m_result.outputBytes != seen) {
            seen = m_result.outputBytes;
            sinceOutput.restart();
        }
    }
    return m_result;
}

void HelperProcess::cancel()
{
    m_cancelRequested = true;
    // A blocking run sees the request on its next poll; a started one is
    // stopped from its own thread.
    QMetaObject::invokeMethod(this, [this] {
        if (m_running && !m_stopping && m_idleTimer && m_idleTimer->thread() == thread())
            stop(HelperResult::Status::Cancelled);
    });
}

void HelperProcess::readOutput()
{
    if (!m_process || m_stopping)
        return;
    const QByteArray chunk = m_process->readAllStandardOutput();
    if (chunk.isEmpty())
        return;
    // Counted before the check, so outputBytes includes the chunk that broke the cap, while output
    // and outputChunk() do not. With a cap of 100, chunks of 60 and 50 count 110 and leave 60
    // collected; exactly 100 is allowed.
    m_result.outputBytes += chunk.size();
    if (m_limits.outputBytes > 0 && m_result.outputBytes > m_limits.outputBytes) {
        stop(HelperResult::Status::OutputTooLarge);
        return;
    }
    if (m_idleTimer && m_idleTimer->isActive())
        m_idleTimer->start(m_limits.idleMilliseconds);
    if (m_collect)
        m_result.output += chunk;
    emit outputChunk(chunk);
}

void HelperProcess::onIdle()
{
    // A timeout that comes after the run has ended, or once it is being stopped, changes nothing.
    if (m_running && !m_stopping)
        stop(HelperResult::Status::Idle);
}

void HelperProcess::stop(HelperResult::Status status)
{
    // The first reason wins: a cancel after an idle stop still reports Idle.
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    m_result.status = status;
    if (m_idleTimer)
        m_idleTimer->stop();
    m_process->kill();
}

void HelperProcess::complete()
{
    if (!m_running)
        return;
    if (!m_stopping) {
        // Takes what the helper wrote just before it ended. This last chunk can itself break the
        // output cap, hence the second look at m_stopping.
        readOutput();
        if (!m_stopping) {
            if (m_process->exitStatus() == QProcess::NormalExit) {
                m_result.status = HelperResult::Status::Finished;
                m_result.exitCode = m_process->exitCode();
            } else {
                // exitCode keeps its -1 here, as it does after a stop.
                m_result.status = HelperResult::Status::Crashed;
            }
        }
    }
    if (m_idleTimer)
        m_idleTimer->stop();
    // Cleared before the signal, so that isRunning() is already false in the slots it calls.
    m_running = false;
    m_stopping = false;
    emit finished(m_result);
}

} // namespace skyrell
