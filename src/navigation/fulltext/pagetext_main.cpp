// Writes the text of every page of a PDF document in the page text stream
// (PageTextStream.h). It runs in a process of its own, under limits, because
// a damaged document can crash or hang the PDF engine.
// Usage: skyrell-pagetext FILE, or skyrell-pagetext alone with one request a
// line on its standard input, answered in turn. Exit 0 when every page was
// written (or every request answered), 1 when the document cannot be read or
// a request is malformed, 2 on wrong usage.

#include "navigation/fulltext/PageText.h"
#include "navigation/fulltext/PageTextStream.h"
#include "process/HelperStart.h"

#include <QPdfDocument>
#include <QPdfSelection>

namespace {

namespace stream = skyrell::fulltext::PageTextStream;

// Writes one document's pages; false when it cannot be read.
bool writeDocument(const QString &path, QFile &output)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.status() != QPdfDocument::Status::Ready)
        return false;
    output.write(stream::header());
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page)
        output.write(stream::page(page, skyrell::fulltext::indexedPageText(document.getAllText(page).text())));
    output.write(stream::end(pages));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    skyrell::HelperStart start(argc, argv);
    // No operand: the documents come as requests.
    const bool requests = start.file().isEmpty();
    if (!requests && !start.usageOk())
        return skyrell::HelperStart::ExitUsage;
    if (!start.outputOpen())
        return 1;
    QFile &output = start.output();
    if (!requests)
        return writeDocument(start.file(), output) ? 0 : 1;
    // Starting costs more than reading a short document: one process reads many.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 1;
    for (;;) {
        QByteArray line = input.readLine();
        if (line.isEmpty())
            return 0;
        if (!line.endsWith('\n'))
            return 1;
        line.chop(1);
        const std::optional<QString> path = stream::parseRequest(line);
        if (!path)
            return 1;
        if (!writeDocument(*path, output))
            output.write(stream::Unreadable);
    }
}
