#include "skyrell-disc/TreeWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace skyrell::TreeWriter {

namespace {

// A byte buffer written through a pointer: a large tree has hundreds of
// thousands of texts and a dozen pieces of syntax for each, and growing a
// QByteArray piece by piece was most of the writing's time.
class Bytes {
public:
    // Room for `size` more bytes at the returned pointer; advance() past what was written.
    char *room(qsizetype size)
    {
        if (m_buffer.size() - m_size < size)
            m_buffer.resize(std::max(m_buffer.size() * 2, m_size + size + 4096));
        return m_buffer.data() + m_size;
    }
    void advance(const char *end) { m_size = end - m_buffer.constData(); }

    void append(const char *text, qsizetype size)
    {
        char *d = room(size);
        std::memcpy(d, text, size_t(size));
        advance(d + size);
    }
    void append(qsizetype count, char c)
    {
        char *d = room(count);
        std::memset(d, c, size_t(count));
        advance(d + count);
    }
    void append(char c) { append(&c, 1); }

    QByteArray take()
    {
        m_buffer.truncate(m_size);
        m_size = 0;
        return std::move(m_buffer);
    }

private:
    QByteArray m_buffer;
    qsizetype m_size = 0;
};

// Appends `text` in UTF-8 as QString::toUtf8() writes it (a surrogate without
// its pair becomes '?'); with `escaped`, as the inside of a JSON string.
void appendUtf8(Bytes &out, QStringView text, bool escaped)
{
    // At most six bytes a code unit: an escaped control character.
    char *d = out.room(text.size() * 6);
    const char16_t *s = text.utf16();
    const char16_t *const end = s + text.size();
    while (s != end) {
        const char16_t u = *s++;
        if (u < 0x80) {
            const char c = char(u);
            if (!escaped || (c >= 0x20 && c != '"' && c != '\\')) {
                *d++ = c;
                continue;
            }
            *d++ = '\\';
            switch (c) {
            case '"':
            case '\\':
                *d++ = c;
                break;
            case '\n':
                *d++ = 'n';
                break;
            case '\r':
                *d++ = 'r';
                break;
            case '\t':
                *d++ = 't';
                break;
            default:
                static constexpr char hex[] = "0123456789abcdef";
                *d++ = 'u';
                *d++ = '0';
                *d++ = '0';
                *d++ = hex[c >> 4];
                *d++ = hex[c & 0xF];
            }
        } else if (u < 0x800) {
            *d++ = char(0xC0 | (u >> 6));
            *d++ = char(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
            *d++ = char(0xE0 | (u >> 12));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        } else if (u < 0xDC00 && s != end && *s >= 0xDC00 && *s <= 0xDFFF) {
            const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(*s++) - 0xDC00);
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        } else {
            *d++ = '?';
        }
    }
    out.advance(d);
}

// The JSON text as it is built: the indented layout breaks lines and indents
// where the one-line layout writes nothing.
class JsonOut {
public:
    explicit JsonOut(Layout layout) : m_indented(layout == Layout::Indented) {}

    template<qsizetype N>
    void raw(const char (&text)[N])
    {
        m_out.append(text, N - 1);
    }
    void lineBreak(size_t indent)
    {
        if (m_indented) {
            m_out.append('\n');
            m_out.append(qsizetype(indent), ' ');
        }
    }
    void number(qint32 value)
    {
        char *d = m_out.room(16);
        m_out.advance(std::to_chars(d, d + 16, value).ptr);
    }
    // A null view as null, as the row sources give Null.
    void string(QStringView text)
    {
        if (text.isNull())
            raw("null");
        else
            quoted(text);
    }
    void string(const std::optional<QString> &text)
    {
        if (text)
            quoted(*text);
        else
            raw("null");
    }
    QByteArray take()
    {
        if (m_indented)
            m_out.append('\n');
        return m_out.take();
    }

private:
    void quoted(QStringView text)
    {
        m_out.append('"');
        appendUtf8(m_out, text, true);
        m_out.append('"');
    }

    Bytes m_out;
    bool m_indented;
};

// Indentation of the elements of the array at `level` (0: the top array).
size_t elementIndent(size_t level)
{
    return 2 + 4 * level;
}

} // namespace

QByteArray json(const CatalogueTree &tree, bool withPdfFileName, Layout layout)
{
    // Written by hand to keep the keys in reading order; an explicit stack
    // instead of recursion, so a deep catalogue cannot exhaust the stack.
    struct Level {
        const std::vector<int> *nodes;
        size_t next = 0;
    };
    JsonOut out(layout);
    out.raw("[");
    std::vector<Level> stack{{&tree.children(CatalogueTree::NoNode)}};
    while (!stack.empty()) {
        const size_t level = stack.size() - 1;
        Level &current = stack.back();
        if (current.next == current.nodes->size()) {
            const bool empty = current.nodes->empty();
            stack.pop_back();
            if (!empty)
                out.lineBreak(level == 0 ? 0 : elementIndent(level - 1) + 2);
            out.raw("]");
            if (level > 0) {
                out.lineBreak(elementIndent(level - 1));
                out.raw("}");
            }
            continue;
        }
        if (current.next > 0)
            out.raw(",");
        const int node = (*current.nodes)[current.next++];
        const DocumentRowSource &rows = tree.source();
        const int row = tree.sourceRow(node);
        const size_t field = elementIndent(level) + 2;
        out.lineBreak(elementIndent(level));
        out.raw("{");
        out.lineBreak(field);
        out.raw("\"id\": ");
        out.number(rows.id(row));
        out.raw(",");
        out.lineBreak(field);
        out.raw("\"title\": ");
        out.string(rows.title(row));
        out.raw(",");
        out.lineBreak(field);
        out.raw("\"shortTitle\": ");
        out.string(rows.shortTitle(row));
        if (withPdfFileName) {
            out.raw(",");
            out.lineBreak(field);
            out.raw("\"pdfFileName\": ");
            out.string(rows.pdfFileName(row));
        }
        out.raw(",");
        out.lineBreak(field);
        out.raw("\"children\": [");
        stack.push_back({&tree.children(node)});
    }
    return out.take();
}

QByteArray text(const CatalogueTree &tree)
{
    Bytes out;
    std::vector<int> depth(size_t(tree.size()), 0);
    for (int node : tree.preOrder()) {
        const int parent = tree.parent(node);
        const int level = parent == CatalogueTree::NoNode ? 0 : depth[size_t(parent)] + 1;
        depth[size_t(node)] = level;
        out.append(qsizetype(level) * 2, ' ');
        appendUtf8(out, tree.text(node, CatalogueTree::Column::Title), false);
        out.append('\t');
        appendUtf8(out, tree.text(node, CatalogueTree::Column::ShortTitle), false);
        out.append('\n');
    }
    return out.take();
}

} // namespace skyrell::TreeWriter
