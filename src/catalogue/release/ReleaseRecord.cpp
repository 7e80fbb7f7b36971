/*
 * Turns a release record into bytes and back, and builds its rows from a catalogue source. The
 * bytes are Magic, then set, release, rows and documents with their page hashes in QDataStream
 * form, then a hash of all that precedes it. serialize and deserialize must agree on field order,
 * types and stream version, so a change to one needs the same change in the other. Set and release
 * come first so that peekKey can identify a file from its opening bytes.
 */
#include "catalogue/release/ReleaseRecord.h"

#include "catalogue/CatalogueRows.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace skyrell::release {

namespace {

constexpr qsizetype MagicSize = qsizetype(sizeof(ReleaseRecord::Magic) - 1);
constexpr qsizetype ChecksumSize = 8;

void setError(QString *error, const char *text)
{
    if (error)
        *error = QString::fromLatin1(text);
}

QString orEmpty(QStringView text)
{
    return text.isNull() ? QString() : text.toString();
}

} // namespace

std::vector<ReleaseRow> ReleaseRecord::rowsOf(const DocumentRowSource &source)
{
    std::vector<ReleaseRow> rows;
    rows.reserve(size_t(source.rowCount()));
    // A missing PDF name becomes an empty one, which the comparison takes as a row without a
    // document.
    for (int i = 0; i < source.rowCount(); ++i)
        rows.push_back({source.id(i), source.parent(i), orEmpty(source.title(i)), orEmpty(source.shortTitle(i)),
                        source.pdfFileName(i).value_or(QString())});
    return rows;
}

QByteArray ReleaseRecord::serialize() const
{
    QByteArray bytes(Magic, MagicSize);
    {
        // Append keeps the Magic already in the array in front of what the stream writes.
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_4);
        out << set << release << quint32(rows.size());
        // The flag tells no parent (0, 0) from a parent whose ID is 0 (1, 0).
        for (const ReleaseRow &row : rows)
            out << row.id << quint8(row.parent.has_value()) << row.parent.value_or(0) << row.title << row.shortTitle
                << row.pdfFileName;
        out << quint32(documents.size());
        for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
            out << it.key() << quint32(it.value().size());
            for (const PageHashes &page : it.value())
                out << page.text << page.drawing;
        }
    }
    // Stored big-endian, so the file reads the same on machines of either byte order.
    const quint64 checksum = qToBigEndian(hashBytes(bytes));
    bytes.append(reinterpret_cast<const char *>(&checksum), ChecksumSize);
    return bytes;
}

std::optional<std::pair<QString, QString>> ReleaseRecord::peekKey(const QByteArray &start)
{
    if (!start.startsWith(QByteArrayView(Magic, MagicSize)))
        return std::nullopt;
    QDataStream in(start.sliced(MagicSize));
    in.setVersion(QDataStream::Qt_6_4);
    QString set;
    QString release;
    in >> set >> release;
    // A name cut off by the end of `start` fails the stream, so no partial name is returned.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return std::pair{set, release};
}

std::optional<ReleaseRecord> ReleaseRecord::deserialize(const QByteArray &bytes, QString *error)
{
    if (!bytes.startsWith(QByteArrayView(Magic, MagicSize))) {
        setError(error, "not a release record of this format");
        return std::nullopt;
    }
    // The lower bound also keeps the body length computed below from going negative.
    if (bytes.size() > MaxBytes || bytes.size() < MagicSize + ChecksumSize) {
        setError(error, "the release record has an impossible size");
        return std::nullopt;
    }
    const QByteArrayView body(bytes.constData(), bytes.size() - ChecksumSize);
    quint64 stored;
    std::memcpy(&stored, bytes.constData() + body.size(), ChecksumSize);
    if (qFromBigEndian(stored) != hashBytes(body)) {
        setError(error, "the release record is damaged");
        return std::nullopt;
    }
    // This shares the memory of `bytes` without copying, so it must not outlive them.
    const QByteArray content = QByteArray::fromRawData(body.data() + MagicSize, body.size() - MagicSize);
    QDataStream in(content);
    in.setVersion(QDataStream::Qt_6_4);
    const auto malformed = [error] {
        setError(error, "the release record is malformed");
        return std::nullopt;
    };
    ReleaseRecord record;
    quint32 rowCount = 0;
    in >> record.set >> record.release >> rowCount;
    // Counts are checked before memory is set aside for them: a matching checksum does not show
    // that the numbers are sensible.
    if (in.status() != QDataStream::Ok || rowCount > MaxRows)
        return malformed();
    record.rows.resize(rowCount);
    for (ReleaseRow &row : record.rows) {
        quint8 hasParent = 0;
        qint32 parent = 0;
        in >> row.id >> hasParent >> parent >> row.title >> row.shortTitle >> row.pdfFileName;
        if (hasParent)
            row.parent = parent;
        if (in.status() != QDataStream::Ok)
            return malformed();
    }
    quint32 documentCount = 0;
    in >> documentCount;
    if (in.status() != QDataStream::Ok || documentCount > MaxRows)
        return malformed();
    record.documents.reserve(documentCount);
    for (quint32 d = 0; d < documentCount; ++d) {
        QString name;
        quint32 pageCount = 0;
        in >> name >> pageCount;
        if (in.status() != QDataStream::Ok || pageCount > MaxPages)
            return malformed();
        std::vector<PageHashes> pages(pageCount);
        for (PageHashes &page : pages)
            in >> page.text >> page.drawing;
        if (in.status() != QDataStream::Ok)
            return malformed();
        record.documents.insert(name, std::move(pages));
    }
    // Bytes left over mean the content does not follow this layout, even if every read succeeded.
    if (!in.atEnd())
        return malformed();
    return record;
}

} // namespace skyrell::release
