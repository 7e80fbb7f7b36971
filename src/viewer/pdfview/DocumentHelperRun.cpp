#include "viewer/pdfview/DocumentHelperRun.h"

namespace skyrell {

DocumentHelperRun::DocumentHelperRun(HelperProgram program, QObject *parent)
    : QObject(parent), m_limits(HelperPrograms::limits(program))
{
}

DocumentHelperRun::~DocumentHelperRun()
{
    stop();
}

bool DocumentHelperRun::start(const QString &program, const QString &path, const QString &password)
{
    stop();
    if (program.isEmpty())
        return false;
    auto *process = new HelperProcess(this);
    m_process = process;
    process->setProgram(program, {path});
    // Under limits and with an empty environment, like every helper.
    process->setLimits(m_limits);
    process->setStandardInput(password.toUtf8());
    connect(process, &HelperProcess::finished, this, [this](const HelperResult &result) {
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
        process->disconnect(this);
        process->cancel();
        process->deleteLater();
    }
}

} // namespace skyrell
