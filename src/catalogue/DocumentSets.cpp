/*
 * Describes the document sets in a fixed table and finds a set's catalogue on the disc. forTag()
 * picks an entry, its folder completes the path, and resolveFileInside() decides whether a file is
 * there, which is what isAvailable() reports.
 */
#include "catalogue/DocumentSets.h"

#include "catalogue/DiscPaths.h"

namespace skyrell::DocumentSets {

const std::array<DocumentSet, 6> &all()
{
    static const std::array<DocumentSet, 6> sets{{
        {1, "actDocSelAIP", "AIP", "&AIP", "aip"},
        {2, "actDocSelAIC", "AIC", "A&IC", "aic"},
        {3, "actDocSelSUP", "Supplement", "&Supplement", "sup"},
        {4, "actDocSelNOTAMA", "NOTAM List A", "&NOTAM List A", "suma"},
        {5, "actDocSelNOTAMB", "NOTAM List B", "N&OTAM List B", "sumb"},
        {6, "actDocSelAMDT", "AMDT", "A&MDT", "amdt"},
    }};
    return sets;
}

const DocumentSet *forTag(int tag)
{
    for (const DocumentSet &set : all()) {
        if (set.tag == tag)
            return &set;
    }
    return nullptr;
}

const std::array<int, 6> &displayOrder()
{
    // These are tags, not indexes: the 6 in second place puts AMDT right after AIP.
    static const std::array<int, 6> order{1, 6, 3, 2, 4, 5};
    return order;
}

QString cataloguePath(const QString &discFolder, const QString &folder)
{
    return discFolder + folder + QStringLiteral("/data.mdb");
}

QString catalogueFile(const QString &discFolder, const QString &folder)
{
    return DiscPaths::resolveFileInside(cataloguePath(discFolder, folder), discFolder);
}

bool isAvailable(const QString &discFolder, const DocumentSet &set)
{
    return !catalogueFile(discFolder, QString::fromLatin1(set.folder)).isEmpty();
}

} // namespace skyrell::DocumentSets
