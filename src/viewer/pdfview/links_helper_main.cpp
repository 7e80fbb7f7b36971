// Prints the links of every page of a PDF document, one per line (see
// PdfLink.h), with areas and target points in 0..1 of their page, top-left
// origin; the view scales them to its own page sizes. The engine the view
// uses offers no list of a page's links, so a library made for reading them
// does it here, in a process of its own: a damaged document can only take
// this helper down, and the view gives up on it after a while.
// Usage: skyrell-pdflinks FILE; the password, if any, comes on standard input.

#include "process/HelperStart.h"
#include "viewer/pdfview/PdfLink.h"

#include <QUrl>

#include <poppler-qt6.h>

#include <cmath>

namespace {

constexpr int MaxLinks = 200000;

std::optional<QPointF> destinationPoint(const Poppler::LinkDestination &destination)
{
    if (!destination.isChangeLeft() && !destination.isChangeTop())
        return std::nullopt;
    const double left = destination.isChangeLeft() ? destination.left() : 0.0;
    const double top = destination.isChangeTop() ? destination.top() : 0.0;
    if (!std::isfinite(left) || !std::isfinite(top))
        return std::nullopt;
    return QPointF(std::clamp(left, 0.0, 1.0), std::clamp(top, 0.0, 1.0));
}

bool describe(const Poppler::Link &link, skyrell::PdfLink &out)
{
    using Kind = skyrell::PdfLink::Kind;
    switch (link.linkType()) {
    case Poppler::Link::Goto: {
        const auto &go = static_cast<const Poppler::LinkGoto &>(link);
        const Poppler::LinkDestination destination = go.destination();
        out.targetPage = destination.pageNumber() > 0 ? destination.pageNumber() - 1 : -1;
        out.targetLocation = destinationPoint(destination);
        if (go.isExternal()) {
            out.kind = Kind::File;
            out.target = go.fileName();
        } else {
            out.kind = Kind::Page;
            if (out.targetPage < 0)
                return false;
        }
        return true;
    }
    case Poppler::Link::Browse: {
        const QString url = static_cast<const Poppler::LinkBrowse &>(link).url();
        out.kind = skyrell::classifyAddress(url);
        out.target = url;
        if (out.kind == Kind::File) {
            const QUrl parsed(url.trimmed());
            out.target = parsed.scheme().isEmpty() ? parsed.path() : parsed.toLocalFile();
        }
        return true;
    }
    case Poppler::Link::Execute: {
        // A launch action is never run; one that names a PDF document opens it in the view.
        const QString file = static_cast<const Poppler::LinkExecute &>(link).fileName();
        out.kind = file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? Kind::File : Kind::Refused;
        out.target = file;
        return true;
    }
    case Poppler::Link::JavaScript:
        out.kind = Kind::Refused;
        out.target = QStringLiteral("JavaScript");
        return true;
    default:
        return false;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    skyrell::HelperStart start(argc, argv);
    if (!start.usageOk())
        return skyrell::HelperStart::ExitUsage;
    const QByteArray password = start.input();

    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(start.file(), password, password);
    if (!document || document->isLocked())
        return 1;

    QFile &output = start.output();
    int written = 0;
    for (int index = 0; index < document->numPages() && written < MaxLinks; ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page)
            continue;
        for (const std::unique_ptr<Poppler::Link> &link : page->links()) {
            skyrell::PdfLink out;
            out.page = index;
            out.area = link->linkArea().normalized();
            if (!out.area.isValid() || !describe(*link, out))
                continue;
            output.write(skyrell::formatLink(out));
            if (++written >= MaxLinks)
                break;
        }
    }
    return 0;
}
