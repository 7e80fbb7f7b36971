/*
 * Turns a command line into work on the catalogue, full-text, diff or disc-building code and maps
 * the outcome to an exit status. run() picks the subcommand, parse() sorts its words into an
 * Arguments value against that command's own options, and the command function checks the argument
 * count, does the work and writes to `out`. Failures travel as exceptions: UsageFailure ends in a
 * message, the synopsis and status 2, CommandFailure in one line and status 1. diff stands apart,
 * because its status 1 means that differences were found. A SetCatalogue is constructed first and
 * must go through openSet() before its table or connection is used.
 */
#include "skyrell-disc/DiscCommands.h"

#include "catalogue/CatalogueError.h"
#include "skyrell-disc/DiscBuilder.h"
#include "skyrell-disc/DiscCheck.h"
#include "skyrell-disc/DiscDescription.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentSets.h"
#include "skyrell-disc/SetCatalogue.h"
#include "skyrell-disc/TreeWriter.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/FolderNames.h"
#include "skyrell-disc/FullTextWriter.h"
#include "skyrell-disc/ReleaseDiff.h"
#include "navigation/fulltext/FullTextSearch.h"
#include "navigation/fulltext/PageTextExtractor.h"
#include "navigation/core/CatalogueQuery.h"
#include "navigation/core/CatalogueTree.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

namespace skyrell::DiscCommands {

namespace {

// A usage error: the message, then the usage.
struct UsageFailure {
    // Printed between "skyrell-disc: " and the synopsis, so it carries neither the program name
    // nor a line end.
    QString message;
};

// A failure while running a command: one line.
struct CommandFailure {
    QString message;
};

// Text leaves as UTF-8 whatever the system's locale, so a program reading the output meets one
// encoding.
void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// The command's positional arguments and options.
struct Arguments {
    // In the order given and without the command's name, which run() takes off first.
    QStringList positional;
    bool substring = false;
    bool force = false;
    // JSON is the default; only `--format text` clears this.
    bool json = true;
    bool stdinTexts = false;
    bool formatGiven = false;
    int limit = -1; // --limit N; -1 when not given

};

// Options and positional arguments may be mixed in any order, and a repeated option keeps its last
// value. `allowed` lists the option names the command takes; others are refused. For `DISC aip
// --format text` the result is two positionals and `json` false, and `--format=text` gives the
// same.
Arguments parse(const QStringList &arguments, const QStringList &allowed)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // What follows a bare `--` is positional, so a search text such as `--force` can be given
        // literally.
        if (a == QLatin1String("--")) {
            parsed.positional += arguments.mid(i + 1);
            break;
        }
        // A single dash starts no option here: `-x` is an ordinary argument and can be searched
        // for.
        if (!a.startsWith(QLatin1String("--")) || a.size() == 2) {
            parsed.positional.append(a);
            continue;
        }
        QString option = a;
        QString value;
        // The first '=' divides name from value, so a later one stays in the value. Without one,
        // eq is -1.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (eq > 0) {
            option = a.left(eq);
            value = a.mid(eq + 1);
        }
        // Tested before a value is taken, so the branches below meet only options this command
        // accepts.
        if (!allowed.contains(option))
            throw UsageFailure{QStringLiteral("unknown option %1").arg(option)};
        if (option == QLatin1String("--format")) {
            // With no attached value the next argument is consumed, whatever it looks like, and
            // ++i keeps the loop from also counting it as positional. `--format=` has an empty
            // value and fails the test below.
            if (eq < 0) {
                if (i + 1 >= arguments.size())
                    throw UsageFailure{QStringLiteral("--format needs json or text")};
                value = arguments[++i];
            }
            if (value != QLatin1String("json") && value != QLatin1String("text"))
                throw UsageFailure{QStringLiteral("--format must be json or text, not \"%1\"").arg(value)};
            parsed.json = value == QLatin1String("json");
            parsed.formatGiven = true;
        } else if (option == QLatin1String("--limit")) {
            if (eq < 0) {
                if (i + 1 >= arguments.size())
                    throw UsageFailure{QStringLiteral("--limit needs a number of results")};
                value = arguments[++i];
            }
            bool ok = false;
            parsed.limit = value.toInt(&ok);
            // toInt() reports text, fractions and numbers too large for an int. The lower bound
            // refuses 0 and negatives, so a -1 in `limit` can only mean that the option was not
            // given.
            if (!ok || parsed.limit < 1)
                throw UsageFailure{QStringLiteral("--limit must be a whole number from 1, not \"%1\"").arg(value)};
        } else if (eq > 0) {
            // The options left are switches: `--force=yes` is refused rather than read as
            // `--force`.
            throw UsageFailure{QStringLiteral("%1 takes no value").arg(option)};
        } else if (option == QLatin1String("--substring")) {
            parsed.substring = true;
        } else if (option == QLatin1String("--force")) {
            parsed.force = true;
        } else if (option == QLatin1String("--stdin")) {
            parsed.stdinTexts = true;
        }
    }
    return parsed;
}

