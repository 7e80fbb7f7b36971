#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <QPdfDocument>

#include "viewer/pdfview/TextMatch.h"

namespace skyrell {

struct SearchHit {
    int page = 0;
    QList<QRectF> rects; // page points, top-left origin
};

// Finds a text in every page, a few pages per turn of the event loop, so a
// long document never freezes the view. Pages are searched from a start page
// onwards and round to it; the hits are kept in document order.
class TextSearch : public QObject {
    Q_OBJECT
public:
    explicit TextSearch(QObject *parent = nullptr);

    void setDocument(QPdfDocument *document);
    // Starts over; an empty text just clears.
    void start(const QString &text, int startPage = 0, TextMatch::Mode mode = TextMatch::Mode::Anywhere);
    void clear();
    // Holds a running search back (while another document is being opened,
    // the engine is busy and each page would keep the window waiting).
    void pause();
    void resume();

    QString text() const { return m_text; }
    TextMatch::Mode mode() const { return m_mode; }
    const QList<SearchHit> &hits() const { return m_hits; }
    bool isRunning() const { return m_pagesLeft > 0; }
    // The hits of one page, as a range into hits().
    std::pair<qsizetype, qsizetype> hitsOnPage(int page) const;

signals:
    // `count` hits were inserted at `first`; later hits moved up by `count`.
    void hitsInserted(int first, int count);
    void finished();
    void cleared();

private:
    void searchSomePages();
    QList<SearchHit> searchPage(int page) const;

    QPointer<QPdfDocument> m_document;
    QString m_text;
    TextMatch::Mode m_mode = TextMatch::Mode::Anywhere;
    QList<SearchHit> m_hits;
    QTimer m_timer;
    int m_nextPage = 0;
    int m_pagesLeft = 0;
};

} // namespace skyrell
