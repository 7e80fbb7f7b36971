#pragma once

#include "process/HelperProcess.h"

#include <QString>
#include <QStringList>

namespace skyrell {

// Limits the reader program runs under: those of every helper, but with
// processor time that grows with the file, a second more for every
// cpuBytesPerSecond of it (a million rows take over ten seconds).
struct ReaderLimits : HelperLimits {
    ReaderLimits();

    qint64 cpuBytesPerSecond = qint64(4) << 20;

    int cpuSecondsFor(qint64 fileBytes) const;
};

// Reads tables of a Jet file through the separate reader program, under the
// limits above and a clean environment. A crash, a kill, a limit
// reached, a malformed stream or a non-zero exit is a failure to read.
class CatalogueReader {
public:
    using Limits = ReaderLimits;


    explicit CatalogueReader(QString programPath = defaultProgramPath(), Limits limits = Limits());

    // The reader program, its arguments and limits set on a helper; the
    // caller runs it and reads the stream it writes.
    void prepare(HelperProcess &helper, const QString &file, const QStringList &tables) const;
    // Why a finished run of the reader gives no catalogue; empty when it ran cleanly.
    static QString failure(const HelperResult &run);

    // The reader program installed beside the running program.
    static QString defaultProgramPath();

private:
    QString m_program;
    Limits m_limits;
};

} // namespace skyrell