// Demands an exact number. index and diff have an optional last argument and do their own test
// instead.
void expectCount(const Arguments &arguments, int count, const QString &command)
{
    if (arguments.positional.size() != count)
        throw UsageFailure{QStringLiteral("%1 takes %2 arguments, %3 given")
                               .arg(command)
                               .arg(count)
                               .arg(arguments.positional.size())};
}

// Opens a set as the viewer does; `set` is any folder of the disc that holds a data.mdb.
void openSet(SetCatalogue &catalogue, const QString &disc, const QString &set,
             SetCatalogue::Tables tables = SetCatalogue::Tables::All)
{
    // Tested first, so a mistyped disc is reported as such and not as a missing set.
    if (!QFileInfo(disc).isDir())
        throw CommandFailure{QStringLiteral("%1 is not a folder").arg(disc)};
    // The name must be a single path component. Separators, "." and ".." are refused before the
    // name is joined to the disc's path, because they would lead to a folder other than one
    // directly on the disc.
    if (set.isEmpty() || set.contains(QLatin1Char('/')) || set.contains(QLatin1Char('\\')) || set == QLatin1String(".")
        || set == QLatin1String("..") || !DiscPaths::fileExists(DocumentSets::cataloguePath(DiscPaths::asFolder(disc), set)))
        throw CommandFailure{QStringLiteral("%1 holds no set folder \"%2\" with a data.mdb").arg(disc, set)};
    // The file was found just above, so an empty answer here has a cause other than absence and
    // gets its own message.
    if (DocumentSets::catalogueFile(DiscPaths::asFolder(disc), set).isEmpty())
        throw CommandFailure{QStringLiteral("%1: %2/data.mdb leads off the disc: the viewer does not offer the set")
                                 .arg(disc, set)};
    // Translated into CommandFailure so that the message names the set, and because indexCommand()
    // catches that type to go on with the next set.
    try {
        catalogue.open(tables);
    } catch (const CatalogueError &e) {
        throw CommandFailure{QStringLiteral("%1: %2 (%3)").arg(set, OpenFailureMessage, e.message())};
    }
}

// `withPdfFileName` affects the JSON form only: tree asks for the file names, search does not.
QByteArray treeOutput(const CatalogueTree &tree, bool json, bool withPdfFileName)
{
    if (!json)
        return TreeWriter::text(tree);
    return TreeWriter::json(tree, withPdfFileName);
}

// The report is written for a sound and an unsound disc alike; the status alone tells a script
// which it was.
int check(const Arguments &a, QIODevice &out)
{
    expectCount(a, 1, QStringLiteral("check"));
    const QList<CheckFinding> findings = DiscCheck(a.positional[0]).run();
    write(out, DiscCheck::report(findings));
    return DiscCheck::isSound(findings) ? Sound : Failed;
}

int tree(const Arguments &a, QIODevice &out)
{
    expectCount(a, 2, QStringLiteral("tree"));
    const QString disc = DiscPaths::asFolder(a.positional[0]);
    SetCatalogue catalogue(disc, a.positional[1]);
    // The tree shows Document alone; the keywords are the search's.
    openSet(catalogue, disc, a.positional[1], SetCatalogue::Tables::Document);
    out.write(treeOutput(CatalogueTree::build(catalogue.table().rowView()), a.json, true));
    return Sound;
}

