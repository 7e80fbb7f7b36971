#include "catalogue/CatalogueSession.h"

#include "process/HelperProcess.h"
#include "catalogue/reader/CatalogueStream.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace skyrell {

namespace cs = catalogue_stream;

std::optional<qint32> SessionTable::integer(int column, int row) const
{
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
    return c.kind == int(cs::Kind::Text) ? c.texts[size_t(row)] : TextRef{};
}

// Parses the reader's stream chunk by chunk, as the pipe delivers it, into
// a session's columns. Only the bytes of one unfinished row are ever held
// back; a malformed stream is refused as soon as it shows.
class CatalogueStreamBuilder {
public:
    CatalogueStreamBuilder(CatalogueSession &session, int expectedTables, CatalogueSession::Progress progress)
        : m_session(session), m_expectedTables(std::max(expectedTables, 1)), m_progress(std::move(progress))
    {
    }

    bool feed(const char *data, qsizetype size)
    {
        if (m_failed)
            return false;
        const uchar *begin;
        const uchar *end;
        if (m_pending.isEmpty()) {
            begin = reinterpret_cast<const uchar *>(data);
            end = begin + size;
        } else {
            m_pending.append(data, size);
            begin = reinterpret_cast<const uchar *>(m_pending.constData());
            end = begin + m_pending.size();
        }
        const uchar *p = begin;
        while (p != end) {
            if (m_state == State::Finished)
                return fail("the catalogue stream has trailing data");
            Cursor c{p, end};
            const Step step = next(c);
            if (step == Step::Bad)
                return fail(m_why ? m_why : "the catalogue stream is malformed");
            if (step == Step::More)
                break;
            p = c.p;
        }
        const qsizetype rest = qsizetype(end - p);
        if (m_pending.isEmpty()) {
            if (rest > 0)
                m_pending = QByteArray(reinterpret_cast<const char *>(p), rest);
        } else {
            m_pending.remove(0, qsizetype(p - begin));
        }
        reportProgress();
        return true;
    }

    bool finish()
    {
        if (m_failed)
            return false;
        if (m_state == State::Magic)
            return fail("the reader wrote no catalogue stream");
        if (m_state != State::Finished || !m_pending.isEmpty())
            return fail("the catalogue stream ends early");
        return true;
    }

    const char *why() const { return m_why; }

private:
    enum class State { Magic, Table, Rows, Finished };
    enum class Step { Done, More, Bad };

    struct Cursor {
        const uchar *p;
        const uchar *end;

        bool has(size_t n) const { return size_t(end - p) >= n; }
        bool u8(quint8 &v)
        {
            if (!has(1))
                return false;
            v = *p++;
            return true;
        }
        bool u16(quint16 &v)
        {
            if (!has(2))
                return false;
            v = quint16(p[0] | (p[1] << 8));
            p += 2;
            return true;
        }
        bool u32(quint32 &v)
        {
            if (!has(4))
                return false;
            v = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
            p += 4;
            return true;
        }
        bool str(QString &s)
        {
            quint16 n = 0;
            if (!u16(n) || !has(n))
                return false;
            s = QString::fromUtf8(reinterpret_cast<const char *>(p), n);
            p += n;
            return true;
        }
    };

    bool fail(const char *why)
    {
        m_failed = true;
        if (!m_why)
            m_why = why;
        return false;
    }

    Step next(Cursor &c)
    {
        switch (m_state) {
        case State::Magic:
            if (!c.has(sizeof cs::Magic))
                return Step::More;
            if (std::memcmp(c.p, cs::Magic, sizeof cs::Magic) != 0) {
                m_why = "the reader wrote no catalogue stream";
                return Step::Bad;
            }
            c.p += sizeof cs::Magic;
            m_state = State::Table;
            return Step::Done;
        case State::Table:
            return table(c);
        case State::Rows:
            return row(c);
        case State::Finished:
            return Step::Bad;
        }
        return Step::Bad;
    }

    Step table(Cursor &c)
    {
        quint8 tag = 0;
        if (!c.u8(tag))
            return Step::More;
        if (tag == cs::EndStreamTag) {
            m_state = State::Finished;
            return Step::Done;
        }
        if (tag != cs::TableTag)
            return Step::Bad;
        SessionTable table;
        if (!c.str(table.name) || !c.u8(tag))
            return Step::More;
        if (tag == cs::MissingTag) {
            table.m_session = &m_session;
            m_session.m_tables.push_back(std::move(table));
            ++m_tablesDone;
            return Step::Done;
        }
        if (tag != cs::ColumnsTag)
            return Step::Bad;
        table.present = true;
        quint16 count = 0;
        if (!c.u16(count))
            return Step::More;
        table.columns.resize(count);
        table.m_data.resize(count);
        for (quint16 i = 0; i < count; ++i) {
            quint8 kind = 0, jetType = 0;
            if (!c.str(table.columns[i].name) || !c.u8(kind) || !c.u8(jetType))
                return Step::More;
            if (kind < quint8(cs::Kind::Integer) || kind > quint8(cs::Kind::Other))
                return Step::Bad;
            table.columns[i].jetType = jetType;
            table.m_data[i].kind = kind;
        }
        if (!c.u32(table.declaredRows))
            return Step::More;
        // Reserve what a sound table needs, but not whatever a damaged header claims.
        const size_t reserve = std::min<size_t>(table.declaredRows, size_t(1) << 20);
        for (SessionTable::Column &column : table.m_data) {
            switch (cs::Kind(column.kind)) {
            case cs::Kind::Integer:
                column.integers.reserve(reserve);
                column.present.reserve(reserve);
                break;
            case cs::Kind::Date:
                column.dates.reserve(reserve);
                column.present.reserve(reserve);
                break;
            case cs::Kind::Text:
                column.texts.reserve(reserve);
                break;
            case cs::Kind::Other:
                break;
            }
        }
        table.m_session = &m_session;
        m_session.m_tables.push_back(std::move(table));
        m_current = int(m_session.m_tables.size()) - 1;
        m_state = State::Rows;
        return Step::Done;
    }

