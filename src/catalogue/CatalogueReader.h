#pragma once

#include <QString>
#include <QStringList>

namespace skyrell {

class HelperProcess;
struct HelperResult;

// Limits the reader program runs under. A sound catalogue of 100,000 rows
// (19 MB) reads in half a second and a few tens of megabytes, writing its
// stream all along; a damaged one that makes libmdb loop or stall writes
// nothing. So the reader is stopped when it writes nothing for a while, or
// spends more processor time than a sound catalogue of its size needs, not
// after a fixed time that a large catalogue on a slow drive might need.
struct ReaderLimits {
    // Address space; 0 for none (sanitized builds reserve terabytes up front).
#ifdef SKYRELL_SANITIZED
    qint64 memoryBytes = 0;
#else
    qint64 memoryBytes = qint64(2) << 30;
#endif
    // Processor time: this much for any file, and a second more for every
    // cpuBytesPerSecond of the file (a million rows take over ten seconds).
    int cpuSeconds = 10;
    qint64 cpuBytesPerSecond = qint64(4) << 20;
    int idleMilliseconds = 5'000; // longest time without output
    qint64 outputBytes = qint64(4) << 30;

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
    static constexpr const char *ProgramName = "skyrell-catalogue-reader";

private:
    QString m_program;
    Limits m_limits;
};

} // namespace skyrell
