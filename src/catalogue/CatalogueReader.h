#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace skyrell {

// A table as the reader program streamed it: libmdb's column types, and per
// row one value per column (an invalid QVariant is Null; texts are QString,
// integers qint32, dates the stored double).
struct RawColumn {
    QString name;
    int jetType = 0;
};

struct RawTable {
    QString name;
    bool present = false;
    std::vector<RawColumn> columns;
    quint32 declaredRows = 0;
    std::vector<std::vector<QVariant>> rows;

    int columnIndex(const QString &columnName) const; // case-insensitive, -1 when absent
};

struct ReadResult {
    bool ok = false;
    QString error; // why the file could not be read, for logs and tools
    std::vector<RawTable> tables;

    const RawTable *table(const QString &name) const; // case-insensitive
};

// Limits the reader program runs under: a large sound catalogue reads in a
// few seconds and a few hundred megabytes.
struct ReaderLimits {
    qint64 memoryBytes = qint64(2) << 30;
    int cpuSeconds = 20;
    int wallMilliseconds = 30'000;
    qint64 outputBytes = qint64(1) << 30;
};

// Reads tables of a Jet file through the separate reader program, under a
// memory cap, a time limit and a clean environment. A crash, a kill, a limit
// reached, a malformed stream or a non-zero exit is a failure to read.
class CatalogueReader {
public:
    using Limits = ReaderLimits;


    explicit CatalogueReader(QString programPath = defaultProgramPath(), Limits limits = Limits());

    ReadResult read(const QString &file, const QStringList &tables) const;

    // The reader program installed beside the running program.
    static QString defaultProgramPath();
    static constexpr const char *ProgramName = "skyrell-catalogue-reader";

private:
    QString m_program;
    Limits m_limits;
};

// Parses a reader stream; exposed for tests of malformed streams.
ReadResult parseCatalogueStream(const QByteArray &stream);

} // namespace skyrell
