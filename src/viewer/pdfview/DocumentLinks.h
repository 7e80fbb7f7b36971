#pragma once

#include "process/HelperPrograms.h"
#include "viewer/pdfview/PdfLink.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <optional>

namespace skyrell {

// The links of the document shown, read by a helper process off the user's
// way and given up on when it stops making progress. Until they are read, the
// document simply has no links.
class DocumentLinks : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLinks = 100000;

    explicit DocumentLinks(QObject *parent = nullptr);
    ~DocumentLinks() override;

    // The helper program; by default "skyrell-pdflinks" beside the program or this module.
    static void setHelperPath(const QString &path);
    static QString helperPath();

    // Longest time the helper may go without output before it is given up on.
    void setTimeout(int milliseconds) { m_idleMilliseconds = milliseconds; }
    // The pages' sizes in points, asked each time a link is looked at: the
    // view may learn the sizes of later pages only after showing the first.
    using PageSizes = std::function<QSizeF(int page)>;
    void setPageSizes(PageSizes sizes) { m_pageSize = std::move(sizes); }

    // Starts reading the links of a document of `pageCount` pages; forgets the links read before.
    void read(const QString &path, const QString &password, int pageCount);
    void clear();
    // Takes links as the helper gives them, in 0..1 of their page.
    void setLinks(const QList<PdfLink> &links, int pageCount);

    bool isReading() const { return m_process != nullptr; }
    int count() const { return m_count; }
    // The link under a point of a page (points, top-left origin), in points.
    std::optional<PdfLink> linkAt(int page, QPointF point) const;
    QList<PdfLink> linksOnPage(int page) const;

signals:
    void ready(int count);

private:
    void stop();
    PdfLink scaled(PdfLink link) const;

    QHash<int, QList<PdfLink>> m_byPage; // in 0..1 of their page
    PageSizes m_pageSize;
    int m_pageCount = 0;
    int m_count = 0;
    HelperProcess *m_process = nullptr;
    int m_idleMilliseconds = HelperPrograms::limits(HelperProgram::PdfLinks).idleMilliseconds;
};

} // namespace skyrell
