// skyrell-catalogue-reader FILE TABLE...
//
// Reads the named tables of a Jet (Access) file with libmdb and writes their
// rows to standard output in the stream format of CatalogueStream.h. libmdb
// is not safe on damaged files (it may crash, loop or exhaust memory), so the
// viewer never runs it in its own process: it runs this program under limits
// and treats anything but a clean stream and exit status 0 as a damaged file.

#include "catalogue/reader/CatalogueStream.h"
#include "catalogue/Cp1252.h"
#include "process/HelperSanitizerOptions.h"

#include <glib.h>
#include <mdbtools.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace skyrell::catalogue_stream;

// The stream leaves in pieces as rows are read: the viewer stops a reader
// that writes nothing for a while, and a large table must not be held whole.
// A piece leaves when the buffer fills or, on a slow drive or a busy
// machine, when a row ends a while after the last piece left.
class Output {
public:
    static constexpr size_t Capacity = size_t(1) << 16;
    static constexpr long IntervalNanoseconds = 100'000'000;

    explicit Output(FILE *file) : m_file(file), m_buffer(Capacity), m_lastFlush(now()) {}
    ~Output() { flush(); }

    // Room for `size` more bytes, to be filled and then committed.
    unsigned char *reserve(size_t size)
    {
        if (m_size + size > m_buffer.size()) {
            flush();
            // One value larger than the buffer (a long memo) gets room of its own.
            if (size > m_buffer.size())
                m_buffer.resize(size);
        }
        return m_buffer.data() + m_size;
    }
    void commit(const unsigned char *end) { m_size = size_t(end - m_buffer.data()); }

    void bytes(const void *data, size_t size)
    {
        unsigned char *p = reserve(size);
        std::memcpy(p, data, size);
        commit(p + size);
    }
    void u8(std::uint8_t v) { commit(put8(reserve(1), v)); }
    void u16(std::uint16_t v) { commit(put16(reserve(2), v)); }
    void u32(std::uint32_t v) { commit(put32(reserve(4), v)); }
    void str(const std::string &s)
    {
        u16(static_cast<std::uint16_t>(s.size()));
        bytes(s.data(), s.size());
    }

    static unsigned char *put8(unsigned char *p, std::uint8_t v)
    {
        *p = v;
        return p + 1;
    }
    static unsigned char *put16(unsigned char *p, std::uint16_t v)
    {
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        return p + 2;
    }
    static unsigned char *put32(unsigned char *p, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<unsigned char>(v >> (8 * i));
        return p + 4;
    }
    static unsigned char *put64(unsigned char *p, std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<unsigned char>(v >> (8 * i));
        return p + 8;
    }

    // At the end of a row: lets the buffer go when it has waited long enough.
    void rowEnded()
    {
        if (m_size > 0 && now() - m_lastFlush >= IntervalNanoseconds)
            flush();
    }
    bool flush()
    {
        if (m_size > 0 && std::fwrite(m_buffer.data(), 1, m_size, m_file) != m_size)
            m_failed = true;
        m_size = 0;
        m_lastFlush = now();
        return std::fflush(m_file) == 0 && !m_failed;
    }

private:
    static long now()
    {
        // The coarse clock is read without a system call; its few
        // milliseconds of resolution are plenty here.
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return long(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    FILE *m_file;
    std::vector<unsigned char> m_buffer;
    size_t m_size = 0;
    long m_lastFlush;
    bool m_failed = false;
};

Kind kindOf(int jetType)
{
    switch (jetType) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return Kind::Integer;
    case MDB_DATETIME:
        return Kind::Date;
    case MDB_TEXT:
    case MDB_MEMO:
        return Kind::Text;
    default:
        return Kind::Other;
    }
}

// Stored text bytes to UTF-16LE, written at `out`, which has room for
// 2 * n bytes; returns the end of what was written. Jet 4 keeps UTF-16LE, or
// the "compressed" form (FF FE, then runs of one-byte characters switched to
// and from two-byte runs by a zero byte). Decoding here keeps characters
// outside the Basic Multilingual Plane, which libmdb's own conversion turns
// into '?'.
unsigned char *decodeText(const unsigned char *p, size_t n, bool jet3, unsigned char *out)
{
    if (jet3) {
        // Jet 3 texts are in the code page of the Western discs.
        for (size_t i = 0; i < n; ++i)
            out = Output::put16(out, skyrell::fromCp1252(p[i]));
        return out;
    }
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        bool compressed = true;
        size_t i = 2;
        while (i < n) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                *out++ = p[i];
                *out++ = 0;
                ++i;
            } else {
                if (i + 1 >= n)
                    break;
                *out++ = p[i];
                *out++ = p[i + 1];
                i += 2;
            }
        }
        return out;
    }
    const size_t even = n & ~size_t(1);
    if (even > 0)
        std::memcpy(out, p, even);
    return out + even;
}

