#pragma once

#include "viewer/DocumentView.h"
#include "viewer/pdfview/PdfLink.h"

#include <QObject>

#include <functional>
#include <optional>

class QUrl;

namespace skyrell {

// Follows the links of the document shown: a place in it, a web or mail
// address through the desktop, another document only where the window's
// resolver finds it; anything else is refused with a word to the reader.
class LinkFollower : public QObject {
    Q_OBJECT
public:
    explicit LinkFollower(QObject *parent = nullptr);

    void setResolver(DocumentView::LinkResolver resolver) { m_resolve = std::move(resolver); }
    // Opens web and mail addresses; by default the desktop's, replaceable so tests open nothing.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // The document whose links these are.
    void setDocument(const QString &path) { m_document = path; }

    // The file a link to another document leads to, or an empty string.
    QString resolve(const QString &target) const;
    // What a link's tooltip says: a link to a document off the disc offers nothing.
    QString describe(const PdfLink &link) const;
    // In a new tab, a link to a place opens the document shown there again.
    void follow(const PdfLink &link, bool inNewTab = false);

signals:
    // A place in the document shown; without a location, the page's top.
    void placeRequested(int page, std::optional<QPointF> location);
    // Another document (or this one, for a new tab), at a page counted from 0.
    void documentRequested(const QString &path, int page, bool inNewTab);
    // A short word for the reader: why a link was not followed.
    void note(const QString &text);

private:
    static QString notOnDiscText(const QString &target);

    DocumentView::LinkResolver m_resolve;
    UrlOpener m_openUrl;
    QString m_document;
};

} // namespace skyrell
