#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPdfDocument;
class QPdfSelection;

namespace skyrell {

// The text the user has selected on one page, found through the engine's text
// layer. Points are page points with a top-left origin. Pages without a text
// layer (scanned charts) simply select nothing.
class TextSelection {
public:
    enum class Unit { Character, Word, Line };

    void clear();
    bool isEmpty() const { return m_text.isEmpty(); }
    int page() const { return m_page; }
    QString text() const { return m_text; }
    // The selected characters' boxes, merged into one rectangle per run on a line.
    const QList<QRectF> &areas() const { return m_areas; }

    // Starts a selection at a point. A character selection grows with
    // extendTo; a word or a line is selected at once.
    void begin(QPdfDocument &document, int page, QPointF point, Unit unit = Unit::Character);
    // Selects from where begin() was called to `point`, in reading order.
    void extendTo(QPdfDocument &document, QPointF point);
    void selectPage(QPdfDocument &document, int page);

    // Joins character boxes that follow each other on a line, so a highlight
    // shows no gaps between letters and words.
    static QList<QRectF> mergeIntoRuns(const QList<QRectF> &boxes);

private:
    // The runs of text of one line as the reader sees it, left to right.
    struct Line {
        qreal top = 0;
        qreal bottom = 0;
        QList<QRectF> runs;
    };

    void loadPage(QPdfDocument &document, int page);
    // True when a box of text lies within `reach` points of `point`.
    bool nearText(QPointF point, qreal reach) const;
    // The place between two characters of the page's text that a point
    // stands for, in reading order as the page shows it: on a line, by
    // its letters; beside one, its start or end; in the space below a line,
    // its end (a footer earlier in the PDF's own order is not nearer).
    // -1 on a page without text.
    int boundaryAt(QPdfDocument &document, QPointF point) const;
    // The boundary the engine finds at a point on a run of text.
    int engineBoundaryAt(QPdfDocument &document, QPointF point) const;
    int characterAt(QPdfDocument &document, QPointF point) const;
    void selectRange(QPdfDocument &document, int start, int length);
    void take(const QPdfSelection &selection);

    int m_page = -1;
    // Where the selection starts, between two characters of the page's text.
    int m_anchorIndex = -1;
    QString m_text;
    QList<QRectF> m_areas;
    // The page's whole text and its runs, read once per page.
    int m_loadedPage = -1;
    const QPdfDocument *m_loadedDocument = nullptr;
    QString m_pageText;
    QList<QRectF> m_boxes;
    QList<Line> m_lines; // top to bottom
};

} // namespace skyrell
