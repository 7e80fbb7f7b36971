/*
 * Turns the reader program's byte stream into session tables through a small state machine that
 * survives being cut at any byte. feed() joins new bytes to those left over and calls next(),
 * which hands over to table() or row() according to the state; each step either takes one whole
 * item or asks for more. The position moves on only after a finished step, so an item cut short is
 * parsed again from its first byte. Text goes into one arena shared by the session, where
 * shareRepeatedTexts() drops repeats after each row. finish() must follow the last feed(), since
 * only it notices an early end.
 */
#include "catalogue/reader/CatalogueStreamBuilder.h"

#include "catalogue/reader/CatalogueStream.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace skyrell {

namespace cs = catalogue_stream;

// At least one table is assumed, because reportProgress() divides by this number.
CatalogueStreamBuilder::CatalogueStreamBuilder(CatalogueSession &session, int expectedTables,
                                               CatalogueSession::Progress progress)
    : m_session(session), m_expectedTables(std::max(expectedTables, 1)), m_progress(std::move(progress))
{
}

bool CatalogueStreamBuilder::feed(const char *data, qsizetype size)
{
    if (m_failed)
        return false;
    const uchar *begin;
    const uchar *end;
    // With nothing held over, the chunk is parsed in place and not copied; otherwise it is joined
    // to the leftover, and the pointers are taken after the append, which may move the buffer.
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
        // The step works on a copy of the position. On More the copy is dropped, so the step
        // functions may return halfway through an item without winding the cursor back.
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
        // Bytes already parsed leave the front; what stays is the start of the item that needs the
        // next chunk.
        m_pending.remove(0, qsizetype(p - begin));
    }
    reportProgress();
    return true;
}

// Refuses a stream whose end tag never came. One still waiting for its magic, even with a few
// bytes received, gets the message that no stream was written.
bool CatalogueStreamBuilder::finish()
{
    if (m_failed)
        return false;
    if (m_state == State::Magic)
        return fail("the reader wrote no catalogue stream");
    if (m_state != State::Finished || !m_pending.isEmpty())
        return fail("the catalogue stream ends early");
    return true;
}

bool CatalogueStreamBuilder::Cursor::u8(quint8 &v)
{
    if (!has(1))
        return false;
    v = *p++;
    return true;
}

bool CatalogueStreamBuilder::Cursor::u16(quint16 &v)
{
    if (!has(2))
        return false;
    v = quint16(p[0] | (p[1] << 8));
    p += 2;
    return true;
}

bool CatalogueStreamBuilder::Cursor::u32(quint32 &v)
{
    if (!has(4))
        return false;
    v = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    p += 4;
    return true;
}

// On failure the length may already be consumed, so the caller must give up its cursor and not try
// again on it.
bool CatalogueStreamBuilder::Cursor::str(QString &s)
{
    quint16 n = 0;
    if (!u16(n) || !has(n))
        return false;
    s = QString::fromUtf8(reinterpret_cast<const char *>(p), n);
    p += n;
    return true;
}

// Refusal is final: feed() and finish() return false from here on. The first reason is kept,
// including one that next() or row() set beforehand.
bool CatalogueStreamBuilder::fail(const char *why)
{
    m_failed = true;
    if (!m_why)
        m_why = why;
    return false;
}

CatalogueStreamBuilder::Step CatalogueStreamBuilder::next(Cursor &c)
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

// Reads a whole table header or the end tag. The table is built in a local and joins the session
// only once its header is complete, so a header cut off leaves nothing to undo.
CatalogueStreamBuilder::Step CatalogueStreamBuilder::table(Cursor &c)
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
    // A missing table still gets its entry in the session, in stream order, but no rows follow it,
    // so the state stays at Table.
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
        // The kind is checked once here; the switches below and in row() rely on it being one of
        // the four.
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
    m_repeats.assign(table.m_data.size(), Repeats{});
    m_session.m_tables.push_back(std::move(table));
    // Kept as an index, which stays right when the list of tables grows.
    m_current = int(m_session.m_tables.size()) - 1;
    m_state = State::Rows;
    return Step::Done;
}

