/*
 * Builds a complete database image in memory and then stores it as a file. addTable() checks and
 * keeps descriptions; build() reserves the header, the global map page and one definition page per
 * table, then runs a TableWriter for the system tables and the user tables in turn. They share one
 * PageFile, which hands out page numbers, and one DataPageBuilder that collects the usage maps.
 * The global map comes last, when the tables have taken their pages. write() creates a file only
 * after build() has succeeded.
 */
#include "jetwriter/DatabaseWriter.h"

#include "jetwriter/DataPageBuilder.h"
#include "jetwriter/HeaderPage.h"
#include "jetwriter/IndexBuilder.h"
#include "jetwriter/JetText.h"
#include "jetwriter/LongValueWriter.h"
#include "jetwriter/PageFile.h"
#include "jetwriter/RowEncoder.h"
#include "jetwriter/SystemCatalog.h"
#include "jetwriter/TableDefinition.h"
#include "jetwriter/UsageMap.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QSet>

#include <memory>

namespace skyrell::jet {

namespace {

constexpr int kMaxNameLength = 64;
constexpr quint32 kMaxPages = UsageMap::kPagesPerMapPage * UsageMap::kMaxMapPages;

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Returns an empty string when the description is acceptable, otherwise the first problem found.
// Later steps rely on it: TableWriter uses columnIndex() results as subscripts without checking
// them again.
QString validateSpec(const TableSpec &spec)
{
    if (spec.name.isEmpty() || spec.name.size() > kMaxNameLength)
        return QStringLiteral("a table name must have 1 to %1 characters").arg(kMaxNameLength);
    if (spec.name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
        return QStringLiteral("table %1: names starting with MSys belong to the system tables").arg(spec.name);
    // The catalog's name index needs a sort key for every table name.
    if (!generalSortKey(spec.name))
        return QStringLiteral("table %1: table names may use the letters a-z except v, x and z").arg(spec.name);
    if (spec.columns.isEmpty() || spec.columns.size() > 255)
        return QStringLiteral("table %1 must have 1 to 255 columns").arg(spec.name);
    QSet<QString> names;
    for (const ColumnSpec &c : spec.columns) {
        const QString where = QStringLiteral("table %1, column %2").arg(spec.name, c.name);
        if (c.name.isEmpty() || c.name.size() > kMaxNameLength)
            return QStringLiteral("table %1: a column name must have 1 to %2 characters").arg(spec.name).arg(kMaxNameLength);
        // Names are compared in lower case, so "Title" and "title" clash.
        if (names.contains(c.name.toLower()))
            return QStringLiteral("%1: the name is used twice").arg(where);
        names.insert(c.name.toLower());
        if ((c.type == ColumnType::Text || c.type == ColumnType::Binary) && (c.length < 1 || c.length > 255))
            return QStringLiteral("%1: the length must be 1 to 255").arg(where);
        if (c.autoNumber && c.type != ColumnType::Long)
            return QStringLiteral("%1: only a Long column can be auto-numbered").arg(where);
    }
    int primaryKeys = 0;
    for (const IndexSpec &index : spec.indexes) {
        const QString where = QStringLiteral("table %1, index %2").arg(spec.name, index.name);
        if (index.name.isEmpty() || index.name.size() > kMaxNameLength)
            return QStringLiteral("table %1: an index name must have 1 to %2 characters").arg(spec.name).arg(kMaxNameLength);
        if (index.columns.isEmpty() || index.columns.size() > 10)
            return QStringLiteral("%1 must have 1 to 10 columns").arg(where);
        for (const QString &c : index.columns) {
            if (spec.columnIndex(c) < 0)
                return QStringLiteral("%1: no column %2").arg(where, c);
        }
        primaryKeys += index.primaryKey ? 1 : 0;
    }
    if (primaryKeys > 1)
        return QStringLiteral("table %1 has more than one primary key").arg(spec.name);
    return {};
}

// Writes one table's rows, long values and indexes, then its definition.
class TableWriter {
public:
    TableWriter(PageFile &file, DataPageBuilder &maps, quint32 definitionPage)
        : m_file(file), m_maps(maps), m_definitionPage(definitionPage)
    {
    }

    // Order matters here: rows go first, because the indexes need their final pointers, and the
    // definition goes last, because it records index roots, map pointers and counts. error must
    // not be null, since it is written through directly. A false return can leave pages already
    // allocated in the file, so the caller has to drop the whole image.
    bool write(const TableData &table, bool system, const QHash<QString, quint8> &extraFlags, QString *error)
    {
        const TableSpec &spec = table.spec;
        const TableLayout layout(spec);
        const RowEncoder encoder(spec, layout);
        // owners keeps the writers alive; longValues has one slot per column, null where the type
        // is not a long value, so a column number finds its writer.
        std::vector<std::unique_ptr<LongValueWriter>> owners;
        std::vector<LongValueWriter *> longValues(spec.columns.size(), nullptr);
        for (int i = 0; i < spec.columns.size(); ++i) {
            if (TableLayout::isLongValue(spec.columns[i].type)) {
                owners.push_back(std::make_unique<LongValueWriter>(m_file));
                longValues[i] = owners.back().get();
            }
        }

        // Auto-numbers continue after the highest value given.
        int autoColumn = -1;
        // Starting at 0 means that negative numbers given never lower the counter. Rows with 5,
        // Null, 9, Null give 9 here, and the two Nulls become 10 and 11.
        qint64 lastAuto = 0;
        for (int i = 0; i < spec.columns.size(); ++i) {
            if (spec.columns[i].autoNumber)
                autoColumn = i;
        }
        // The whole table is scanned before any row is numbered, so a generated number cannot
        // collide with a value given further down.
        if (autoColumn >= 0) {
            for (const Row &row : table.rows) {
                if (autoColumn < row.size())
                    if (const auto *v = std::get_if<qint64>(&row[autoColumn].data()))
                        lastAuto = std::max(lastAuto, *v);
            }
        }

        // The rows as written, with auto-numbers filled in; stored[r] and pointers[r] belong to
        // the same row, which the index loop relies on.
        QList<Row> stored;
        stored.reserve(table.rows.size());
        QList<RowPointer> pointers;
        pointers.reserve(table.rows.size());
        DataPageBuilder data(m_file, m_definitionPage);
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            Row row = table.rows[r];
            if (autoColumn >= 0 && autoColumn < row.size() && row[autoColumn].isNull()) {
                // A Long holds 32 bits, so 2147483647 is the last number that can be assigned.
                if (lastAuto >= std::numeric_limits<qint32>::max()) {
                    *error = QStringLiteral("table %1: auto-numbers are used up").arg(spec.name);
                    return false;
                }
                row[autoColumn] = ++lastAuto;
            }
            QString why;
            const auto bytes = encoder.encode(row, longValues, &why);
            if (!bytes) {
                *error = QStringLiteral("table %1, row %2: %3").arg(spec.name).arg(r + 1).arg(why);
                return false;
            }
            pointers.append(data.add(*bytes));
            stored.append(row);
            // Checked after each row, so an oversized table stops early instead of filling memory
            // to the end.
            if (m_file.pageCount() > kMaxPages) {
                *error = QStringLiteral("table %1: the database would exceed the 2 GB Jet allows").arg(spec.name);
                return false;
            }
        }
        // Writes the last, partly filled page and sets the free space read further down.
        data.finish();
        for (auto &lv : owners)
            lv->finish();

        TableDefinition definition;
        definition.spec = spec;
        definition.system = system;
        definition.extraColumnFlags = extraFlags;
        definition.rowCount = quint32(table.rows.size());
        definition.lastAutoNumber = quint32(lastAuto);

        for (const IndexSpec &index : spec.indexes) {
            TableDefinition::Index info;
            info.name = index.name;
            info.primaryKey = index.primaryKey;
            // A primary key is enforced as unique even when its spec does not say so.
            info.unique = index.unique || index.primaryKey;
            for (const QString &c : index.columns)
                info.columns.append(spec.columnIndex(c));
            QList<IndexBuilder::Entry> entries;
            entries.reserve(stored.size());
            // Holds the keys of earlier rows. Duplicates are judged on the encoded key, not on the
            // original values.
            QSet<QByteArray> seen;
            for (qsizetype r = 0; r < stored.size(); ++r) {
                QByteArray key;
                // The parts are joined in index order, so the first column weighs most in the
                // sorting.
                for (int c : info.columns) {
                    if (index.primaryKey && stored[r][c].isNull()) {
                        *error = QStringLiteral("table %1, row %2: the primary key %3 cannot be Null")
                                     .arg(spec.name).arg(r + 1).arg(index.name);
                        return false;
                    }
                    const auto part = IndexBuilder::columnKey(spec.columns[c], stored[r][c]);
                    if (!part) {
                        *error = QStringLiteral("table %1, index %2: column %3 cannot be indexed")
                                     .arg(spec.name, index.name, spec.columns[c].name);
                        return false;
                    }
                    key += *part;
                }
                if (info.unique) {
                    if (seen.contains(key)) {
                        *error = QStringLiteral("table %1, row %2: duplicate value in unique index %3")
                                     .arg(spec.name).arg(r + 1).arg(index.name);
                        return false;
                    }
                    seen.insert(key);
                }
                entries.append({key, pointers[r]});
            }
            const IndexBuilder::Result built = IndexBuilder::build(m_file, m_definitionPage, entries);
            info.root = built.root;
            // The map goes in as a row of the shared builder; the definition keeps only its
            // encoded pointer.
            info.usageMap = m_maps.add(UsageMap::forPages(m_file, built.pages)).encoded();
            definition.indexes.append(info);
        }

        definition.usedPagesMap = m_maps.add(UsageMap::forPages(m_file, data.pages())).encoded();
        // Only the last data page is offered for further rows; the earlier ones were closed
        // because the next row did not fit or the row limit was reached. A table without rows has
        // no data pages and gets an empty list.
        QList<quint32> withRoom;
        if (!data.pages().isEmpty() && data.lastPageFreeSpace() > 0)
            withRoom.append(data.pages().last());
        definition.freePagesMap = m_maps.add(UsageMap::forPages(m_file, withRoom)).encoded();
        for (int i = 0; i < spec.columns.size(); ++i) {
            if (!longValues[i])
                continue;
            const quint32 used = m_maps.add(UsageMap::forPages(m_file, longValues[i]->pages())).encoded();
            // No long-value page is listed as having room.
            const quint32 free = m_maps.add(UsageMap::forPages(m_file, {})).encoded();
            definition.longValueMaps.append({i, used, free});
        }

        const auto page = definition.build(error);
        if (!page)
            return false;
        // This page number was reserved before any data was written, and the data pages already
        // name it as their owner.
        m_file.setPage(m_definitionPage, *page);
        return true;
    }

private:
    PageFile &m_file;
    DataPageBuilder &m_maps;
    quint32 m_definitionPage;
};

} // namespace

// A refused table leaves the list as it was. Names are compared without case, so "Keyword" and
// "KEYWORD" count as one table.
bool DatabaseWriter::addTable(const TableData &table, QString *error)
{
    const QString problem = validateSpec(table.spec);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    for (const TableData &t : std::as_const(m_tables)) {
        if (t.spec.name.compare(table.spec.name, Qt::CaseInsensitive) == 0) {
            setError(error, QStringLiteral("table %1 is given twice").arg(table.spec.name));
            return false;
        }
    }
    m_tables.append(table);
    return true;
}

std::optional<QByteArray> DatabaseWriter::build(QString *error) const
{
    // TableWriter needs a real string to write to, while the caller's error may be null.
    QString message;
    PageFile file;
    file.setPage(file.allocate(), HeaderPage::build());
    const quint32 globalMapPage = file.allocate();

    // Definition pages are reserved for all tables up front, system tables first, because the
    // catalog is given the page numbers of user tables that are written after it.
    const int tableCount = SystemCatalog::kTableCount + int(m_tables.size());
    QList<quint32> definitionPages;
    for (int i = 0; i < tableCount; ++i)
        definitionPages.append(file.allocate());

    QList<SystemCatalog::UserTable> userTables;
    for (int i = 0; i < m_tables.size(); ++i)
        userTables.append({m_tables[i].spec.name, definitionPages[SystemCatalog::kTableCount + i]});
    // Read once, so that the catalog entries share the same time.
    const QDateTime when = m_timestamp.isValid() ? m_timestamp : QDateTime::currentDateTime();
    const QList<SystemCatalog::Table> system = SystemCatalog::tables(userTables, toJetDate(when));

    {
        // Shared by all tables, so small maps from different tables can sit on one page. It must
        // be finished before the global map is made.
        DataPageBuilder maps(file, 0);
        for (int i = 0; i < tableCount; ++i) {
            const bool isSystem = i < SystemCatalog::kTableCount;
            const TableData &table = isSystem ? system[i].data : m_tables[i - SystemCatalog::kTableCount];
            const QHash<QString, quint8> flags = isSystem ? system[i].extraColumnFlags : QHash<QString, quint8>();
            TableWriter writer(file, maps, definitionPages[i]);
            if (!writer.write(table, isSystem, flags, &message)) {
                setError(error, message);
                return std::nullopt;
            }
        }
        maps.finish();
    }

    // Taken after the last allocation, because pages allocated later would not be reflected in it.
    const QByteArray globalMap = UsageMap::forFreePages(file);
    file.setPage(globalMapPage, DataPageBuilder::buildPage(1, {globalMap}));
    return file.image();
}

bool DatabaseWriter::write(const QString &path, bool overwrite, QString *error) const
{
    const QFileInfo info(path);
    if (info.isDir()) {
        setError(error, QStringLiteral("%1 is a folder").arg(path));
        return false;
    }
    if (info.exists() && !overwrite) {
        setError(error, QStringLiteral("%1 exists already").arg(path));
        return false;
    }
    // The image is built before a file is opened, so a fault in the data leaves the disk
    // unchanged.
    const auto image = build(error);
    if (!image)
        return false;
    if (overwrite) {
        // QSaveFile replaces the old file only on commit(), so a failed write leaves it intact.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(*image) != image->size() || !out.commit()) {
            setError(error, QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
            return false;
        }
        return true;
    }
    // Without overwrite the rename must not replace a file that appeared
    // meanwhile; QTemporaryFile::rename refuses an existing target.
    QTemporaryFile out(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // flush() can bring a full disk to light before the file gets its final name.
    if (!out.open() || out.write(*image) != image->size() || !out.flush()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
        return false;
    }
    if (!out.rename(path)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
        return false;
    }
    // After the rename the object refers to the final path, and its destructor would delete the
    // database.
    out.setAutoRemove(false);
    // A temporary file is private to its owner; give the database the usual mode.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

// Stops at the first table refused, before any file is written.
bool DatabaseWriter::writeTables(const QList<TableData> &tables, const QString &path, bool overwrite, QString *error)
{
    DatabaseWriter writer;
    for (const TableData &table : tables) {
        if (!writer.addTable(table, error))
            return false;
    }
    return writer.write(path, overwrite, error);
}

} // namespace skyrell::jet