// Works in two forms: one text from the command line, or with --stdin a stream of texts answered
// in turn. Both share one opened set and one query object. A text whose search fails ends the
// command, in the stream form too, after the earlier answers have been written.
int search(const Arguments &a, QIODevice &in, QIODevice &out)
{
    // --stdin takes the place of TEXT, so one argument fewer is expected.
    expectCount(a, a.stdinTexts ? 2 : 3, QStringLiteral("search"));
    // An explicit `--format json` passes, since it asks for what --stdin writes anyway.
    if (a.stdinTexts && a.formatGiven && !a.json)
        throw UsageFailure{QStringLiteral("search --stdin writes JSON only")};
    const QString disc = DiscPaths::asFolder(a.positional[0]);
    const QString &set = a.positional[1];
    SetCatalogue catalogue(disc, set);
    openSet(catalogue, disc, set);
    // Works on the catalogue's connection, so it is declared after `catalogue` and is therefore
    // destroyed before it.
    CatalogueQuery query(&catalogue.connection());
    const SearchMode mode = a.substring ? SearchMode::Substring : SearchMode::WholeWords;
    // Closes the query before setting it up again, so one object can serve text after text. The
    // tree is built anew from each result.
    const auto runSearch = [&](const QString &text) {
        query.close();
        query.setSearch(mode, text);
        try {
            query.open();
        } catch (const CatalogueError &e) {
            throw CommandFailure{QStringLiteral("%1: the catalogue cannot be searched (%2)").arg(set, e.message())};
        }
        return CatalogueTree::build(query.rowView());
    };
    if (!a.stdinTexts) {
        out.write(treeOutput(runSearch(a.positional[2]), a.json, false));
        return Sound;
    }
    // One text per line, the set opened once; each answer is flushed so a
    // caller can write the next text after reading an answer.
    while (true) {
        // Blocks until a whole line (or the end) arrives; an empty read is the end.
        QByteArray line = in.readLine();
        // A blank line is not the end: it still holds its '\n' here and goes on as an empty search
        // text, which keeps answers and input lines in step.
        if (line.isEmpty())
            break;
        // Removed in this order so that "\r\n" loses both bytes. A last line without '\n' is
        // accepted too.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // The one-line layout matters: the caller takes the '\n' added below as the end of the
        // answer.
        QByteArray answer = TreeWriter::json(runSearch(QString::fromUtf8(line)), false, TreeWriter::Layout::OneLine);
        answer += '\n';
        out.write(answer);
        // QIODevice has no flush(), so the device is asked whether it is a file; a QBuffer, for
        // example, needs none.
        if (auto *file = qobject_cast<QFileDevice *>(&out))
            file->flush();
    }
    return Sound;
}

// Joins a set's rows with a resolver that finds each named file on the disc. The lambda refers to
// this function's parameters and to `folders`, so it must not be called after the function
// returns; one `folders` serves all lookups of the set.
fulltext::SetDocuments documentsOf(const QString &disc, const QString &set,
                                   std::shared_ptr<const DocumentRowSource> rows)
{
    FolderNames folders;
    return fulltext::setDocuments(std::move(rows), [&](const QString &name) {
        return DocumentPaths::resolveCatalogueDocument(disc, set, name, &folders);
    });
}

// A set's index in the tool's cache folder, built or completed first when needed.
struct SetIndex {
    QString path;
    // Building and opening must be given the same key, which is why fullText() takes it from here.
    QString key;
    fulltext::BuildSummary summary;
};

// Derives the index's path and key from the disc and set, then has buildIndex() work on that file.
// The index command passes `fresh` as true to start from nothing; fulltext passes false and keeps
// what is there. An index that cannot be written throws, while documents that cannot be read are
// left in summary.failures for the caller.
SetIndex indexSet(const QString &disc, const QString &set, const fulltext::SetDocuments &documents, bool fresh)
{
    const fulltext::IndexKey key = fulltext::IndexKey::forSet(disc, set);
    SetIndex index{key.path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)), key.text(), {}};
    // A publisher checks the documents as they are now, which the key does not see.
    if (fresh && !fulltext::FullTextIndex::remove(index.path))
        throw CommandFailure{QStringLiteral("%1: the old text index %2 cannot be deleted").arg(set, index.path)};
    fulltext::PageTextExtractor extractor;
    extractor.setReading(fulltext::PageTextExtractor::Reading::Text);
    index.summary = fulltext::buildIndex(index.path, index.key, documents, extractor.reading());
    if (!index.summary.ok)
        throw CommandFailure{QStringLiteral("%1: the text index cannot be written to %2 (%3)")
                                 .arg(set, index.path, index.summary.error)};
    return index;
}

