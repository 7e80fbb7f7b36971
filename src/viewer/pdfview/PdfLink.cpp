/*
 * Turns links into lines of text and back, and sorts addresses into kinds. formatLink writes ten
 * tab-separated fields and a newline; parseLinks splits them in the same order and drops a line
 * whose numbers, kind or area do not hold up. Both directions get the word for a kind from
 * kindName. classifyAddress stands apart and judges an address by its scheme and path alone.
 */
#include "viewer/pdfview/PdfLink.h"

#include <QUrl>

#include <cmath>

namespace skyrell {

namespace {

QByteArray kindName(PdfLink::Kind kind)
{
    switch (kind) {
    case PdfLink::Kind::Page: return "page";
    case PdfLink::Kind::Web: return "web";
    case PdfLink::Kind::File: return "file";
    case PdfLink::Kind::Refused: break;
    }
    return "refused";
}

std::optional<PdfLink::Kind> kindFromName(const QByteArray &name)
{
    // Searches by way of kindName; a kind left out of this list would be unknown to parseLinks,
    // and its lines dropped.
    for (PdfLink::Kind kind : {PdfLink::Kind::Page, PdfLink::Kind::Web, PdfLink::Kind::File, PdfLink::Kind::Refused}) {
        if (kindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

QByteArray number(qreal value)
{
    // Eight significant digits: 123.456789 is written as 123.45679, so a value read back may
    // differ slightly.
    return QByteArray::number(value, 'g', 8);
}

} // namespace

QByteArray formatLink(const PdfLink &link)
{
    QString target = link.target;
    // A line break in the target would end the record early and let the rest pass for another
    // line.
    for (QChar &c : target) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    QByteArray line = QByteArray::number(link.page) + '\t' + number(link.area.x()) + '\t' + number(link.area.y()) + '\t'
                      + number(link.area.width()) + '\t' + number(link.area.height()) + '\t' + kindName(link.kind)
                      + '\t' + QByteArray::number(link.targetPage) + '\t';
    if (link.targetLocation)
        line += number(link.targetLocation->x()) + '\t' + number(link.targetLocation->y());
    else
        line += "-\t-";
    return line + '\t' + target.toUtf8() + '\n';
}

QList<PdfLink> parseLinks(const QByteArray &text, int maxLinks)
{
    QList<PdfLink> links;
    for (const QByteArray &line : text.split('\n')) {
        if (links.size() >= maxLinks)
            break;
        const QList<QByteArray> fields = line.split('\t');
        // The empty piece after the last newline falls out here too.
        if (fields.size() < 10)
            continue;
        bool ok[7];
        PdfLink link;
        link.page = fields[0].toInt(&ok[0]);
        link.area = QRectF(fields[1].toDouble(&ok[1]), fields[2].toDouble(&ok[2]), fields[3].toDouble(&ok[3]),
                           fields[4].toDouble(&ok[4]));
        const std::optional<PdfLink::Kind> kind = kindFromName(fields[5]);
        link.targetPage = fields[6].toInt(&ok[5]);
        const auto finite = [](const QRectF &r) {
            return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
        };
        if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && ok[5]) || !kind || link.page < 0 || !finite(link.area)
            || !link.area.isValid())
            continue;
        link.kind = *kind;
        if (fields[7] != "-" || fields[8] != "-") {
            bool okX = false;
            bool okY = false;
            const QPointF location(fields[7].toDouble(&okX), fields[8].toDouble(&okY));
            if (!okX || !okY || !std::isfinite(location.x()) || !std::isfinite(location.y()))
                continue;
            link.targetLocation = location;
        }
        // The target comes last, so any tabs in it are joined back together.
        link.target = QString::fromUtf8(fields.mid(9).join('\t'));
        links.append(link);
    }
    return links;
}

PdfLink::Kind classifyAddress(const QString &address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return url.isValid() ? PdfLink::Kind::Web : PdfLink::Kind::Refused;
    const bool local = scheme.isEmpty() || scheme == QLatin1String("file");
    // The path leaves out query and fragment: "guide.pdf#page=3" is a file link.
    if (local && url.path().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return PdfLink::Kind::File;
    return PdfLink::Kind::Refused;
}

} // namespace skyrell
