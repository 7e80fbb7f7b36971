#pragma once

#include "process/HelperPrograms.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace skyrell {

// One helper program reading one document at a time, off the user's way,
// under the program's limits: the document's path is its argument and the
// password goes through a pipe, never on the command line where other users
// could read it. Starting a run stops the one before it, which then reports
// nothing.
class DocumentHelperRun : public QObject {
    Q_OBJECT
public:
    explicit DocumentHelperRun(HelperProgram program, QObject *parent = nullptr);
    ~DocumentHelperRun() override;

    // The program's path: the one given here, else the one installed beside
    // the view (empty when there is none). Tests point it at their build.
    static void setProgramPath(HelperProgram program, const QString &path);
    static QString programPath(HelperProgram program);

    // The longest time the helper may go without output before it is stopped.
    void setTimeout(int milliseconds) { m_limits.idleMilliseconds = milliseconds; }
    // Starts the program over the document; false, with nothing started,
    // when there is no program.
    bool start(const QString &path, const QString &password);
    void stop();
    bool isRunning() const { return m_process != nullptr; }

signals:
    // Once for each run that was not stopped.
    void finished(const skyrell::HelperResult &result);

private:
    HelperProgram m_program;
    QPointer<HelperProcess> m_process;
    HelperLimits m_limits;
};

} // namespace skyrell
