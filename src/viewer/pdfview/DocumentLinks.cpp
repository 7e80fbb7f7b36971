/*
 * Keeps a document's links by page and answers which one lies under a point. read() empties the
 * store and starts the helper; its parsed output goes through setLinks(), which drops links to
 * impossible pages. Links stay stored as fractions of their page and become points only when asked
 * for, so page sizes may arrive later.
 */
#include "viewer/pdfview/DocumentLinks.h"

#include "viewer/pdfview/DocumentHelperRun.h"

namespace skyrell {

DocumentLinks::DocumentLinks(QObject *parent)
    : QObject(parent), m_run(new DocumentHelperRun(HelperProgram::PdfLinks, this))
{
    // A failed run leaves the store as read() emptied it, and ready still goes out, so a listener
    // is not left waiting.
    connect(m_run, &DocumentHelperRun::finished, this, [this](const HelperResult &result) {
        if (result.ok())
            setLinks(parseLinks(result.output, MaxLinks), m_pageCount);
        emit ready(m_count);
    });
}

DocumentLinks::~DocumentLinks() = default;

void DocumentLinks::setTimeout(int milliseconds)
{
    m_run->setTimeout(milliseconds);
}

bool DocumentLinks::isReading() const
{
    return m_run->isRunning();
}

void DocumentLinks::setHelperPath(const QString &path)
{
    DocumentHelperRun::setProgramPath(HelperProgram::PdfLinks, path);
}

QString DocumentLinks::helperPath()
{
    return DocumentHelperRun::programPath(HelperProgram::PdfLinks);
}

void DocumentLinks::clear()
{
    m_run->stop();
    m_byPage.clear();
    m_pageCount = 0;
    m_count = 0;
}

void DocumentLinks::read(const QString &path, const QString &password, int pageCount)
{
    clear();
    // Set after clear(), which zeroes it, and before the start, because the handler checks links
    // against it.
    m_pageCount = pageCount;
    // Here ready is emitted before read() returns.
    if (!m_run->start(path, password))
        emit ready(0);
}

void DocumentLinks::setLinks(const QList<PdfLink> &links, int pageCount)
{
    m_byPage.clear();
    m_pageCount = pageCount;
    m_count = 0;
    for (const PdfLink &link : links) {
        // Pages count from 0: with 10 pages, 9 is kept and 10 dropped.
        if (link.page < 0 || link.page >= pageCount)
            continue;
        // Other kinds of link do not have their target checked.
        if (link.kind == PdfLink::Kind::Page && (link.targetPage < 0 || link.targetPage >= pageCount))
            continue;
        m_byPage[link.page].append(link);
        ++m_count;
    }
}

PdfLink DocumentLinks::scaled(PdfLink link) const
{
    const auto sizeOf = [this](int page) { return m_pageSize ? m_pageSize(page) : QSizeF(1, 1); };
    const QSizeF size = sizeOf(link.page);
    // On a 600 x 800 page, an area starting at (0.5, 0.25) starts at (300, 200).
    link.area = QRectF(link.area.x() * size.width(), link.area.y() * size.height(), link.area.width() * size.width(),
                       link.area.height() * size.height());
    if (link.targetLocation && link.kind == PdfLink::Kind::Page) {
        const QSizeF target = sizeOf(link.targetPage);
        link.targetLocation = QPointF(link.targetLocation->x() * target.width(), link.targetLocation->y() * target.height());
    } else {
        // Another document's page sizes are not known here; its top is near enough.
        link.targetLocation.reset();
    }
    return link;
}

std::optional<PdfLink> DocumentLinks::linkAt(int page, QPointF point) const
{
    const auto found = m_byPage.constFind(page);
    if (found == m_byPage.constEnd() || !m_pageSize)
        return std::nullopt;
    const QSizeF size = m_pageSize(page);
    // An empty size would mean dividing by zero below.
    if (size.isEmpty())
        return std::nullopt;
    const QPointF normalized(point.x() / size.width(), point.y() / size.height());
    // The last one drawn lies on top.
    for (auto link = found->crbegin(); link != found->crend(); ++link) {
        if (link->area.contains(normalized))
            return scaled(*link);
    }
    return std::nullopt;
}

QList<PdfLink> DocumentLinks::linksOnPage(int page) const
{
    QList<PdfLink> links;
    // A page without links yields an empty list; before page sizes are set, areas stay fractions.
    for (const PdfLink &link : m_byPage.value(page))
        links.append(scaled(link));
    return links;
}

} // namespace skyrell
