#pragma once

#include "process/HelperProcess.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace skyrell {

// The view's helper programs lie beside the module (or the program that
// links the view in); this finds one by name, or returns an empty path.
QString helperProgramBeside(const QString &name);

// The limits every document-reading helper runs under: a damaged document
// may make a PDF library loop or grow without end.
HelperLimits documentHelperLimits(int idleMilliseconds, qint64 outputBytes);

// One helper program reading one document at a time, off the user's way:
// the document's path is its argument and the password goes through a pipe,
// never on the command line where other users could read it. Starting a run
// stops the one before it, which then reports nothing.
class DocumentHelperRun : public QObject {
    Q_OBJECT
public:
    DocumentHelperRun(int idleMilliseconds, qint64 outputBytes, QObject *parent = nullptr);
    ~DocumentHelperRun() override;

    // The longest time the helper may go without output before it is stopped.
    void setTimeout(int milliseconds) { m_idleMilliseconds = milliseconds; }
    // Starts `program` over the document; false, with nothing started, when there is no program.
    bool start(const QString &program, const QString &path, const QString &password);
    void stop();
    bool isRunning() const { return m_process != nullptr; }

signals:
    // Once for each run that was not stopped.
    void finished(const skyrell::HelperResult &result);

private:
    QPointer<HelperProcess> m_process;
    int m_idleMilliseconds;
    qint64 m_outputBytes;
};

} // namespace skyrell
