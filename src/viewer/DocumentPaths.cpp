/*
 * Joins path pieces as they are given: no separator is added after discFolder, so it must already
 * end in one, and the result is not checked against the disk.
 */
#include "DocumentPaths.h"

#include "DiscPaths.h"

namespace skyrell::DocumentPaths {

QString catalogueDocument(const QString &discFolder, const QString &set, const QString &pdfFileName)
{
    return discFolder + set + QStringLiteral("/pdf/") + DiscPaths::fromCatalogueName(pdfFileName);
}

QString standaloneName(int tag)
{
    switch (tag) {
    case 1:
        return QStringLiteral("Help");
    case 2:
        return QStringLiteral("News");
    case 3:
        return QStringLiteral("Validity");
    case 4:
        return QStringLiteral("Liability");
    case 5:
        return QStringLiteral("about");
    default:
        return {};
    }
}

QString standaloneDocument(const QString &discFolder, const QString &name)
{
    // With "D:/" and "Help" this gives "D:/Help.pdf"; an empty name would give "D:/.pdf".
    return discFolder + name + QStringLiteral(".pdf");
}

} // namespace skyrell::DocumentPaths