// The bytes of a memo value: inline, on one long-value page, or chained
// over several. Read here, not through a bound column, which libmdb cuts to
// its bind size. An unreadable chain yields no value (the row is then damaged).
bool readMemo(MdbHandle *mdb, const unsigned char *header, size_t headerSize, std::vector<unsigned char> &out)
{
    out.clear();
    if (headerSize < MDB_MEMO_OVERHEAD)
        return headerSize == 0;
    const guint32 word = guint32(header[0]) | guint32(header[1]) << 8 | guint32(header[2]) << 16
                         | guint32(header[3]) << 24;
    const guint32 length = word & 0x3FFFFFFF;
    if (word & 0x80000000) {
        out.assign(header + MDB_MEMO_OVERHEAD, header + headerSize);
        return true;
    }
    gint32 pgRow = gint32(guint32(header[4]) | guint32(header[5]) << 8 | guint32(header[6]) << 16
                          | guint32(header[7]) << 24);
    void *buf = nullptr;
    int start = 0;
    size_t len = 0;
    if (word & 0x40000000) {
        if (mdb_find_pg_row(mdb, pgRow, &buf, &start, &len))
            return false;
        const auto *b = static_cast<const unsigned char *>(buf) + start;
        out.assign(b, b + std::min<size_t>(len, length));
        return true;
    }
    if ((word & 0xFF000000) != 0)
        return false;
    // A chain never holds more pages than the value needs; this also stops loops.
    size_t pages = 0;
    while (pgRow != 0 && out.size() < length) {
        if (++pages > length / 8 + 2)
            return false;
        if (mdb_find_pg_row(mdb, pgRow, &buf, &start, &len) || len < 4)
            return false;
        const auto *b = static_cast<const unsigned char *>(buf) + start;
        out.insert(out.end(), b + 4, b + len);
        pgRow = gint32(guint32(b[0]) | guint32(b[1]) << 8 | guint32(b[2]) << 16 | guint32(b[3]) << 24);
    }
    if (out.size() > length)
        out.resize(length);
    return out.size() == length;
}

int32_t readInteger(int jetType, const unsigned char *p, int size)
{
    switch (jetType) {
    case MDB_BYTE:
        return size >= 1 ? p[0] : 0;
    case MDB_INT:
        return size >= 2 ? int16_t(p[0] | (p[1] << 8)) : 0;
    default:
        return size >= 4 ? int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                   | uint32_t(p[3]) << 24)
                         : 0;
    }
}

