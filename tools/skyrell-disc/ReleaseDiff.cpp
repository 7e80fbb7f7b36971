/*
 * Compares the document sets of an older and a newer disc and formats the differences. compare()
 * loads both catalogues, pairs their documents and reads page texts only for pairs whose files
 * differ; the resulting page hashes go into the two release records, from which the changes are
 * computed. json() and text() turn the collected changes of several sets into output and need no
 * disc.
 */
#include "skyrell-disc/ReleaseDiff.h"

#include "catalogue/AutorunInfo.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/DiscPaths.h"
#include "catalogue/DocumentPaths.h"
#include "catalogue/DocumentSets.h"
#include "catalogue/FolderNames.h"
#include "catalogue/release/ReleaseComparison.h"
#include "navigation/fulltext/PageTextExtractor.h"
#include "skyrell-disc/SetCatalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <thread>

namespace skyrell {

namespace {

// Two files with the same bytes have the same pages: they need no reading.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    // Different sizes settle the question without opening anything. A file that cannot be opened
    // or read counts as different, so compare() goes on to extract its text and can report the
    // failure.
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    // Reading 1048576 bytes at a time keeps large files out of memory and stops at the first block
    // that differs.
    constexpr qint64 Chunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray x = first.read(Chunk);
        if (x.isEmpty() || x != second.read(Chunk))
            return false;
    }
    return second.atEnd();
}

// The set's record on a disc without the page hashes; no rows when the disc lacks the set.
bool readRows(const QString &disc, const QString &set, release::ReleaseRecord &record, QString *error)
{
    // Set and release date are filled in before the catalogue is looked for, so a record without
    // rows still carries them. A missing catalogue is no error; one that cannot be opened is.
    record.set = set;
    record.release = AutorunInfo::loadFromDisc(disc).releaseDate();
    if (!DiscPaths::fileExists(DocumentSets::cataloguePath(disc, set)))
        return true;
    try {
        SetCatalogue catalogue(disc, set);
        catalogue.open(SetCatalogue::Tables::Document);
        record.rows = release::ReleaseRecord::rowsOf(*catalogue.table().rowView());
    } catch (const CatalogueError &e) {
        *error = QStringLiteral("%1%2: %3 (%4)").arg(disc, set, OpenFailureMessage, e.message());
        return false;
    }
    return true;
}

// The documents' texts, read by one helper program per processor core.
std::vector<fulltext::ExtractedText> readAll(const QStringList &paths)
{
    // Shared by all threads, so extractMany() has to allow calls at the same time.
    fulltext::PageTextExtractor extractor;
    // Sized before the threads start and not resized after, so each thread can fill its own
    // elements without a lock.
    std::vector<fulltext::ExtractedText> texts(size_t(paths.size()));
    // No more threads than documents, but at least one: an empty list starts a single thread with
    // nothing to do.
    const int parallel = std::clamp(QThread::idealThreadCount(), 1, int(std::max<qsizetype>(1, paths.size())));
    std::vector<std::thread> readers;
    for (int r = 0; r < parallel; ++r) {
        readers.emplace_back([&, r] {
            // Every parallel-th document, so that long and short ones spread evenly.
            QStringList mine;
            for (qsizetype i = r; i < paths.size(); i += parallel)
                mine.append(paths[i]);
            std::vector<fulltext::ExtractedText> read = extractor.extractMany(mine);
            // Undoes the spreading, so results stand in the order of the paths. With three
            // readers, reader 1 has documents 1, 4 and 7, and its third result (k = 2) goes to 1 +
            // 2 * 3 = 7.
            for (size_t k = 0; k < read.size(); ++k)
                texts[size_t(r) + k * size_t(parallel)] = std::move(read[k]);
        });
    }
    // The threads use this function's variables by reference, so all must end before it returns.
    for (std::thread &reader : readers)
        reader.join();
    return texts;
}

// These words are part of both output formats; renaming one changes what readers of the output
// see.
const char *changeName(release::ChangeKind kind)
{
    switch (kind) {
    case release::ChangeKind::Added: return "added";
    case release::ChangeKind::Removed: return "removed";
    case release::ChangeKind::Changed: return "changed";
    case release::ChangeKind::Moved: return "moved";
    case release::ChangeKind::Retitled: return "retitled";
    }
    return "changed";
}

} // namespace

