// Writes the text of every page of a PDF document in the page text stream
// (PageTextStream.h). It runs in a process of its own, under limits, because
// a damaged document can crash or hang the PDF engine.
// Usage: skyrell-pagetext FILE. Exit 0 when every page was written, 1 when
// the document cannot be read, 2 on wrong usage.

#include "navigation/fulltext/PageText.h"
#include "navigation/fulltext/PageTextStream.h"
#include "process/HelperSanitizerOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 2;
    QPdfDocument document;
    if (document.load(args.at(1)) != QPdfDocument::Error::None || document.status() != QPdfDocument::Status::Ready)
        return 1;
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    namespace stream = skyrell::fulltext::PageTextStream;
    output.write(stream::header());
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page)
        output.write(stream::page(page, skyrell::fulltext::indexedPageText(document.getAllText(page).text())));
    output.write(stream::end(pages));
    return 0;
}
