/*
 * Turns full-text search results into UTF-8 bytes, as a JSON array or as plain lines, in the order
 * the results are given. Both forms take their snippet from markedSnippet, so the hit marks are
 * the same in each.
 */
#include "skyrell-disc/FullTextWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace skyrell::FullTextWriter {

namespace {

QByteArray jsonString(const QString &text)
{
    // The array's brackets stripped leave the string escaped as JSON wants it.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QString markedSnippet(const fulltext::FullTextResult &result)
{
    // Runs of whitespace, line breaks included, become one space, so a snippet takes up a single
    // indented line in the text form.
    return fulltext::markSnippet(result.snippet, QStringLiteral("["), QStringLiteral("]")).simplified();
}

QByteArray json(const std::vector<fulltext::FullTextResult> &results)
{
    // No results still give a JSON array, here closed on one line.
    if (results.empty())
        return "[]\n";
    QByteArray out = "[\n";
    for (size_t i = 0; i < results.size(); ++i) {
        const fulltext::FullTextResult &r = results[i];
        out += "  {\"id\": " + QByteArray::number(r.id) + ", \"title\": " + jsonString(r.title)
               + ", \"pdfFileName\": " + jsonString(r.pdfFileName) + ", \"page\": " + QByteArray::number(r.page)
               + ", \"snippet\": " + jsonString(markedSnippet(r)) + '}' + (i + 1 < results.size() ? ",\n" : "\n");
    }
    return out + "]\n";
}

QByteArray text(const std::vector<fulltext::FullTextResult> &results)
{
    QString out;
    for (const fulltext::FullTextResult &r : results)
        out += QStringLiteral("%1 (%2), page %3\n    %4\n").arg(r.title, r.pdfFileName).arg(r.page).arg(markedSnippet(r));
    return out.toUtf8();
}

} // namespace skyrell::FullTextWriter
