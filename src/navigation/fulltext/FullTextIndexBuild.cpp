#include "navigation/fulltext/FullTextIndexBuild.h"

#include "catalogue/AutorunInfo.h"
#include "catalogue/DocumentSets.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

namespace skyrell::fulltext {

IndexKey IndexKey::forSet(const QString &discFolder, const QString &set)
{
    IndexKey key;
    key.set = set;
    key.release = AutorunInfo::loadFromDisc(discFolder).releaseDate();
    const QFileInfo catalogue(DocumentSets::cataloguePath(discFolder, set));
    if (catalogue.isFile()) {
        key.catalogueSize = catalogue.size();
        key.catalogueModified = catalogue.lastModified().toMSecsSinceEpoch();
    }
    return key;
}

QString IndexKey::text() const
{
    return QStringLiteral("set=%1\nrelease=%2\ncatalogue=%3 bytes, %4 ms")
        .arg(set, release)
        .arg(catalogueSize)
        .arg(catalogueModified);
}

QString IndexKey::path(const QString &cacheFolder) const
{
    // The set's name keeps the files apart for people; the hash keeps keys apart.
    QString name;
    for (const QChar c : set)
        name.append(c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_'));
    const QByteArray hash = QCryptographicHash::hash(text().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(cacheFolder).filePath(QStringLiteral("fulltext/%1-%2.sqlite").arg(name, QString::fromLatin1(hash)));
}

BuildSummary buildIndex(const QString &indexPath, const QString &key, const std::vector<IndexDocument> &documents,
                        const TextExtractor &extract, const std::function<void(int, int)> &progress,
                        const std::atomic<bool> *cancel)
{
    QElapsedTimer timer;
    timer.start();
    BuildSummary summary;
    const auto finish = [&](FullTextIndex *index) {
        if (index) {
            const IndexContents contents = index->contents();
            summary.documents = contents.documents;
            summary.pages = contents.pages;
            summary.failures = contents.failures;
        }
        summary.milliseconds = timer.elapsed();
        return summary;
    };

    const std::unique_ptr<FullTextIndex> index = FullTextIndex::openForBuilding(indexPath, key, &summary.error);
    if (!index)
        return finish(nullptr);
    summary.ok = true;
    const int total = int(documents.size());
    if (index->isComplete()) {
        summary.reused = true;
        if (progress)
            progress(total, total);
        return finish(index.get());
    }

    const QStringList recorded = index->recordedDocuments();
    QSet<QString> done(recorded.begin(), recorded.end());
    int doneCount = 0;
    for (const IndexDocument &document : documents) {
        if (done.contains(document.pdfFileName))
            ++doneCount;
    }
    if (progress)
        progress(doneCount, total);
    for (const IndexDocument &document : documents) {
        if (done.contains(document.pdfFileName))
            continue;
        if (cancel && cancel->load()) {
            summary.cancelled = true;
            return finish(index.get());
        }
        bool written;
        if (document.path.isEmpty()) {
            written = index->addFailure(document.pdfFileName, QStringLiteral("not on the disc"), &summary.error);
        } else {
            const ExtractedText text = extract(document.path);
            // A document whose reading was stopped is read again next time.
            if (cancel && cancel->load()) {
                summary.cancelled = true;
                return finish(index.get());
            }
            written = text.pages ? index->addDocument(document.pdfFileName, *text.pages, &summary.error)
                                 : index->addFailure(document.pdfFileName, text.error, &summary.error);
        }
        if (!written) {
            summary.ok = false;
            return finish(index.get());
        }
        done.insert(document.pdfFileName);
        if (progress)
            progress(++doneCount, total);
    }
    if (!index->markComplete(&summary.error))
        summary.ok = false;
    return finish(index.get());
}

} // namespace skyrell::fulltext
