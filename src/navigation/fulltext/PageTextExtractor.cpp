#include "navigation/fulltext/PageTextExtractor.h"

#include "navigation/fulltext/PageTextStream.h"

namespace skyrell::fulltext {

PageTextExtractor::PageTextExtractor(QString program, HelperLimits limits)
    : m_program(std::move(program)), m_limits(limits)
{
}

QString PageTextExtractor::defaultProgramPath()
{
    return HelperPrograms::find(HelperProgram::PageText);
}

ExtractedText PageTextExtractor::extract(const QString &path)
{
    HelperProcess helper;
    helper.setProgram(m_program, {path});
    helper.setLimits(m_limits);
    {
        const std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return {std::nullopt, QStringLiteral("cancelled")};
        m_running = &helper;
    }
    const HelperResult run = helper.runToEnd();
    {
        const std::lock_guard lock(m_mutex);
        m_running = nullptr;
    }
    if (!run.ok()) {
        if (run.status == HelperResult::Status::Finished && run.exitCode == 1)
            return {std::nullopt, QStringLiteral("not a readable PDF document")};
        return {std::nullopt, run.failureReason()};
    }
    QString error;
    auto pages = PageTextStream::parse(run.output, &error);
    return {std::move(pages), error};
}

void PageTextExtractor::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_running)
        m_running->cancel();
}

} // namespace skyrell::fulltext
