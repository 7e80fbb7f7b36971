#include "skyrell-disc/TreeWriter.h"

#include <optional>
#include <vector>

namespace skyrell::TreeWriter {

namespace {

void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(int(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void appendNullable(QByteArray &out, const std::optional<QString> &text)
{
    if (text)
        appendString(out, *text);
    else
        out += "null";
}

QByteArray spaces(size_t count)
{
    return QByteArray(qsizetype(count), ' ');
}

// Indentation of the elements of the array at `level` (0: the top array).
size_t elementIndent(size_t level)
{
    return 2 + 4 * level;
}

} // namespace

QByteArray json(const CatalogueTree &tree, bool withPdfFileName)
{
    // Written by hand to keep the keys in reading order; an explicit stack
    // instead of recursion, so a deep catalogue cannot exhaust the stack.
    struct Level {
        const std::vector<int> *nodes;
        size_t next = 0;
    };
    QByteArray out("[");
    std::vector<Level> stack{{&tree.children(CatalogueTree::NoNode)}};
    while (!stack.empty()) {
        const size_t level = stack.size() - 1;
        Level &current = stack.back();
        if (current.next == current.nodes->size()) {
            const bool empty = current.nodes->empty();
            stack.pop_back();
            if (!empty)
                out += '\n' + spaces(level == 0 ? 0 : elementIndent(level - 1) + 2);
            out += ']';
            if (level > 0)
                out += '\n' + spaces(elementIndent(level - 1)) + '}';
            continue;
        }
        out += current.next == 0 ? "\n" : ",\n";
        const int node = (*current.nodes)[current.next++];
        const CatalogueRow &row = tree.row(node);
        const QByteArray field = spaces(elementIndent(level) + 2) + '"';
        out += spaces(elementIndent(level)) + "{\n";
        out += field + "id\": " + QByteArray::number(row.id) + ",\n";
        out += field + "title\": ";
        appendNullable(out, row.title);
        out += ",\n" + field + "shortTitle\": ";
        appendNullable(out, row.shortTitle);
        if (withPdfFileName) {
            out += ",\n" + field + "pdfFileName\": ";
            appendNullable(out, row.pdfFileName);
        }
        out += ",\n" + field + "children\": [";
        stack.push_back({&tree.children(node)});
    }
    out += '\n';
    return out;
}

QByteArray text(const CatalogueTree &tree)
{
    QByteArray out;
    std::vector<int> depth(size_t(tree.size()), 0);
    for (int node : tree.preOrder()) {
        const int parent = tree.parent(node);
        const int level = parent == CatalogueTree::NoNode ? 0 : depth[size_t(parent)] + 1;
        depth[size_t(node)] = level;
        out += QByteArray(level * 2, ' ');
        out += tree.text(node, CatalogueTree::Column::Title).toUtf8();
        out += '\t';
        out += tree.text(node, CatalogueTree::Column::ShortTitle).toUtf8();
        out += '\n';
    }
    return out;
}

} // namespace skyrell::TreeWriter
