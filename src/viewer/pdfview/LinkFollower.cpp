/*
 * Decides what happens when a link is clicked and what its tooltip says. Links between documents
 * go through the resolver with the current document's path, and the outcome leaves as a signal for
 * a place, a document or a note; web addresses go to m_openUrl.
 */
#include "viewer/pdfview/LinkFollower.h"

#include "viewer/pdfview/PagePointer.h"

#include <QDesktopServices>
#include <QUrl>

namespace skyrell {

LinkFollower::LinkFollower(QObject *parent)
    : QObject(parent), m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

QString LinkFollower::notOnDiscText(const QString &target)
{
    return tr("The linked document %1 is not on this disc.").arg(target);
}

QString LinkFollower::resolve(const QString &target) const
{
    // With no resolver set, every link to another document counts as not on the disc.
    return m_resolve ? m_resolve(m_document, target) : QString();
}

QString LinkFollower::describe(const PdfLink &link) const
{
    if (link.kind == PdfLink::Kind::File && resolve(link.target).isEmpty())
        return notOnDiscText(link.target);
    return PagePointer::linkToolTip(link);
}

void LinkFollower::follow(const PdfLink &link, bool inNewTab)
{
    switch (link.kind) {
    case PdfLink::Kind::Page:
        if (inNewTab)
            emit documentRequested(m_document, std::max(link.targetPage, 0), true);
        else
            emit placeRequested(link.targetPage, link.targetLocation);
        return;
    case PdfLink::Kind::Web:
        if (m_openUrl && !m_openUrl(QUrl(link.target.trimmed())))
            emit note(tr("The address %1 could not be opened.").arg(link.target));
        return;
    case PdfLink::Kind::File: {
        const QString path = resolve(link.target);
        if (path.isEmpty())
            emit note(notOnDiscText(link.target));
        else
            emit documentRequested(path, std::max(link.targetPage, 0), inNewTab);
        return;
    }
    case PdfLink::Kind::Refused:
        break;
    }
    // Only a refused link gets here, as the other kinds return above.
    emit note(tr("This link is not followed: %1").arg(link.target));
}

} // namespace skyrell