// A set on just one of the discs is listed too, so that sets added or dropped between releases are
// compared as well.
QStringList ReleaseDiff::sets() const
{
    QStringList found;
    for (const DocumentSet &set : DocumentSets::all()) {
        if (DocumentSets::isAvailable(m_older, set) || DocumentSets::isAvailable(m_newer, set))
            found.append(QString::fromLatin1(set.folder));
    }
    return found;
}

// Stops at the first document that cannot be read, rather than give an incomplete comparison; the
// changes are assigned only on success.
bool ReleaseDiff::compare(const QString &set, release::ReleaseChanges &changes, QString *error)
{
    release::ReleaseRecord older;
    release::ReleaseRecord newer;
    if (!readRows(m_older, set, older, error) || !readRows(m_newer, set, newer, error))
        return false;
    FolderNames olderNames;
    FolderNames newerNames;
    QStringList paths;
    // Runs in step with the paths: pair i has its older file at paths[2 * i] and its newer one at
    // 2 * i + 1, so pair 3 uses 6 and 7.
    std::vector<std::pair<QString, QString>> read;
    for (const auto &[olderName, newerName] : release::matchedDocuments(older.rows, newer.rows)) {
        const QString was = DocumentPaths::resolveCatalogueDocument(m_older, set, olderName, &olderNames);
        const QString is = DocumentPaths::resolveCatalogueDocument(m_newer, set, newerName, &newerNames);
        // Pairs with a missing file or equal bytes get no page hashes; the comparison has just
        // their catalogue rows.
        if (was.isEmpty() || is.isEmpty() || sameBytes(was, is))
            continue;
        paths << was << is;
        read.emplace_back(olderName, newerName);
    }
    const std::vector<fulltext::ExtractedText> texts = readAll(paths);
    for (size_t i = 0; i < read.size(); ++i) {
        for (const auto &[text, name, record] : {std::tuple{&texts[2 * i], read[i].first, &older},
                                                 std::tuple{&texts[2 * i + 1], read[i].second, &newer}}) {
            // There must be one hash for each page, or page numbers derived from them could be
            // wrong.
            if (!text->pages || text->hashes.size() != size_t(text->pages->size())) {
                *error = QStringLiteral("%1: %2 cannot be read (%3)")
                             .arg(paths[qsizetype(record == &older ? 2 * i : 2 * i + 1)], name,
                                  text->error.isEmpty() ? QStringLiteral("no page hashes") : text->error);
                return false;
            }
            record->documents.insert(name, text->hashes);
        }
    }
    changes = release::compareReleases(older, newer);
    return true;
}

// One flat array over all sets, with the set's name in each entry. "pages" is present even when
// empty, "removedPages" only when there are some.
QByteArray ReleaseDiff::json(const QList<release::ReleaseChanges> &sets)
{
    QJsonArray entries;
    for (const release::ReleaseChanges &set : sets) {
        for (const release::DocumentChange &change : set.changes) {
            QJsonArray pages;
            for (const int page : change.pages)
                pages.append(page);
            QJsonObject entry{{QStringLiteral("set"), set.set},
                              {QStringLiteral("id"), change.id},
                              {QStringLiteral("title"), change.title},
                              {QStringLiteral("pdfFileName"), change.pdfFileName},
                              {QStringLiteral("change"), QLatin1String(changeName(change.kind))},
                              {QStringLiteral("pages"), pages}};
            if (!change.removedPages.isEmpty()) {
                QJsonArray removed;
                for (const int page : change.removedPages)
                    removed.append(page);
                entry.insert(QStringLiteral("removedPages"), removed);
            }
            entries.append(entry);
        }
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Indented);
}

// One line for each change, with six columns separated by tabs and no heading. Removed pages
// follow the others with a minus sign: pages 3 and 5 with 7 removed give "3,5,-7". Without pages
// the last column is empty, but its tab remains.
QByteArray ReleaseDiff::text(const QList<release::ReleaseChanges> &sets)
{
    QByteArray out;
    for (const release::ReleaseChanges &set : sets) {
        for (const release::DocumentChange &change : set.changes) {
            QStringList pages;
            for (const int page : change.pages)
                pages.append(QString::number(page));
            for (const int page : change.removedPages)
                pages.append(QLatin1Char('-') + QString::number(page));
            out += QStringList{set.set, QLatin1String(changeName(change.kind)), QString::number(change.id),
                               change.pdfFileName, change.title, pages.join(QLatin1Char(','))}
                       .join(QLatin1Char('\t'))
                       .toUtf8()
                   + '\n';
        }
    }
    return out;
}

} // namespace skyrell
