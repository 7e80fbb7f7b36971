#include "process/HelperPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace skyrell::HelperPrograms {

namespace {

struct Entry {
    const char *name;
    int cpuSeconds;
    int idleMilliseconds;
    qint64 outputBytes;
};

// A sound catalogue of 100,000 rows reads in half a second, a sound 100-page
// document in well under one, each writing all along; so a helper is stopped
// when it writes nothing for a while or spends far more processor time, not
// after a fixed time that a large file on a slow drive might need.
Entry entry(HelperProgram program)
{
    switch (program) {
    case HelperProgram::CatalogueReader:
        // Processor time grows with the file (CatalogueReader).
        return {"skyrell-catalogue-reader", 10, 5'000, qint64(4) << 30};
    case HelperProgram::PdfOutline:
        return {"skyrell-pdfoutline", 30, 5'000, qint64(8) << 20};
    case HelperProgram::PdfLinks:
        return {"skyrell-pdflinks", 30, 10'000, qint64(32) << 20};
    case HelperProgram::PageText:
        // For each document; one process reads many (PageTextExtractor).
        return {"skyrell-pagetext", 60, 15'000, qint64(256) << 20};
    }
    Q_UNREACHABLE();
}

// The folder of the binary this code lives in (the module, when loaded as one).
QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&ownFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

} // namespace

QString name(HelperProgram program)
{
    return QString::fromLatin1(entry(program).name);
}

QString find(HelperProgram program)
{
    for (const QString &folder : {ownFolder(), QCoreApplication::applicationDirPath()}) {
        const QFileInfo candidate(QDir(folder).filePath(name(program)));
        if (!folder.isEmpty() && candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

HelperLimits limits(HelperProgram program)
{
    const Entry e = entry(program);
    HelperLimits limits;
#ifndef SKYRELL_SANITIZED
    // Sanitized builds reserve terabytes of address space up front.
    limits.memoryBytes = qint64(2) << 30;
#endif
    limits.cpuSeconds = e.cpuSeconds;
    limits.idleMilliseconds = e.idleMilliseconds;
    limits.outputBytes = e.outputBytes;
    return limits;
}

} // namespace skyrell::HelperPrograms
