#include "viewer/pdfview/HelperPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace skyrell {

namespace {

// The folder of the binary this code lives in (the module, when loaded as one).
QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&ownFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

} // namespace

QString helperProgramBeside(const QString &name)
{
    for (const QString &folder : {ownFolder(), QCoreApplication::applicationDirPath()}) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (!folder.isEmpty() && candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

HelperLimits documentHelperLimits(int idleMilliseconds, qint64 outputBytes)
{
    HelperLimits limits;
#ifndef SKYRELL_SANITIZED
    limits.memoryBytes = qint64(2) << 30;
#endif
    limits.cpuSeconds = 30;
    limits.idleMilliseconds = idleMilliseconds;
    limits.outputBytes = outputBytes;
    return limits;
}

} // namespace skyrell
