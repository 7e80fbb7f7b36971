/*
 * Writes the files of a disc description into an output folder. After the checks on that folder,
 * build() goes through the sets, writing each catalogue before its PDFs, then the stand-alone
 * documents and last autorun.inf. The first failure stops the build with a message, and what was
 * written up to then stays in the folder.
 */
#include "skyrell-disc/DiscBuilder.h"

#include "skyrell-disc/PdfGenerator.h"
#include "jetwriter/CatalogueTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace skyrell {

namespace {

// Returns false in each case, so a caller can report and leave in one statement. A null `error`
// drops the message.
bool setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QString DiscBuilder::autorunText(const QList<IniSection> &sections)
{
    // Windows tools read it, so Windows line ends.
    QString text;
    // Sections and keys keep the order of their lists; a section Release with a key Date gives
    // "[Release]", then "Date=" and the value.
    for (const IniSection &section : sections) {
        text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        for (const auto &[key, value] : section.keys)
            text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    }
    return text;
}

bool DiscBuilder::writePdf(const PdfSource &pdf, const QString &folder, QString *error) const
{
    const QString target = folder + pdf.fileName;
    // Takes the folder from the full target, so a file name with a subfolder in it gets that
    // subfolder created too.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return setError(error, QStringLiteral("cannot create the folder of %1").arg(target));
    if (pdf.copyFrom.isEmpty())
        return PdfGenerator().write(pdf.recipe, target, error);
    // Tested before the old target is removed, so a wrong source name does not cost the existing
    // file.
    if (!QFileInfo(pdf.copyFrom).isFile())
        return setError(error, QStringLiteral("%1 names no file to copy").arg(pdf.copyFrom));
    // QFile::copy never overwrites. The result is ignored: having nothing to remove is normal, and
    // a file that could not be removed makes the copy fail.
    QFile::remove(target);
    if (!QFile::copy(pdf.copyFrom, target))
        return setError(error, QStringLiteral("cannot copy %1 to %2").arg(pdf.copyFrom, target));
    // Copies keep the source's permissions; a read-only source would block the next build.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return true;
}

bool DiscBuilder::build(const DiscDescription &description, const QString &outDir, bool force, QString *error) const
{
    const QDir out(outDir);
    if (QFileInfo(outDir).exists() && !QFileInfo(outDir).isDir())
        return setError(error, QStringLiteral("%1 is not a folder").arg(outDir));
    // Hidden and system entries count as content, so a folder holding only a dot file still needs
    // `force`.
    if (out.exists() && !out.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) && !force)
        return setError(error, QStringLiteral("%1 is not empty (use --force to write into it)").arg(outDir));
    if (!QDir().mkpath(outDir))
        return setError(error, QStringLiteral("cannot create %1").arg(outDir));
    const QString root = out.absolutePath() + QLatin1Char('/');

    for (const SetDescription &set : description.sets) {
        const QString folder = root + set.folder + QLatin1Char('/');
        if (!QDir().mkpath(folder + QStringLiteral("pdf")))
            return setError(error, QStringLiteral("cannot create %1pdf").arg(folder));
        QString why;
        if (!jet::writeCatalogue(folder + QStringLiteral("data.mdb"), set.rows, set.keywords, true, &why))
            return setError(error, QStringLiteral("%1/data.mdb: %2").arg(set.folder, why));
        for (const PdfSource &pdf : set.pdfs) {
            if (!writePdf(pdf, folder + QStringLiteral("pdf/"), error))
                return false;
        }
    }
    for (const PdfSource &document : description.documents) {
        if (!writePdf(document, root, error))
            return false;
    }
    // Without sections no file is written, and with `force` an autorun.inf from an earlier build
    // stays.
    if (!description.autorun.isEmpty()) {
        QSaveFile file(root + QStringLiteral("autorun.inf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(autorunText(description.autorun).toUtf8()) < 0
            || !file.commit())
            return setError(error, QStringLiteral("cannot write autorun.inf: %1").arg(file.errorString()));
    }
    return true;
}

} // namespace skyrell
