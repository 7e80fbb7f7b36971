#pragma once

#include "PdfLink.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSizeF>
#include <QTimer>

namespace skyrell {

// The links of the document shown, read by a helper process off the user's
// way and given up on when it takes too long. Until they are read, the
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

    void setTimeout(int milliseconds) { m_timeout.setInterval(milliseconds); }
    // Starts reading the links of a document whose pages have these sizes in
    // points; forgets the links read before.
    void read(const QString &path, const QString &password, const QList<QSizeF> &pageSizes);
    void clear();
    // Takes links already read (in 0..1 of their page) and scales them to the pages.
    void setLinks(const QList<PdfLink> &links);

    bool isReading() const { return m_process != nullptr; }
    int count() const { return m_count; }
    // The link under a point of a page (points, top-left origin), or nullptr.
    const PdfLink *linkAt(int page, QPointF point) const;
    QList<PdfLink> linksOnPage(int page) const { return m_byPage.value(page); }

signals:
    void ready(int count);

private:
    void stop();

    QHash<int, QList<PdfLink>> m_byPage;
    QList<QSizeF> m_pageSizes;
    int m_count = 0;
    QPointer<QProcess> m_process;
    QTimer m_timeout;
};

} // namespace skyrell
