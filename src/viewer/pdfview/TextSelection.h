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
    void loadPage(QPdfDocument &document, int page);
    // The centre of the character box nearest to `point`, or nullopt when
    // none lies within `reach` points.
    std::optional<QPointF> nearestCharacter(QPointF point, qreal reach) const;
    int characterIndexAt(QPdfDocument &document, QPointF centre) const;
    void selectRange(QPdfDocument &document, int start, int length);
    void take(const QPdfSelection &selection);

    int m_page = -1;
    QPointF m_anchor;
    // Where the selection starts, between two characters of the page's text.
    int m_anchorIndex = -1;
    int m_anchorCharacter = -1;
    QString m_text;
    QList<QRectF> m_areas;
    // The page's whole text and character boxes, read once per page.
    int m_loadedPage = -1;
    const QPdfDocument *m_loadedDocument = nullptr;
    QString m_pageText;
    QList<QRectF> m_boxes;
};

} // namespace skyrell