// Reads one row or the table's end. m_rowCount goes up only when a row is complete, so until then
// it is both the number of whole rows and the index of the row being read.
CatalogueStreamBuilder::Step CatalogueStreamBuilder::row(Cursor &c)
{
    SessionTable &table = m_session.m_tables[size_t(m_current)];
    quint8 tag = 0;
    if (!c.u8(tag))
        return Step::More;
    if (tag == cs::EndTableTag) {
        quint32 written = 0;
        if (!c.u32(written))
            return Step::More;
        // The count sent must equal the rows stored, so a table that lost rows on the way is
        // refused.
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
            // A Null stores 0 with present 0, so that both vectors keep one element per row and
            // the row index fits every column.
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
            // UTF-16 units take two bytes each, so an odd length cannot be right.
            if (bytes & 1)
                return Step::Bad;
            if (!r.has(bytes))
                return more();
            const quint32 units = bytes / 2;
            // Checked before the arena grows: the end of each text stays within 31 bits, so the
            // casts to a 32-bit offset and length below lose nothing.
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
    if (arena.size() > arenaBefore)
        shareRepeatedTexts(table, arenaBefore);
    // Sharing comes before this count, so it finds the new row at index m_rowCount. It also runs
    // on complete rows only, so taking back a cut row never has to touch the tables of held texts.
    ++table.m_rowCount;
    return Step::Done;
}

// Walks the new row's texts in column order, pointing repeats at the earlier copy and moving the
// others down to close the gaps. With texts of 5, 8 and 3 units from offset 100, a repeat in the
// first puts the second at 100 and the third at 108, and the arena ends at 111 instead of 116.
void CatalogueStreamBuilder::shareRepeatedTexts(SessionTable &table, size_t arenaBefore)
{
    // A column is given up once it holds more distinct texts than a quarter
    // of the rows it declares, or than a table of a moderate size: its
    // table would then cost about what it saves; or when not one of its
    // first few thousand texts repeated (names of files, titles). Few
    // repeats that early tell little: keywords may differ for a thousand
    // rows and repeat a hundredfold over the table.
    const size_t most = std::min<size_t>(table.declaredRows / 4, 1 << 16);
    constexpr size_t Trial = 4096;
    std::u16string &arena = m_session.m_text;
    const auto textOf = [&](TextRef ref) { return std::u16string_view(arena).substr(ref.offset, size_t(ref.length)); };
    // FNV-1a: these texts are short, and a keyed hash costs more than the look-up.
    const auto hashOf = [](std::u16string_view text) {
        quint32 hash = 2166136261u;
        for (const char16_t unit : text)
            hash = (hash ^ unit) * 16777619u;
        return hash;
    };
    const size_t row = size_t(table.m_rowCount);
    size_t write = arenaBefore;
    for (size_t i = 0; i < table.m_data.size(); ++i) {
        SessionTable::Column &column = table.m_data[i];
        if (column.kind != int(cs::Kind::Text) || column.texts[row].isNull())
            continue;
        TextRef &ref = column.texts[row];
        Repeats &repeats = m_repeats[i];
        if (!repeats.givenUp && (repeats.held >= most || (repeats.held == Trial && repeats.shared == 0))) {
            repeats.givenUp = true;
            repeats.texts = {};
        }
        if (!repeats.givenUp) {
            // The table stays at most half full, so a search always meets an empty slot and ends.
            // Sizes start at 64 and double, and remain powers of two as the masks require; the
            // 33rd distinct text brings 128.
            if (2 * (repeats.held + 1) > repeats.texts.size()) {
                std::vector<Repeats::Held> larger(std::max<size_t>(64, repeats.texts.size() * 2));
                // Held texts are all distinct, so moving them needs only a free slot and no
                // comparison.
                for (const Repeats::Held &held : repeats.texts) {
                    if (held.ref.isNull())
                        continue;
                    size_t slot = held.hash & (larger.size() - 1);
                    while (!larger[slot].ref.isNull())
                        slot = (slot + 1) & (larger.size() - 1);
                    larger[slot] = held;
                }
                repeats.texts.swap(larger);
            }
            const std::u16string_view text = textOf(ref);
            const quint32 hash = hashOf(text);
            size_t slot = hash & (repeats.texts.size() - 1);
            for (;; slot = (slot + 1) & (repeats.texts.size() - 1)) {
                const Repeats::Held &held = repeats.texts[slot];
                // The hash rules out most candidates cheaply, but the text itself decides, as
                // different texts may have equal hashes.
                if (held.ref.isNull() || (held.hash == hash && textOf(held.ref) == text))
                    break;
            }
            if (!repeats.texts[slot].ref.isNull()) {
                // The write position does not advance here, so the repeat's own units are
                // overwritten by later texts or cut off at the end. The earlier copy lies before
                // arenaBefore and is not moved.
                ref = repeats.texts[slot].ref;
                ++repeats.shared;
                continue;
            }
            // Held where it is about to be moved.
            repeats.texts[slot] = {hash, TextRef{quint32(write), ref.length}};
            ++repeats.held;
        }
        // The texts kept close up behind those shared.
        if (ref.offset != write)
            std::memmove(arena.data() + write, arena.data() + ref.offset, size_t(ref.length) * 2);
        ref.offset = quint32(write);
        write += size_t(ref.length);
    }
    arena.resize(write);
}

// Counts finished tables plus the share of the current one: with 2 of 4 tables done and 50 of 200
// rows read, 2.25 of 4 gives 56. The callback runs only when the whole percentage changes.
void CatalogueStreamBuilder::reportProgress()
{
    if (!m_progress)
        return;
    double done = m_tablesDone;
    if (m_current >= 0) {
        const SessionTable &table = m_session.m_tables[size_t(m_current)];
        // A table declaring no rows adds nothing until it ends, which avoids dividing by zero;
        // rows beyond the declared number count as no more than one table.
        if (table.declaredRows > 0)
            done += std::min(1.0, double(table.m_rowCount) / table.declaredRows);
    }
    const int percent = std::clamp(int(done * 100 / m_expectedTables), 0, 100);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_progress(percent);
    }
}

} // namespace skyrell
