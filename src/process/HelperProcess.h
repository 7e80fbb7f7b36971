#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class QProcess;
class QTimer;

namespace skyrell {

// What a helper program may use. A zero leaves that resource unlimited.
struct HelperLimits {
    qint64 memoryBytes = 0;   // address space
    int cpuSeconds = 0;       // processor time, not wall-clock time
    int idleMilliseconds = 0; // longest time without output before the helper is stopped
    qint64 outputBytes = 0;   // standard output, all chunks together
};

struct HelperResult {
    enum class Status {
        Finished,       // exited by itself; see exitCode
        FailedToStart,  // no such program, or it cannot be run
        Crashed,        // a signal ended it: a crash, or a limit the kernel enforces
        Idle,           // wrote nothing for longer than the idle limit, and was stopped
        OutputTooLarge, // wrote more than the output cap, and was stopped
        Cancelled,      // stopped on request
    };

    Status status = Status::FailedToStart;
    int exitCode = -1;
    // Standard output, when it is collected (see HelperProcess::setCollectOutput).
    QByteArray output;
    qint64 outputBytes = 0;

    bool ok() const { return status == Status::Finished && exitCode == 0; }
    // Why the helper failed, for logs and tools; empty when ok().
    QString failureReason() const;
};

// Runs one of our own helper programs in a process of its own: programs that
// read untrusted files with libraries that may crash, loop or exhaust memory.
// The helper gets an empty environment unless another is set, no core dumps,
// the limits above, and standard error thrown away. It is stopped when it
// makes no progress rather than after a fixed time, so a big file on a slow
// drive still gets read.
//
// Asynchronous by default: start(), then outputChunk() as output arrives and
// exactly one finished(). runToEnd() does the same in the calling thread
// without an event loop, for tools, tests and worker threads. cancel() may be
// called from any thread.
class HelperProcess : public QObject {
    Q_OBJECT
public:
    explicit HelperProcess(QObject *parent = nullptr);
    // Stops a helper still running.
    ~HelperProcess() override;

    void setProgram(const QString &program, const QStringList &arguments = {});
    void setLimits(const HelperLimits &limits) { m_limits = limits; }
    void setEnvironment(const QProcessEnvironment &environment) { m_environment = environment; }
    // Written to the helper's standard input, which is then closed; without
    // it the helper reads an empty input.
    void setStandardInput(const QByteArray &data) { m_input = data; }
    // Whether the result keeps the whole output; a caller that consumes the
    // chunks as they come turns this off so the output is never held twice.
    void setCollectOutput(bool collect) { m_collect = collect; }

    void start();
    HelperResult runToEnd();
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    void outputChunk(const QByteArray &chunk);
    void finished(const skyrell::HelperResult &result);

private:
    void launch();
    void readOutput();
    void stop(HelperResult::Status status);
    void complete();
    void onIdle();

    QString m_program;
    QStringList m_arguments;
    HelperLimits m_limits;
    QProcessEnvironment m_environment;
    QByteArray m_input;
    bool m_collect = true;

    QProcess *m_process = nullptr;
    QTimer *m_idleTimer = nullptr;
    HelperResult m_result;
    bool m_running = false;
    bool m_stopping = false;
    std::atomic<bool> m_cancelRequested = false;
};

} // namespace skyrell

Q_DECLARE_METATYPE(skyrell::HelperResult)
