// skyrell-catalogue-reader FILE TABLE...
//
// Reads the named tables of a Jet (Access) file with libmdb and writes their
// rows to standard output in the stream format of CatalogueStream.h. libmdb
// is not safe on damaged files (it may crash, loop or exhaust memory), so the
// viewer never runs it in its own process: it runs this program under limits
// and treats anything but a clean stream and exit status 0 as a damaged file.

#include "catalogue/reader/CatalogueStream.h"
#include "catalogue/Cp1252.h"

#include <glib.h>
#include <mdbtools.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace skyrell::catalogue_stream;

class Output {
public:
    explicit Output(FILE *file) : m_file(file) { m_buffer.reserve(1 << 16); }
    ~Output() { flush(); }

    void bytes(const void *data, size_t size)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        m_buffer.insert(m_buffer.end(), p, p + size);
        if (m_buffer.size() >= (1 << 16))
            flush();
    }
    void u8(std::uint8_t v) { m_buffer.push_back(v); }
    void u16(std::uint16_t v) { le(v, 2); }
    void u32(std::uint32_t v) { le(v, 4); }
    void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
    void f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        le(bits, 8);
    }
    void str(const std::string &s)
    {
        u16(static_cast<std::uint16_t>(s.size()));
        bytes(s.data(), s.size());
    }
    bool flush()
    {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
        return !m_failed && std::fflush(m_file) == 0;
    }
    bool failed() const { return m_failed; }

private:
    void le(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_buffer.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }

    FILE *m_file;
    std::vector<unsigned char> m_buffer;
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

// Stored text bytes to UTF-16 code units. Jet 4 keeps UTF-16LE, or the
// "compressed" form (FF FE, then runs of one-byte characters switched to and
// from two-byte runs by a zero byte). Decoding here keeps characters outside
// the Basic Multilingual Plane, which libmdb's own conversion turns into '?'.
std::u16string decodeText(const unsigned char *p, size_t n, bool jet3)
{
    std::u16string out;
    if (jet3) {
        out.reserve(n);
        // Jet 3 texts are in the code page of the Western discs.
        for (size_t i = 0; i < n; ++i)
            out.push_back(skyrell::fromCp1252(p[i]));
        return out;
    }
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        bool compressed = true;
        size_t i = 2;
        out.reserve(n);
        while (i < n) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out.push_back(char16_t(p[i]));
                ++i;
            } else {
                if (i + 1 >= n)
                    break;
                out.push_back(char16_t(p[i] | (p[i + 1] << 8)));
                i += 2;
            }
        }
        return out;
    }
    out.reserve(n / 2);
    for (size_t i = 0; i + 1 < n; i += 2)
        out.push_back(char16_t(p[i] | (p[i + 1] << 8)));
    return out;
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
    out.u8(ColumnsTag);
    out.u16(static_cast<std::uint16_t>(numCols));
    for (unsigned c = 0; c < numCols; ++c) {
        columns[c] = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        out.str(columns[c]->name);
        out.u8(static_cast<std::uint8_t>(kindOf(columns[c]->col_type)));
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
            const Kind kind = kindOf(col->col_type);
            const auto *value = static_cast<const unsigned char *>(f.value);
            if (f.is_null || kind == Kind::Other) {
                out.u8(f.is_null ? 0 : 1);
                continue;
            }
            if (f.siz < 0 || (f.siz > 0 && !value))
                return false;
            out.u8(1);
            switch (kind) {
            case Kind::Integer:
                out.i32(readInteger(col->col_type, value, f.siz));
                break;
            case Kind::Date: {
                double d = 0;
                if (f.siz >= 8)
                    std::memcpy(&d, value, 8);
                out.f64(d);
                break;
            }
            case Kind::Text: {
                std::u16string text;
                if (col->col_type == MDB_MEMO) {
                    if (!readMemo(mdb, value, size_t(f.siz), memo))
                        return false;
                    text = decodeText(memo.data(), memo.size(), jet3);
                } else {
                    text = decodeText(value, size_t(f.siz), jet3);
                }
                out.u32(static_cast<std::uint32_t>(text.size() * 2));
                for (char16_t u : text) {
                    out.u8(static_cast<std::uint8_t>(u & 0xFF));
                    out.u8(static_cast<std::uint8_t>(u >> 8));
                }
                break;
            }
            case Kind::Other:
                break;
            }
        }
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

#ifdef SKYRELL_SANITIZED
// The viewer runs the reader with an empty environment, so the sanitizers'
// options are built in. libmdb does not free what it allocates before exit,
// which is no fault of a program that ends right after.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }
#endif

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
