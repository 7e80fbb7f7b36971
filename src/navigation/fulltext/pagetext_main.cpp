// Writes the text of every page of a PDF document in the page text stream
// (PageTextStream.h). It runs in a process of its own, under limits, because
// a damaged document can crash or hang the PDF engine.
// Usage: skyrell-pagetext FILE. Exit 0 when every page was written, 1 when
// the document cannot be read, 2 on wrong usage.

#include "navigation/fulltext/PageText.h"
#include "navigation/fulltext/PageTextStream.h"
#include "process/HelperStart.h"

#include <QPdfDocument>
#include <QPdfSelection>

int main(int argc, char *argv[])
{
    skyrell::HelperStart start(argc, argv);
    if (!start.usageOk())
        return skyrell::HelperStart::ExitUsage;
    QPdfDocument document;
    if (document.load(start.file()) != QPdfDocument::Error::None || document.status() != QPdfDocument::Status::Ready)
        return 1;
    if (!start.outputOpen())
        return 1;
    QFile &output = start.output();
    namespace stream = skyrell::fulltext::PageTextStream;
    output.write(stream::header());
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page)
        output.write(stream::page(page, skyrell::fulltext::indexedPageText(document.getAllText(page).text())));
    output.write(stream::end(pages));
    return 0;
}