// Writes one table. Each table gets a handle of its own: reading two tables
// alternately on one handle corrupts both.
bool writeTable(const char *path, const std::string &name, Output &out)
{
    out.u8(TableTag);
    out.str(name);
    out.flush();

    MdbHandle *mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb)
        return false;
    struct Closer {
        MdbHandle *m;
        ~Closer() { mdb_close(m); }
    } closer{mdb};

    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return false;
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;

    MdbCatalogEntry *entry = nullptr;
    for (unsigned i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (e && e->object_type == MDB_TABLE && g_ascii_strcasecmp(e->object_name, name.c_str()) == 0) {
            entry = e;
            break;
        }
    }
    MdbTableDef *table = entry ? mdb_read_table(entry) : nullptr;
    if (!table || !mdb_read_columns(table) || !table->columns) {
        if (table)
            mdb_free_tabledef(table);
        out.u8(MissingTag);
        return true;
    }
    struct TableFree {
        MdbTableDef *t;
        ~TableFree() { mdb_free_tabledef(t); }
    } tableFree{table};

    const unsigned numCols = std::min<unsigned>(table->num_cols, table->columns->len);
    std::vector<MdbColumn *> columns(numCols);
    std::vector<Kind> kinds(numCols);
    out.u8(ColumnsTag);
    out.u16(static_cast<std::uint16_t>(numCols));
    for (unsigned c = 0; c < numCols; ++c) {
        columns[c] = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        kinds[c] = kindOf(columns[c]->col_type);
        out.str(columns[c]->name);
        out.u8(static_cast<std::uint8_t>(kinds[c]));
        out.u8(static_cast<std::uint8_t>(columns[c]->col_type));
    }
    out.u32(table->num_rows);

    mdb_rewind_table(table);
    // A damaged page may claim far more fields than the table has.
    std::vector<MdbField> fields(65536);
    std::vector<unsigned char> memo;
    std::uint32_t written = 0;
    while (mdb_fetch_row(table)) {
        int rowStart = 0;
        size_t rowSize = 0;
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &rowStart, &rowSize) != 0)
            return false;
        const int numFields = mdb_crack_row(table, rowStart, rowSize, fields.data());
        if (numFields < int(numCols))
            return false;
        out.u8(RowTag);
        for (unsigned c = 0; c < numCols; ++c) {
            const MdbField &f = fields[c];
            const MdbColumn *col = columns[c];
            const Kind kind = kinds[c];
            const auto *value = static_cast<const unsigned char *>(f.value);
            if (f.is_null || kind == Kind::Other) {
                out.u8(f.is_null ? 0 : 1);
                continue;
            }
            if (f.siz < 0 || (f.siz > 0 && !value))
                return false;
            switch (kind) {
            case Kind::Integer: {
                unsigned char *p = out.reserve(5);
                p = Output::put8(p, 1);
                out.commit(Output::put32(p, std::uint32_t(readInteger(col->col_type, value, f.siz))));
                break;
            }
            case Kind::Date: {
                std::uint64_t bits = 0;
                if (f.siz >= 8)
                    std::memcpy(&bits, value, 8);
                unsigned char *p = out.reserve(9);
                p = Output::put8(p, 1);
                out.commit(Output::put64(p, bits));
                break;
            }
            case Kind::Text: {
                const unsigned char *text = value;
                size_t size = size_t(f.siz);
                if (col->col_type == MDB_MEMO) {
                    if (!readMemo(mdb, value, size, memo))
                        return false;
                    text = memo.data();
                    size = memo.size();
                }
                // The length goes before the text, once the text is decoded behind it.
                unsigned char *p = out.reserve(5 + 2 * size);
                p = Output::put8(p, 1);
                unsigned char *const start = p + 4;
                unsigned char *const end = decodeText(text, size, jet3, start);
                Output::put32(p, std::uint32_t(end - start));
                out.commit(end);
                break;
            }
            case Kind::Other:
                break;
            }
        }
        out.rowEnded();
        ++written;
        // More rows than declared means the page chain is broken; stop before it loops.
        if (written > table->num_rows)
            break;
    }
    out.u8(EndTableTag);
    out.u32(written);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE TABLE...\n", argv[0]);
        return ExitUsage;
    }
    const char *path = argv[1];

    Output out(stdout);
    out.bytes(Magic, sizeof Magic);
    // The viewer stops a reader that writes nothing for a while; starting
    // counts as progress, whatever libmdb then needs to open the file.
    out.flush();
    for (int i = 2; i < argc; ++i) {
        if (!writeTable(path, argv[i], out)) {
            out.flush();
            return ExitNoCatalog;
        }
    }
    out.u8(EndStreamTag);
    return out.flush() ? 0 : ExitOutput;
}