    Step row(Cursor &c)
    {
        SessionTable &table = m_session.m_tables[size_t(m_current)];
        quint8 tag = 0;
        if (!c.u8(tag))
            return Step::More;
        if (tag == cs::EndTableTag) {
            quint32 written = 0;
            if (!c.u32(written))
                return Step::More;
            if (written != quint32(table.m_rowCount))
                return Step::Bad;
            ++m_tablesDone;
            m_current = -1;
            m_state = State::Table;
            return Step::Done;
        }
        if (tag != cs::RowTag)
            return Step::Bad;
        // Values are stored as they are read; a row the chunk cuts off is
        // taken back, so a row is never stored in part.
        Cursor r = c;
        std::u16string &arena = m_session.m_text;
        const size_t arenaBefore = arena.size();
        const auto more = [&] {
            table.dropRowsFrom(table.m_rowCount);
            arena.resize(arenaBefore);
            return Step::More;
        };
        for (SessionTable::Column &column : table.m_data) {
            quint8 present = 0;
            if (!r.u8(present))
                return more();
            if (present > 1)
                return Step::Bad;
            switch (cs::Kind(column.kind)) {
            case cs::Kind::Integer: {
                quint32 v = 0;
                if (present && !r.u32(v))
                    return more();
                column.integers.push_back(qint32(v));
                column.present.push_back(present);
                break;
            }
            case cs::Kind::Date: {
                double d = 0;
                if (present) {
                    if (!r.has(8))
                        return more();
                    d = qFromLittleEndian<double>(r.p);
                    r.p += 8;
                }
                column.dates.push_back(d);
                column.present.push_back(present);
                break;
            }
            case cs::Kind::Text: {
                if (!present) {
                    column.texts.push_back(TextRef{});
                    break;
                }
                quint32 bytes = 0;
                if (!r.u32(bytes))
                    return more();
                if (bytes & 1)
                    return Step::Bad;
                if (!r.has(bytes))
                    return more();
                const quint32 units = bytes / 2;
                if (arena.size() + units > quint32(0x7FFFFFFF)) {
                    m_why = "the catalogue is too large";
                    return Step::Bad;
                }
                const size_t offset = arena.size();
                arena.resize(offset + units);
                qFromLittleEndian<quint16>(r.p, qsizetype(units), arena.data() + offset);
                r.p += bytes;
                column.texts.push_back(TextRef{quint32(offset), qint32(units)});
                break;
            }
            case cs::Kind::Other:
                break;
            }
        }
        c = r;
        ++table.m_rowCount;
        return Step::Done;
    }

    void reportProgress()
    {
        if (!m_progress)
            return;
        double done = m_tablesDone;
        if (m_current >= 0) {
            const SessionTable &table = m_session.m_tables[size_t(m_current)];
            if (table.declaredRows > 0)
                done += std::min(1.0, double(table.m_rowCount) / table.declaredRows);
        }
        const int percent = std::clamp(int(done * 100 / m_expectedTables), 0, 100);
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            m_progress(percent);
        }
    }

    CatalogueSession &m_session;
    int m_expectedTables;
    CatalogueSession::Progress m_progress;
    QByteArray m_pending;
    State m_state = State::Magic;
    int m_current = -1; // the table whose rows are arriving
    int m_tablesDone = 0;
    int m_lastPercent = -1;
    bool m_failed = false;
    const char *m_why = nullptr;
};

bool CatalogueSession::parse(const QByteArray &stream, qsizetype chunkSize)
{
    m_tables.clear();
    m_text.clear();
    CatalogueStreamBuilder builder(*this, 1, {});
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
        std::lock_guard lock(m_helperMutex);
        if (m_cancelled) {
            m_error = QStringLiteral("the catalogue reader was cancelled");
            return false;
        }
        m_helper = &helper;
    }
    const HelperResult run = helper.runToEnd();
    {
        std::lock_guard lock(m_helperMutex);
        m_helper = nullptr;
    }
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
    for (const SessionTable &t : m_tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

qint64 CatalogueSession::memoryBytes() const
{
    qint64 bytes = qint64(m_text.size()) * 2;
    for (const SessionTable &t : m_tables)
        bytes += t.memoryBytes();
    return bytes;
}

qint64 SessionTable::memoryBytes() const
{
    qint64 bytes = 0;
    for (const Column &c : m_data) {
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
    const auto text = [&](int column) { return column < 0 ? std::nullopt : m_table.string(column, r); };
    CatalogueRow row;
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

SessionKeywordRows::SessionKeywordRows(std::shared_ptr<const CatalogueSession> session, const SessionTable &table,
                                       int word, int docId)
    : m_session(std::move(session)), m_table(table), m_word(word), m_docId(docId)
{
}

} // namespace skyrell
