/*
 * Fills a session's tables and text store from a catalogue stream and answers reads by column and
 * row. Both read() and parse() push the stream in pieces through a CatalogueStreamBuilder; read()
 * gets it from the helper program as output arrives, parse() from bytes already in memory.
 * Document rows add a layer on top, where a position goes through m_order to a stored row.
 * cancel() may come from another thread during read(), so the two share m_helper and m_cancelled
 * under m_helperMutex.
 */
#include "catalogue/CatalogueSession.h"

#include "catalogue/reader/CatalogueStream.h"
#include "catalogue/reader/CatalogueStreamBuilder.h"
#include "process/HelperProcess.h"

#include <QFileInfo>

#include <algorithm>

namespace skyrell {

namespace cs = catalogue_stream;

int TableShape::columnIndex(const QString &columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

std::optional<qint32> SessionTable::integer(int column, int row) const
{
    // The column and row must lie within the table. A Null cell and a column of another kind both
    // read as no value.
    const Column &c = m_data[size_t(column)];
    if (c.kind != int(cs::Kind::Integer) || !c.present[size_t(row)])
        return std::nullopt;
    return c.integers[size_t(row)];
}

std::optional<double> SessionTable::date(int column, int row) const
{
    const Column &c = m_data[size_t(column)];
    if (c.kind != int(cs::Kind::Date) || !c.present[size_t(row)])
        return std::nullopt;
    return c.dates[size_t(row)];
}

QStringView SessionTable::view(int column, int row) const
{
    return m_session->text(text(column, row));
}

std::optional<QString> SessionTable::string(int column, int row) const
{
    return m_session->string(text(column, row));
}

void SessionTable::dropRowsFrom(int row)
{
    // The size test makes this only ever shorten; resize() alone would pad a shorter list with
    // default values. With row 5, a list of 8 keeps its first 5 and a list of 3 is left alone.
    for (Column &c : m_data) {
        if (c.integers.size() > size_t(row))
            c.integers.resize(size_t(row));
        if (c.dates.size() > size_t(row))
            c.dates.resize(size_t(row));
        if (c.texts.size() > size_t(row))
            c.texts.resize(size_t(row));
        if (c.present.size() > size_t(row))
            c.present.resize(size_t(row));
    }
}

TextRef SessionTable::text(int column, int row) const
{
    const Column &c = m_data[size_t(column)];
    // `present` is not consulted for texts, so a Null has to be told by the TextRef itself.
    return c.kind == int(cs::Kind::Text) ? c.texts[size_t(row)] : TextRef{};
}

bool CatalogueSession::parse(const QByteArray &stream, qsizetype chunkSize)
{
    m_tables.clear();
    m_text.clear();
    CatalogueStreamBuilder builder(*this, 1, {});
    // Zero or less means the whole stream in one piece. With chunkSize 4, a stream of 10 bytes is
    // fed as 4, 4 and 2.
    if (chunkSize <= 0)
        chunkSize = std::max<qsizetype>(stream.size(), 1);
    bool fed = true;
    for (qsizetype at = 0; fed && at < stream.size(); at += chunkSize)
        fed = builder.feed(stream.constData() + at, std::min(chunkSize, stream.size() - at));
    m_ok = fed && builder.finish();
    m_error = m_ok ? QString() : QString::fromLatin1(builder.why());
    if (!m_ok)
        m_tables.clear();
    return m_ok;
}

bool CatalogueSession::read(const CatalogueReader &reader, const QString &file, const QStringList &tables,
                            const Progress &progress)
{
    m_tables.clear();
    m_text.clear();
    m_ok = false;
    // The file holds every text in at most two bytes a character, most often
    // one; reserving that much address space up front spares the arena its
    // copies as it grows, and pages never written take no memory.
    m_text.reserve(size_t(std::clamp<qint64>(QFileInfo(file).size(), 0, qint64(1) << 30)));
    CatalogueStreamBuilder builder(*this, int(tables.size()), progress);
    HelperProcess helper;
    reader.prepare(helper, file, tables);
    helper.setCollectOutput(false);
    QObject::connect(&helper, &HelperProcess::outputChunk, [&](const QByteArray &chunk) {
        if (!builder.feed(chunk.constData(), chunk.size()))
            helper.cancel();
    });
    {
        // The flag is tested and the helper published under one lock: an earlier cancel() is seen
        // in m_cancelled, and a later one finds m_helper.
        std::lock_guard lock(m_helperMutex);
        if (m_cancelled) {
            m_error = QStringLiteral("the catalogue reader was cancelled");
            return false;
        }
        m_helper = &helper;
    }
    const HelperResult run = helper.runToEnd();
    {
        // The helper lives in this call's frame, so the pointer must be gone before read()
        // returns, or a later cancel() would reach a destroyed object.
        std::lock_guard lock(m_helperMutex);
        m_helper = nullptr;
    }
    // The builder's reason comes first: when it rejects a chunk the helper is cancelled, and the
    // run's status would hide the cause. finish() is asked only after a clean run.
    if (builder.why()) {
        m_error = QString::fromLatin1(builder.why());
    } else if (const QString why = CatalogueReader::failure(run); !why.isEmpty()) {
        m_error = why;
    } else if (!builder.finish()) {
        m_error = QString::fromLatin1(builder.why());
    } else {
        m_ok = true;
    }
    if (!m_ok) {
        m_tables.clear();
        m_text = std::u16string();
    }
    return m_ok;
}

void CatalogueSession::cancel()
{
    std::lock_guard lock(m_helperMutex);
    m_cancelled = true;
    if (m_helper)
        m_helper->cancel();
}

const SessionTable *CatalogueSession::table(const QString &name) const
{
    // The pointer returned leads into m_tables, so it holds only until the next read() or parse()
    // clears the list.
    for (const SessionTable &t : m_tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

qint64 CatalogueSession::memoryBytes() const
{
    // Text counts by its length, as read() may reserve far more than it fills; the column lists
    // count by capacity.
    qint64 bytes = qint64(m_text.size()) * 2;
    for (const SessionTable &t : m_tables)
        bytes += t.memoryBytes();
    return bytes;
}

qint64 SessionTable::memoryBytes() const
{
    qint64 bytes = 0;
    for (const Column &c : m_data) {
        // Room for 800 rows in an integer column counts as 3200 bytes of values and 100 bytes of
        // presence bits.
        bytes += qint64(c.integers.capacity()) * 4 + qint64(c.dates.capacity()) * 8
                 + qint64(c.texts.capacity()) * 8 + qint64(c.present.capacity()) / 8;
    }
    return bytes;
}

SessionDocumentRows::SessionDocumentRows(std::shared_ptr<const CatalogueSession> session, const SessionTable &table,
                                         Columns columns, std::vector<int> order)
    : m_session(std::move(session)), m_table(table), m_columns(columns), m_order(std::move(order))
{
}

CatalogueRow SessionDocumentRows::row(int position) const
{
    const int r = m_order[size_t(position)];
    // A negative column number marks a field the view does not have; it reads as Null.
    const auto text = [&](int column) { return column < 0 ? std::nullopt : m_table.string(column, r); };
    CatalogueRow row;
    // Dereferenced without a test because documentView() refuses a table with a Null ID before it
    // builds the view.
    row.id = *m_table.integer(m_columns.id, r);
    row.parent = m_table.integer(m_columns.parent, r);
    row.title = text(m_columns.title);
    row.shortTitle = text(m_columns.shortTitle);
    row.insertedDate = m_table.date(m_columns.inserted, r);
    row.validDate = m_table.date(m_columns.valid, r);
    row.imageIndex = m_table.integer(m_columns.image, r);
    row.pdfFileName = text(m_columns.pdf);
    row.htmFileName = text(m_columns.htm);
    return row;
}

std::optional<QString> SessionDocumentRows::pdfFileName(int position) const
{
    if (m_columns.pdf < 0)
        return std::nullopt;
    return m_table.string(m_columns.pdf, m_order[size_t(position)]);
}

// There is no order list here: a row number is the table's own.
SessionKeywordRows::SessionKeywordRows(std::shared_ptr<const CatalogueSession> session, const SessionTable &table,
                                       int word, int docId)
    : m_session(std::move(session)), m_table(table), m_word(word), m_docId(docId)
{
}

} // namespace skyrell
