/*
 * Sets up the helper program that reads a catalogue file and puts the outcome of its run into
 * words. prepare() gives the helper its arguments and limits but does not start it; once the
 * caller has run it, failure() turns the result into a message.
 */
#include "catalogue/CatalogueReader.h"

#include "process/HelperPrograms.h"

#include <QFileInfo>

#include <algorithm>

namespace skyrell {

CatalogueReader::CatalogueReader(QString programPath, Limits limits)
    : m_program(std::move(programPath)), m_limits(limits)
{
}

QString CatalogueReader::defaultProgramPath()
{
    return HelperPrograms::find(HelperProgram::CatalogueReader);
}

ReaderLimits::ReaderLimits() : HelperLimits(HelperPrograms::limits(HelperProgram::CatalogueReader)) {}

int ReaderLimits::cpuSecondsFor(qint64 fileBytes) const
{
    // Zero or less gives 0 whatever the file size, so a big file adds nothing to that setting.
    if (cpuSeconds <= 0)
        return 0;
    // At the default 4 MiB per second, a file of 100 MiB adds 25 seconds. A negative size counts
    // as 0, and the sum is capped at one day before it is narrowed to int.
    const qint64 extra = cpuBytesPerSecond > 0 ? std::max<qint64>(fileBytes, 0) / cpuBytesPerSecond : 0;
    return int(std::min<qint64>(cpuSeconds + extra, 24 * 3600));
}

void CatalogueReader::prepare(HelperProcess &helper, const QString &file, const QStringList &tables) const
{
    helper.setProgram(m_program, QStringList{file} + tables);
    // The helper's environment is empty: libmdb takes options, character
    // sets and search paths from it, and the reader gets none of them.
    HelperLimits limits = m_limits;
    limits.cpuSeconds = m_limits.cpuSecondsFor(QFileInfo(file).size());
    helper.setLimits(limits);
}

QString CatalogueReader::failure(const HelperResult &run)
{
    using Status = HelperResult::Status;
    switch (run.status) {
    case Status::Finished:
        return run.exitCode == 0 ? QString()
                                 : QStringLiteral("the file is not a readable catalogue (reader status %1)")
                                       .arg(run.exitCode);
    case Status::FailedToStart:
        return QStringLiteral("the catalogue reader could not be started");
    case Status::Crashed:
        return QStringLiteral("the catalogue reader stopped abnormally");
    case Status::Idle:
        return QStringLiteral("the catalogue reader made no progress");
    case Status::OutputTooLarge:
        return QStringLiteral("the catalogue is too large");
    case Status::Cancelled:
        return QStringLiteral("the catalogue reader was cancelled");
    }
    // A status without a case above still gives a text, so it cannot pass for success.
    return QStringLiteral("the catalogue reader failed");
}

} // namespace skyrell