// Searches through the set's index, which is built or completed on the way, so the first search of
// a set can take far longer than later ones.
int fullText(const Arguments &a, QIODevice &out)
{
    expectCount(a, 3, QStringLiteral("fulltext"));
    const QString disc = DiscPaths::asFolder(a.positional[0]);
    const QString &set = a.positional[1];
    // Parsed before the disc is touched, so a refused text costs no indexing and is answered as a
    // wrong command line.
    const fulltext::FullTextQuery query = fulltext::FullTextQuery::parse(a.positional[2]);
    if (query.refusal != fulltext::FullTextQuery::Refusal::None)
        throw UsageFailure{query.refusalText()};
    SetCatalogue catalogue(disc, set);
    openSet(catalogue, disc, set);
    const fulltext::SetDocuments documents = documentsOf(disc, set, catalogue.table().rowView());
    const SetIndex index = indexSet(disc, set, documents, false);
    QString error;
    const auto opened = fulltext::FullTextIndex::openForSearching(index.path, index.key, &error);
    std::vector<fulltext::PageHit> hits;
    // Every page unless told otherwise: a script wants every hit.
    const int limit = a.limit > 0 ? a.limit : std::numeric_limits<int>::max();
    // A null `opened` is tested first, so search() is not called on it. Both steps fill the same
    // `error`, so one message serves either failure.
    if (!opened || !opened->search(query, limit, hits, &error))
        throw CommandFailure{QStringLiteral("%1: the text index cannot be searched (%2)").arg(set, error)};
    // Hits are described with the same document list that indexSet() was given.
    const auto results = fulltext::describeHits(hits, documents);
    out.write(a.json ? FullTextWriter::json(results) : FullTextWriter::text(results));
    return Sound;
}

// With one argument this indexes the sets available on the disc, with two just the named one.
// Summaries go to `out` and a set's failure to `err`, so a script can keep them apart.
int indexCommand(const Arguments &a, QIODevice &out, QIODevice &err)
{
    if (a.positional.size() != 1 && a.positional.size() != 2)
        throw UsageFailure{QStringLiteral("index takes 1 or 2 arguments, %1 given").arg(a.positional.size())};
    const QString disc = DiscPaths::asFolder(a.positional[0]);
    QStringList sets;
    if (a.positional.size() == 2) {
        // Not compared with the known sets: openSet() accepts any folder of the disc that holds a
        // usable data.mdb.
        sets.append(a.positional[1]);
    } else {
        for (const DocumentSet &set : DocumentSets::all()) {
            if (DocumentSets::isAvailable(disc, set))
                sets.append(QString::fromLatin1(set.folder));
        }
        if (sets.isEmpty())
            throw CommandFailure{QStringLiteral("%1 holds no document set").arg(a.positional[0])};
    }
    // A set that cannot be indexed is reported and the others are indexed still.
    bool allRead = true;
    for (const QString &set : sets) {
        fulltext::BuildSummary s;
        try {
            // Lives inside the try block, so one set's catalogue is gone before the next is
            // opened.
            SetCatalogue catalogue(disc, set);
            openSet(catalogue, disc, set);
            s = indexSet(disc, set, documentsOf(disc, set, catalogue.table().rowView()), true).summary;
        } catch (const CommandFailure &f) {
            // Only CommandFailure lets the loop go on; another exception leaves it and ends the
            // command in run().
            write(err, QStringLiteral("skyrell-disc: %1\n").arg(f.message));
            allRead = false;
            continue;
        }
        // The time is shown in seconds with one decimal: 12340 milliseconds print as 12.3.
        write(out, QStringLiteral("%1: %2 documents, %3 pages, %4 failures, %5 s\n")
                       .arg(set)
                       .arg(s.documents)
                       .arg(s.pages)
                       .arg(s.failures.size())
                       .arg(double(s.milliseconds) / 1000, 0, 'f', 1));
        for (const fulltext::IndexFailure &failure : s.failures)
            write(out, QStringLiteral("  cannot read %1: %2\n").arg(failure.pdfFileName, failure.reason));
        // Once false it stays false, so a single unreadable document gives status 1 even though
        // the set's index was written.
        allRead = allRead && s.failures.empty();
    }
    return allRead ? Sound : Failed;
}

