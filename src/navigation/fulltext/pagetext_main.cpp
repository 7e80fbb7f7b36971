// Writes the text of every page of a PDF document in the page text stream
// (PageTextStream.h), with each page's hashes of its text and its drawing. It runs in a process of its own, under limits, because
// a damaged document can crash or hang the PDF engine.
// Usage: skyrell-pagetext [--text | --drawings] [FILE]: without FILE, one
// request a line on standard input, answered in turn. --text leaves the
// drawings out (their hashes 0), --drawings the text (empty pages, text
// hashes 0): a search waits only for the text, and drawing a page costs more
// than reading it. Exit 0 when every page was written (or every request
// answered), 1 when the document cannot be read or a request is malformed,
// 2 on wrong usage.

#include "navigation/fulltext/PageText.h"
#include "navigation/fulltext/PageTextStream.h"
#include "process/HelperStart.h"

#include <QImage>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif
#include <QPdfDocument>
#include <QPdfSelection>

namespace {

namespace stream = skyrell::fulltext::PageTextStream;
namespace release = skyrell::release;

// The page drawn at 72 dpi (a point a pixel) in grey: enough to see a chart's
// drawing change, small enough to cost little beside reading the text. A
// poster-sized page is drawn smaller still.
quint64 drawingHash(QPdfDocument &document, int page)
{
    constexpr int LongestSide = 2048;
    QSize size = document.pagePointSize(page).toSize().expandedTo(QSize(1, 1));
    if (size.width() > LongestSide || size.height() > LongestSide)
        size.scale(LongestSide, LongestSide, Qt::KeepAspectRatio);
    // The engine draws on a transparent page: grey over white, as a reader sees it.
    const QImage image = document.render(page, size).convertToFormat(QImage::Format_ARGB32);
    quint64 hash = release::hashBytes(QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()));
    const int width = image.width();
    QByteArray grey(width, Qt::Uninitialized);
    char *const out = grey.data();
    for (int y = 0; y < image.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(pixels[x]);
            out[x] = char((qGray(pixels[x]) * alpha + 255 * (255 - alpha)) / 255);
        }
        hash = release::hashBytes(grey, hash);
    }
    return hash;
}

struct Reading {
    bool text = true;
    bool drawings = true;
};

// Writes one document's pages; false when it cannot be read.
bool writeDocument(const QString &path, Reading reading, QFile &output)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.status() != QPdfDocument::Status::Ready)
        return false;
    output.write(stream::header());
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        const QString text =
            reading.text ? skyrell::fulltext::indexedPageText(document.getAllText(page).text()) : QString();
        const release::PageHashes hashes{reading.text ? release::hashBytes(text.toUtf8()) : 0,
                                         reading.drawings ? drawingHash(document, page) : 0};
        output.write(stream::page(page, text, hashes));
    }
    output.write(stream::end(pages));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    skyrell::HelperStart start(argc, argv);
    QStringList operands = start.arguments();
    Reading reading;
    if (!operands.isEmpty() && (operands.front() == QLatin1String("--text") || operands.front() == QLatin1String("--drawings"))) {
        reading.drawings = operands.front() == QLatin1String("--drawings");
        reading.text = !reading.drawings;
        operands.removeFirst();
    }
    if (operands.size() > 1 || (!operands.isEmpty() && operands.front().startsWith(QLatin1String("--"))))
        return skyrell::HelperStart::ExitUsage;
#ifdef Q_OS_LINUX
    // The drawings are for a comparison nobody waits on: the window and the
    // text come first on a busy machine.
    if (!reading.text)
        setpriority(PRIO_PROCESS, 0, 10);
#endif
    // No operand: the documents come as requests.
    const bool requests = operands.isEmpty();
    if (!start.outputOpen())
        return 1;
    QFile &output = start.output();
    if (!requests)
        return writeDocument(operands.front(), reading, output) ? 0 : 1;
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
        if (!writeDocument(*path, reading, output))
            output.write(stream::Unreadable);
    }
}
