/*
 * Examines a disc folder the way the viewer would use it and collects findings instead of stopping
 * at the first fault. run() goes through the known document sets, then the stand-alone documents
 * and the release date, and passes one list along that each step appends to. Within a set, an
 * unreadable or unopenable catalogue ends that set's checks, because the later ones work on its
 * rows. isSound() and report() then judge and print the list; the kind of a finding, not its text,
 * decides the verdict.
 */
#include "skyrell-disc/DiscCheck.h"

#include "catalogue/AutorunInfo.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/DocumentSets.h"
#include "catalogue/FolderNames.h"
#include "catalogue/release/AiracCycle.h"
#include "skyrell-disc/SetCatalogue.h"
#include "navigation/core/CatalogueQuery.h"
#include "navigation/core/CatalogueTree.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <QHash>
#include <QSet>

namespace skyrell {

namespace {

using Kind = CheckFinding::Kind;

// How a file named on the disc is found, as the viewer finds it.
enum class Presence { Exact, OtherCase, Missing, Outside, Unreadable };

// Resolves `path` within `folder` and `boundary`, then sorts the result into one of five cases.
// The order matters: being found comes first, then being readable, and only then the letter case.
// `names` holds folder listings that can be shared between many lookups; null does without.
Presence presence(const QString &path, const QString &folder, const QString &boundary, FolderNames *names = nullptr)
{
    const QString found = DiscPaths::resolveFileInside(path, folder, boundary, names);
    // A second lookup without the limits tells the two failures apart: if it finds the file, the
    // path leads outside, otherwise there is no such file.
    if (found.isEmpty())
        return DiscPaths::resolveFile(path, names).isEmpty() ? Presence::Missing : Presence::Outside;
    if (!DiscPaths::readError(found).isEmpty())
        return Presence::Unreadable;
    // Asks the file system for the name exactly as written. On a case-sensitive one, "A.pdf" fails
    // here when the resolved file is "a.pdf"; on a case-insensitive one this gives Exact.
    return QFileInfo(path).isFile() ? Presence::Exact : Presence::OtherCase;
}

QString quoted(const std::optional<QString> &text)
{
    // Keeps a Null apart from an empty text, which is shown as a pair of quotes.
    return text ? QLatin1Char('"') + *text + QLatin1Char('"') : QStringLiteral("Null");
}

QString rowName(const CatalogueRow &row)
{
    return QStringLiteral("row %1 (%2)").arg(row.id).arg(quoted(row.title));
}

QString relativeName(const QString &disc, const QString &path)
{
    // Paths are joined to the disc folder without a separator, so `disc` ends in a slash and the
    // remainder starts with a name.
    return path.startsWith(disc) ? path.mid(disc.size()) : path;
}

// The rows whose Parent chain comes back to them, one list per cycle of two
// or more rows (a row that is its own parent is reported on its own).
QList<QList<qint32>> parentCycles(const std::vector<CatalogueRow> &rows)
{
    QHash<qint32, qint32> parentOf;
    for (const CatalogueRow &row : rows) {
        // Rows without a Parent get no entry, which ends a walk. If ids repeat, the last Parent
        // given for an id counts.
        if (row.parent)
            parentOf.insert(row.id, *row.parent);
    }
    // OnPath marks ids of the walk in progress, Done those of earlier walks. Meeting an OnPath id
    // means the chain has closed; meeting a Done id means the rest has been examined already.
    enum State : quint8 { Unvisited, OnPath, Done };
    QHash<qint32, State> state;
    QList<QList<qint32>> cycles;
    for (const CatalogueRow &row : rows) {
        QList<qint32> path;
        qint32 id = row.id;
        while (state.value(id, Unvisited) == Unvisited) {
            state.insert(id, OnPath);
            path.append(id);
            const auto parent = parentOf.constFind(id);
            // Leaves `id` equal to the last entry of `path`, which is how the test after the loop
            // recognises a chain that ended without a cycle.
            if (parent == parentOf.constEnd() || *parent == id)
                break;
            id = *parent;
        }
        // With Parents 1 to 2, 2 to 3 and 3 to 2, the walk from 1 gives the path 1, 2, 3 and stops
        // at 2, which is OnPath. Cutting from the first 2 leaves the cycle 2, 3; row 1 only leads
        // into it and is not listed.
        if (state.value(id) == OnPath && !path.isEmpty() && path.last() != id) {
            const QList<qint32> cycle = path.mid(path.indexOf(id));
            if (cycle.size() > 1)
                cycles.append(cycle);
        }
        // Marking the whole path Done makes a cycle appear once, however many rows lead into it,
        // and keeps the work proportional to the number of rows.
        for (qint32 visited : path)
            state.insert(visited, Done);
    }
    return cycles;
}

} // namespace

// An invalid `today` stands for the current date in UTC; passing a date makes the judgement of the
// release repeatable.
DiscCheck::DiscCheck(QString disc, CatalogueReader reader, QDate today)
    : m_disc(DiscPaths::asFolder(disc)),
      m_reader(std::move(reader)),
      m_today(today.isValid() ? today : QDateTime::currentDateTimeUtc().date())
{
}

QList<CheckFinding> DiscCheck::run() const
{
    QList<CheckFinding> findings;
    const QString disc = QStringLiteral("disc");
    // Nothing below the folder can be examined, so this is the only finding.
    if (!QFileInfo(m_disc).isDir()) {
        findings.append({Kind::Problem, disc, QStringLiteral("%1 is not a folder").arg(m_disc)});
        return findings;
    }
    int present = 0;
    for (const DocumentSet &set : DocumentSets::all()) {
        const QString folder = QString::fromLatin1(set.folder);
        if (!DocumentSets::isAvailable(m_disc, set)) {
            // The set is unavailable although its catalogue file can be found, so the file lies
            // beyond the disc. That is a Problem, whereas a set that is simply absent is only a
            // Note.
            if (DiscPaths::fileExists(DocumentSets::cataloguePath(m_disc, folder))) {
                findings.append({Kind::Problem, folder,
                                 QStringLiteral("%1/data.mdb leads off the disc: the viewer does not offer %2")
                                     .arg(folder, QString::fromLatin1(set.caption))});
                continue;
            }
            findings.append({Kind::Note, folder,
                             QStringLiteral("not present (no %1/data.mdb): the viewer does not offer %2")
                                 .arg(folder, QString::fromLatin1(set.caption))});
            continue;
        }
        ++present;
        checkSet(folder, findings);
    }
    // Single sets may be absent, but not all of them together.
    if (present == 0)
        findings.append({Kind::Problem, disc, QStringLiteral("no document set is present")});
    checkStandaloneDocuments(findings);
    checkRelease(findings);
    return findings;
}

void DiscCheck::checkSet(const QString &folder, QList<CheckFinding> &findings) const
{
    const auto add = [&](Kind kind, const QString &text) { findings.append({kind, folder, text}); };

    const QString catalogueFile = DiscPaths::resolveFile(DocumentSets::cataloguePath(m_disc, folder));
    // Tested before opening so that the finding can name the file and the reason it cannot be
    // read.
    if (const QString why = DiscPaths::readError(catalogueFile); !why.isEmpty()) {
        add(Kind::Problem, QStringLiteral("%1 is unreadable (%2): the viewer offers the set but says: %3")
                               .arg(relativeName(m_disc, catalogueFile), why, OpenFailureMessage));
        return;
    }

    SetCatalogue catalogue(m_disc, folder, m_reader);
    try {
        catalogue.open();
    } catch (const CatalogueError &error) {
        add(Kind::Problem, OpenFailureMessage + QStringLiteral(" (") + error.message() + QLatin1Char(')'));
        return;
    }
    const std::vector<CatalogueRow> rows = CatalogueSchema::documentRows(
        *catalogue.connection().table(QStringLiteral("Document")), CatalogueSchema::DocumentColumns::All);
    const SessionTable *keywords = catalogue.connection().table(QStringLiteral("Keyword"));
    // A missing Keyword table counts as 0 keywords.
    add(Kind::Note, QStringLiteral("present: %1 rows, %2 keywords")
                        .arg(rows.size())
                        .arg(keywords ? keywords->rowCount() : 0));

    // A trial search: its results are not looked at, only whether preparing or opening it throws.
    // A failure does not end the checks, since the rest uses the rows already read.
    CatalogueQuery query(&catalogue.connection());
    try {
        query.setSearch(SearchMode::Substring, QStringLiteral("\x01"));
        query.open();
    } catch (const CatalogueError &error) {
        add(Kind::Problem, QStringLiteral("the search fails: %1").arg(error.message()));
    }

    // Gathered in a pass of their own, because a row may come before its parent.
    QSet<qint32> ids;
    for (const CatalogueRow &row : rows)
        ids.insert(row.id);
    for (const CatalogueRow &row : rows) {
        if (!row.parent)
            continue;
        if (*row.parent == row.id)
            add(Kind::Problem, QStringLiteral("%1 is its own Parent: it is shown at the top level").arg(rowName(row)));
        else if (*row.parent != 0 && !ids.contains(*row.parent))
            add(Kind::Problem, QStringLiteral("%1 has Parent %2, which names no row: it is shown at the top level")
                                   .arg(rowName(row))
                                   .arg(*row.parent));
    }
    for (const QList<qint32> &cycle : parentCycles(rows)) {
        QStringList names;
        for (qint32 id : cycle)
            names.append(QString::number(id));
        // Repeats the first id so that the text shows the loop closed, as in 2 -> 3 -> 2.
        names.append(names.first());
        add(Kind::Problem, QStringLiteral("Parent values form a cycle %1: one of these rows is shown at the top level")
                               .arg(names.join(QStringLiteral(" -> "))));
    }

    // Every document is looked up in the set's folders as listed once.
    FolderNames names;
    const QString pdfFolder = m_disc + folder + QStringLiteral("/pdf");
    const bool havePdfFolder = !DiscPaths::resolveFolderInside(pdfFolder, m_disc, &names).isEmpty();
    // The same lookup with an empty boundary: if the folder turns up now, it exists but lies off
    // the disc, which gets a different message from a missing one.
    if (!havePdfFolder && !DiscPaths::resolveFolderInside(pdfFolder, {}, &names).isEmpty())
        add(Kind::Problem,
            QStringLiteral("the folder %1/pdf leads off the disc: no document of this set opens").arg(folder));
    else if (!havePdfFolder)
        add(Kind::Problem, QStringLiteral("the folder %1/pdf is missing: no document of this set opens").arg(folder));

    const CatalogueTree tree = CatalogueTree::build(rows);
    for (int node : tree.preOrder()) {
        if (tree.hasChildren(node))
            continue; // only leaves are opened as documents
        const CatalogueRow &row = tree.row(node);
        // Comes before the test for the folder, so leaves without a file name are reported even
        // when the set has no usable pdf folder.
        if (!row.pdfFileName || row.pdfFileName->isEmpty()) {
            add(Kind::Problem, QStringLiteral("%1 is a leaf without a document: PdfFileName is %2")
                                   .arg(rowName(row), row.pdfFileName ? QStringLiteral("empty") : QStringLiteral("Null")));
            continue;
        }
        // The folder has been reported once already; going on would add the same complaint for
        // each leaf.
        if (!havePdfFolder)
            continue;
        const QString path = DocumentPaths::catalogueDocument(m_disc, folder, *row.pdfFileName);
        switch (presence(path, pdfFolder, m_disc, &names)) {
        case Presence::Exact:
            break;
        // Only a Warning, because the lookup still finds the file. The message shows both
        // spellings, the one in the catalogue and the one on the disc.
        case Presence::OtherCase:
            add(Kind::Warning, QStringLiteral("%1: PdfFileName \"%2\" matches %3 only in another letter case")
                                   .arg(rowName(row), *row.pdfFileName,
                                        relativeName(m_disc, DiscPaths::resolveFile(path, &names))));
            break;
        case Presence::Missing:
            add(Kind::Problem, QStringLiteral("%1: PdfFileName \"%2\" names no file in %3/pdf")
                                   .arg(rowName(row), *row.pdfFileName, folder));
            break;
        case Presence::Outside:
            add(Kind::Problem, QStringLiteral("%1: PdfFileName \"%2\" leads out of %3/pdf or off the disc: "
                                              "the viewer treats it as missing")
                                   .arg(rowName(row), *row.pdfFileName, folder));
            break;
        case Presence::Unreadable:
            add(Kind::Problem, QStringLiteral("%1: PdfFileName \"%2\" is unreadable (%3)")
                                   .arg(rowName(row), *row.pdfFileName,
                                        DiscPaths::readError(DiscPaths::resolveFile(path, &names))));
            break;
        }
    }
}

void DiscCheck::checkStandaloneDocuments(QList<CheckFinding> &findings) const
{
    const QString disc = QStringLiteral("disc");
    // Unlike a document set, a stand-alone document is expected on each disc, so a missing one is
    // a Problem. The findings have the scope "disc", as they belong to no set.
    for (int tag = 1; tag <= 5; ++tag) {
        const QString name = DocumentPaths::standaloneName(tag);
        const QString path = DocumentPaths::standaloneDocument(m_disc, name);
        const QString file = name + QStringLiteral(".pdf");
        switch (presence(path, m_disc, m_disc)) {
        case Presence::Exact:
            findings.append({Kind::Note, disc, QStringLiteral("%1 is present").arg(file)});
            break;
        case Presence::Outside:
            findings.append({Kind::Problem, disc, QStringLiteral("%1 leads off the disc: the viewer treats it as missing")
                                                      .arg(file)});
            break;
        case Presence::Unreadable:
            findings.append({Kind::Problem, disc, QStringLiteral("%1 is unreadable (%2)")
                                                      .arg(file, DiscPaths::readError(DiscPaths::resolveFile(path)))});
            break;
        case Presence::OtherCase:
            findings.append({Kind::Warning, disc, QStringLiteral("%1 matches %2 only in another letter case")
                                                      .arg(file, relativeName(m_disc, DiscPaths::resolveFile(path)))});
            break;
        case Presence::Missing:
            findings.append({Kind::Problem, disc, QStringLiteral("%1 is missing").arg(file)});
            break;
        }
    }
}

void DiscCheck::checkRelease(QList<CheckFinding> &findings) const
{
    const QString disc = QStringLiteral("disc");
    const QString path = AutorunInfo::pathOnDisc(m_disc);
    // pathOnDisc() gives an empty path in both of the next cases; that the file can still be found
    // separates one leading off the disc from one that is missing.
    if (path.isEmpty() && DiscPaths::fileExists(m_disc + QStringLiteral("autorun.inf"))) {
        findings.append({Kind::Problem, disc,
                         QStringLiteral("autorun.inf leads off the disc: the window caption shows no release date")});
        return;
    }
    if (path.isEmpty()) {
        findings.append({Kind::Problem, disc,
                         QStringLiteral("autorun.inf is missing: the window caption shows no release date")});
        return;
    }
    // Checked before loading, so an unreadable file is not mistaken for one without a date.
    if (const QString why = DiscPaths::readError(path); !why.isEmpty()) {
        findings.append({Kind::Problem, disc,
                         QStringLiteral("autorun.inf is unreadable (%1): the window caption shows no release date")
                             .arg(why)});
        return;
    }
    const QString date = AutorunInfo::load(path).releaseDate();
    if (date.isEmpty())
        findings.append({Kind::Problem, disc,
                         QStringLiteral("autorun.inf gives no release date ([Release] Date=)")});
    else
        findings.append({Kind::Note, disc, QStringLiteral("release date: %1").arg(date)});
    // Without a date there is no cycle to judge, and the Problem above already covers it.
    if (!date.isEmpty())
        checkCycle(date, findings);
}

// An out-of-date disc is worth a word, not a failure: it was sound when it shipped.
void DiscCheck::checkCycle(const QString &releaseDate, QList<CheckFinding> &findings) const
{
    const QString disc = QStringLiteral("disc");
    const auto cycle = release::AiracCycle::fromReleaseDate(releaseDate);
    // The cases are tried in order, and the optional is dereferenced only after this test. The
    // last one therefore means a cycle that is neither superseded nor still ahead on m_today. None
    // of the four adds a Problem, so the age of a disc cannot change isSound().
    if (!cycle)
        findings.append({Kind::Notice, disc, QStringLiteral("the release date names no AIRAC cycle")});
    else if (cycle->isSupersededOn(m_today))
        findings.append({Kind::Notice, disc, cycle->summary() + QStringLiteral(": out of date")});
    else if (m_today < cycle->effective())
        findings.append({Kind::Note, disc, cycle->summary() + QStringLiteral(": not yet in force")});
    else
        findings.append({Kind::Note, disc, cycle->summary() + QStringLiteral(": current")});
}

// Only a Problem counts against the disc; warnings, notices and an empty list pass. report() is
// stricter with its closing sentence, which also requires that there are no warnings.
bool DiscCheck::isSound(const QList<CheckFinding> &findings)
{
    return std::none_of(findings.begin(), findings.end(),
                        [](const CheckFinding &f) { return f.kind == Kind::Problem; });
}

QString DiscCheck::report(const QList<CheckFinding> &findings)
{
    QString out;
    int problems = 0;
    int warnings = 0;
    for (const CheckFinding &f : findings) {
        // The default covers Kind::Note, which is printed as "ok", while Kind::Notice is printed
        // as "note".
        const char *label = "ok";
        if (f.kind == Kind::Notice) {
            label = "note";
        } else if (f.kind == Kind::Problem) {
            label = "PROBLEM";
            ++problems;
        } else if (f.kind == Kind::Warning) {
            label = "WARNING";
            ++warnings;
        }
        // All three texts go into one arg() call, which replaces the markers in a single pass.
        // With chained calls, a "%2" inside a file name or title would be taken for a marker.
        out += QStringLiteral("%1 %2: %3\n").arg(QString::fromLatin1(label), f.scope, f.text);
    }
    if (problems == 0 && warnings == 0)
        out += QStringLiteral("The disc is sound.\n");
    else
        out += QStringLiteral("%1 problem(s), %2 warning(s).\n").arg(problems).arg(warnings);
    return out;
}

} // namespace skyrell