// Exit status as diff(1): 0 no differences, 1 differences, 2 trouble.
int diff(const Arguments &a, QIODevice &out, QIODevice &err)
{
    // A wrong count throws and brings up the usage, as in the other commands; the tests after it
    // report through trouble() instead.
    if (a.positional.size() != 2 && a.positional.size() != 3)
        throw UsageFailure{QStringLiteral("diff takes 2 or 3 arguments, %1 given").arg(a.positional.size())};
    // Equal in value to UsageError but kept apart from ExitCode, since 1 is an answer here and not
    // a failure.
    constexpr int Trouble = 2;
    // Returns the status too, so a failing test can print its message and leave in one statement.
    const auto trouble = [&err](const QString &message) {
        write(err, QStringLiteral("skyrell-disc: %1\n").arg(message));
        return Trouble;
    };
    for (const QString &disc : a.positional.mid(0, 2)) {
        if (!QFileInfo(disc).isDir())
            return trouble(QStringLiteral("%1 is not a folder").arg(disc));
    }
    ReleaseDiff diff(DiscPaths::asFolder(a.positional[0]), DiscPaths::asFolder(a.positional[1]));
    QStringList sets = diff.sets();
    if (a.positional.size() == 3) {
        const QString &set = a.positional[2];
        if (set.isEmpty() || set.contains(QLatin1Char('/')) || set.contains(QLatin1Char('\\'))
            || set == QLatin1String(".") || set == QLatin1String(".."))
            return trouble(QStringLiteral("\"%1\" is no set folder").arg(set));
        // A set missing from diff.sets() may still be named if at least one of the two discs has
        // its data.mdb.
        if (!sets.contains(set) && !DiscPaths::fileExists(DocumentSets::cataloguePath(DiscPaths::asFolder(a.positional[0]), set))
            && !DiscPaths::fileExists(DocumentSets::cataloguePath(DiscPaths::asFolder(a.positional[1]), set)))
            return trouble(QStringLiteral("neither disc holds a set folder \"%1\" with a data.mdb").arg(set));
        sets = {set};
    }
    if (sets.isEmpty())
        return trouble(QStringLiteral("neither disc holds a document set"));
    // Collected first and written after the loop, so a set that cannot be compared leaves no
    // partial result on `out`.
    QList<release::ReleaseChanges> found;
    bool any = false;
    for (const QString &set : sets) {
        release::ReleaseChanges changes;
        QString error;
        if (!diff.compare(set, changes, &error))
            return trouble(error);
        // Sets without differences enter `found` as well; `any` alone decides the status.
        any = any || !changes.isEmpty();
        found.append(changes);
    }
    out.write(a.json ? ReleaseDiff::json(found) : ReleaseDiff::text(found));
    return any ? 1 : 0;
}

// The whole description is read and checked before DiscBuilder starts, so a mistake in it leaves
// the output folder untouched. Either failure is one line and status 1.
int build(const Arguments &a, QIODevice &out)
{
    expectCount(a, 2, QStringLiteral("build"));
    QString error;
    const auto description = DiscDescription::load(a.positional[0], &error);
    if (!description)
        throw CommandFailure{error};
    if (!DiscBuilder().build(*description, a.positional[1], a.force, &error))
        throw CommandFailure{error};
    write(out, QStringLiteral("Wrote the disc to %1\n").arg(a.positional[1]));
    return Sound;
}

} // namespace

// Printed after a usage error and at the head of help(), so the synopsis is kept in this one
// place. A new option needs a line here, a branch in parse() and its name in run().
QString usage()
{
    return QStringLiteral("Usage:\n"
                          "  skyrell-disc check DISC\n"
                          "  skyrell-disc tree DISC SET [--format json|text]\n"
                          "  skyrell-disc search DISC SET TEXT [--substring] [--format json|text]\n"
                          "  skyrell-disc search DISC SET --stdin [--substring]\n"
                          "  skyrell-disc fulltext DISC SET TEXT [--limit N] [--format json|text]\n"
                          "  skyrell-disc index DISC [SET]\n"
                          "  skyrell-disc diff OLD_DISC NEW_DISC [SET] [--format json|text]\n"
                          "  skyrell-disc build DESCRIPTION.json OUTDIR [--force]\n"
                          "  skyrell-disc --help | --version\n");
}

QString help()
{
    return usage()
           + QStringLiteral(
               "Checks, prints and builds discs of the Skyrell CD Viewer. SET is a set's folder\n"
               "on the disc (aip, amdt, sup, aic, suma, sumb).\n"
               "\n"
               "Commands:\n"
               "  check     tell whether the disc is sound, naming every problem found\n"
               "  tree      print a set's catalogue tree as the viewer shows it\n"
               "  search    print the titles and keywords found as the viewer's search does\n"
               "  fulltext  find a text in the pages of a set's documents\n"
               "  index     build the documents' text index afresh and report it\n"
               "  diff      list the documents added, removed, changed, moved or retitled\n"
               "            from one disc to another (exit 0 none, 1 some, 2 trouble)\n"
               "  build     write a disc from a JSON description\n"
               "\n"
               "Options:\n"
               "      --format json|text  the form of the output (json by default)\n"
               "      --substring         match inside words instead of whole words\n"
               "      --stdin             read one search text a line, write one JSON array a line\n"
               "      --limit N           only the best N pages found\n"
               "      --force             write into an output folder that is not empty\n"
               "  -h, --help              display this help and exit\n"
               "      --version           output version information and exit\n"
               "\n"
               "Exit status: 0 sound (or done), 1 problems found or a command failed,\n"
               "2 a wrong command line.\n");
}

// SKYRELL_VERSION has to be a Latin-1 C string.
QString version()
{
    return QStringLiteral("skyrell-disc (Skyrell CD Viewer) %1\n").arg(QLatin1String(SKYRELL_VERSION));
}

// Looks at the first argument alone, where run() expects the command. An empty list gives false,
// and run() then answers it as a usage error.
bool needsGui(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("build");
}

// Supplies an empty input: `search --stdin` started this way still opens the set, then meets the
// end at once and writes no answers.
int run(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    QBuffer none;
    none.open(QIODevice::ReadOnly);
    return run(arguments, none, out, err);
}

// Each command is parsed against its own option list, so `check --force` is refused although build
// takes --force. Command names must match exactly, including letter case.
int run(const QStringList &arguments, QIODevice &in, QIODevice &out, QIODevice &err)
{
    try {
        if (arguments.isEmpty())
            throw UsageFailure{QStringLiteral("no command given")};
        const QString command = arguments.first();
        const QStringList rest = arguments.mid(1);
        // Recognised only in first place: `tree --help` is an unknown option and ends with status
        // 2.
        if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
            write(out, help());
            return Sound;
        }
        if (command == QLatin1String("--version")) {
            write(out, version());
            return Sound;
        }
        if (command == QLatin1String("check"))
            return check(parse(rest, {}), out);
        if (command == QLatin1String("tree"))
            return tree(parse(rest, {QStringLiteral("--format")}), out);
        if (command == QLatin1String("search"))
            return search(parse(rest, {QStringLiteral("--format"), QStringLiteral("--substring"), QStringLiteral("--stdin")}),
                          in, out);
        if (command == QLatin1String("fulltext"))
            return fullText(parse(rest, {QStringLiteral("--format"), QStringLiteral("--limit")}), out);
        if (command == QLatin1String("index"))
            return indexCommand(parse(rest, {}), out, err);
        if (command == QLatin1String("diff"))
            return diff(parse(rest, {QStringLiteral("--format")}), out, err);
        if (command == QLatin1String("build"))
            return build(parse(rest, {QStringLiteral("--force")}), out);
        throw UsageFailure{QStringLiteral("unknown command \"%1\"").arg(command)};
    } catch (const UsageFailure &f) {
        write(err, QStringLiteral("skyrell-disc: %1\n").arg(f.message) + usage()
                       + QStringLiteral("Try 'skyrell-disc --help' for more information.\n"));
        return UsageError;
    } catch (const CommandFailure &f) {
        write(err, QStringLiteral("skyrell-disc: %1\n").arg(f.message));
        return Failed;
    } catch (const std::exception &e) {
        // Takes library exceptions such as std::bad_alloc, so these also end in a status.
        // UsageFailure and CommandFailure do not derive from std::exception and need the handlers
        // above.
        write(err, QStringLiteral("skyrell-disc: %1\n").arg(QString::fromLocal8Bit(e.what())));
        return Failed;
    }
}

} // namespace skyrell::DiscCommands
