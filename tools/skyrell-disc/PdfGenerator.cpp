/*
 * Draws a recipe as an A4 PDF with QPainter on a QPdfWriter, then reopens the finished file to add
 * links and an outline. PdfGenerator::write runs the page loop; drawPage puts a frame round each
 * page, the title and links on the first, and then the content for the recipe's kind. The drawing
 * helpers work from the rectangle that is left, and those with something below them return the
 * height they used. Invented content comes from one random generator per page, passed by
 * reference, so the order of the helper calls decides what each of them draws.
 */
#include "skyrell-disc/PdfGenerator.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QtMath>

namespace skyrell {

namespace {

// The writer's resolution is set to this same value, so layout pixels and painter units agree and
// one unit is 72 / 96 = 0.75 point.
constexpr int Dpi = 96; // painter units are 1/96 inch

const QColor Ink(0x1a, 0x1a, 0x1a);
const QColor Accent(0x47, 0x8d, 0xb4);
const QColor Pale(0xd9, 0xe8, 0xf0);

// Invented sentences; assembled into paragraphs by a seeded generator.
const char *const Sentences[] = {
    "The Skyrell Civil Aviation Authority publishes this information under the authority of the Ministry of Transport.",
    "All times are given in UTC; during summer time the local time is UTC plus two hours.",
    "Pilots shall obtain an ATC clearance before entering controlled airspace within the Skyrell FIR.",
    "The aerodrome operator provides rescue and fire fighting services of category 7 during the published hours.",
    "Bird concentrations may be expected near the lakes east of the aerodrome, particularly in spring and autumn.",
    "Distances are given in nautical miles and kilometres, elevations in feet above mean sea level.",
    "Requests for prior permission shall reach the aerodrome operator at least 24 hours before arrival.",
    "Runway condition reports are issued whenever the runway is contaminated by snow, slush, ice or water.",
    "Aircraft without transponder equipment may be exempted after coordination with the appropriate ATS unit.",
    "The VOR/DME is flight checked annually; unserviceability is published by NOTAM.",
    "Training flights in the traffic circuit are not permitted between 2200 and 0600 local time.",
    "The minimum sector altitude is based on the highest obstacle within 25 NM of the aerodrome reference point.",
    "De-icing is available on request; the apron area reserved for it is shown on the aerodrome chart.",
    "The amendment replaces the pages listed in the checklist; pages not listed remain valid.",
    "Temporary changes of long duration are published as supplements and listed in the monthly checklist.",
    "Noise abatement procedures apply to all departures from runway 19 between 2100 and 0700 local time.",
};

// Text given in the recipe is returned whole: count is then ignored and nothing is taken from the
// generator.
QStringList paragraphsFor(const PdfRecipe &recipe, QRandomGenerator &random, int count)
{
    if (!recipe.paragraphs.isEmpty())
        return recipe.paragraphs;
    QStringList paragraphs;
    for (int p = 0; p < count; ++p) {
        QStringList sentences;
        // bounded(4) gives 0 to 3, so a paragraph has 3 to 6 sentences; the same sentence may come
        // up twice.
        const int n = 3 + int(random.bounded(4));
        for (int s = 0; s < n; ++s)
            sentences.append(QString::fromLatin1(Sentences[random.bounded(int(std::size(Sentences)))]));
        paragraphs.append(sentences.join(QLatin1Char(' ')));
    }
    return paragraphs;
}

QFont font(double points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Header and footer; returns the area left for the page's content.
QRectF frame(QPainter &p, const QRectF &page, const PdfRecipe &recipe, int pageNumber)
{
    p.setPen(QPen(Accent, 1.5));
    p.setFont(font(8, true));
    const QRectF header(page.left(), page.top(), page.width(), 18);
    p.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("AIP SKYRELL"));
    // Without a subtitle the header falls back to the full title.
    p.drawText(header, Qt::AlignRight | Qt::AlignVCenter, recipe.subtitle.isEmpty() ? recipe.title : recipe.subtitle);
    p.drawLine(header.bottomLeft(), header.bottomRight());
    const QRectF footer(page.left(), page.bottom() - 16, page.width(), 16);
    p.drawLine(footer.topLeft(), footer.topRight());
    p.setFont(font(7));
    p.setPen(Ink);
    p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, recipe.footer);
    p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page %1 of %2").arg(pageNumber).arg(recipe.pages));
    // The header takes 18 units and the footer 16, which leaves a gap of 10 between each of them
    // and the content.
    return page.adjusted(0, 28, 0, -26);
}

// Draws wrapped paragraphs from the top of `area`; returns the height used.
double drawParagraphs(QPainter &p, const QRectF &area, const QStringList &paragraphs)
{
    p.setFont(font(9.5));
    p.setPen(Ink);
    double y = area.top();
    for (const QString &text : paragraphs) {
        // Measured with the font set above, so the font has to be chosen first. The result may
        // reach below the rectangle passed in, which is how the next test notices a paragraph that
        // is too tall.
        const QRectF bounds = p.boundingRect(QRectF(area.left(), y, area.width(), area.bottom() - y),
                                             Qt::TextWordWrap, text);
        // A paragraph that does not fit is left out whole, together with those after it; nothing
        // is carried over to another page.
        if (bounds.bottom() > area.bottom())
            break;
        p.drawText(QRectF(area.left(), y, area.width(), bounds.height()), Qt::TextWordWrap, text);
        y += bounds.height() + 8;
    }
    // The gap of 8 after the last paragraph is part of the result. If not even the first paragraph
    // fits, the result is 0.
    return y - area.top();
}

// Fills the area from the top with a head row and up to 12 rows of invented frequencies. Callers
// pass whatever is left below their paragraphs, which may be too little for a table; then nothing
// is drawn.
void drawTable(QPainter &p, const QRectF &area, QRandomGenerator &random)
{
    const QStringList heads{QStringLiteral("Designator"), QStringLiteral("Frequency"), QStringLiteral("Hours"),
                            QStringLiteral("Remarks")};
    const double widths[] = {0.2, 0.2, 0.2, 0.4};
    const double rowHeight = 18;
    // One row height is taken off for the head row. An area 200 high gives (200 - 18) / 18, cut to
    // 10 rows, and the table is 11 * 18 = 198 high. A height below two rows, or a negative one,
    // ends at the test below.
    const int rows = qMin(12, int((area.height() - rowHeight) / rowHeight));
    if (rows < 1)
        return;
    static const char *const remarks[] = {"H24", "Monitor when inbound", "Limited service at night", "ATIS in English",
                                          "Emergency only", "By prior arrangement"};
    double y = area.top();
    // Row -1 is the head row, so the data rows count from 0 and the odd ones are tinted.
    for (int r = -1; r < rows; ++r) {
        double x = area.left();
        const QRectF line(area.left(), y, area.width(), rowHeight);
        p.fillRect(line, r < 0 ? Pale : (r % 2 ? QColor(0xf4, 0xf8, 0xfa) : Qt::white));
        p.setFont(font(8, r < 0));
        for (int c = 0; c < 4; ++c) {
            const double w = area.width() * widths[c];
            // Cells are drawn from the generator from left to right. A designator is QS, a letter
            // from K to M, a letter from A to Z and a unit. For a frequency, draws of 3 and 1 give
            // 18 + 3 = 21 and 25 padded to three digits, so "121.025 MHz"; the range is 118.000 to
            // 135.975.
            QString cell;
            if (r < 0)
                cell = heads[c];
            else if (c == 0)
                cell = QStringLiteral("QS%1%2 %3")
                           .arg(QChar(u'K' + random.bounded(3)))
                           .arg(QChar(u'A' + random.bounded(26)))
                           .arg(QStringList{"TWR", "APP", "GND", "ATIS", "ACC"}[random.bounded(5)]);
            else if (c == 1)
                cell = QStringLiteral("1%1.%2 MHz").arg(18 + random.bounded(18)).arg(random.bounded(40) * 25, 3, 10, QLatin1Char('0'));
            else if (c == 2)
                cell = random.bounded(2) ? QStringLiteral("H24") : QStringLiteral("0500-2100");
            else
                cell = QString::fromLatin1(remarks[random.bounded(int(std::size(remarks)))]);
            p.setPen(Ink);
            p.drawText(QRectF(x + 4, y, w - 8, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, cell);
            // The cell border is drawn after its text and relies on the painter having no brush:
            // with one set, drawRect would fill the cell and hide the text.
            p.setPen(QPen(Accent, 0.5));
            p.drawRect(QRectF(x, y, w, rowHeight));
            x += w;
        }
        y += rowHeight;
    }
}

// Draws a rose whose north points to the top of the painter's current coordinates. State is saved
// and restored, so callers keep their pen, brush and font; a caller that has rotated the painter
// must undo that first or north turns with it.
void drawCompassRose(QPainter &p, const QPointF &centre, double radius)
{
    p.save();
    p.setPen(QPen(Ink, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    // Degrees run clockwise from the top. As y grows downwards, the direction is (sin, -cos): 90
    // degrees gives (1, 0), to the right. Ticks at multiples of 30 start further in and so are
    // longer.
    for (int deg = 0; deg < 360; deg += 10) {
        const double a = qDegreesToRadians(double(deg));
        const double inner = radius * (deg % 30 == 0 ? 0.85 : 0.92);
        p.drawLine(centre + QPointF(std::sin(a) * inner, -std::cos(a) * inner),
                   centre + QPointF(std::sin(a) * radius, -std::cos(a) * radius));
    }
    QPainterPath north;
    north.moveTo(centre + QPointF(0, -radius * 0.8));
    north.lineTo(centre + QPointF(radius * 0.12, 0));
    north.lineTo(centre + QPointF(-radius * 0.12, 0));
    north.closeSubpath();
    p.fillPath(north, Accent);
    p.setFont(font(7, true));
    p.drawText(QRectF(centre.x() - 10, centre.y() - radius - 14, 20, 12), Qt::AlignCenter, QStringLiteral("N"));
    p.restore();
}

void drawAerodrome(QPainter &p, const QRectF &area, QRandomGenerator &random)
{
    p.save();
    const QPointF c = area.center();
    const double len = qMin(area.width(), area.height()) * 0.8;
    const double heading = 10 + random.bounded(40); // runway 01/19-ish, tilted
    // Moving the origin before rotating makes the drawing turn about the area's centre. From here
    // to the restore, the runway lies along the y axis with its 19 end at negative y, and rotate
    // turns it clockwise.
    p.translate(c);
    p.rotate(heading);
    // Main runway with centre line and thresholds.
    const QRectF runway(-12, -len / 2, 24, len);
    p.fillRect(runway, QColor(0x55, 0x55, 0x55));
    p.setPen(QPen(Qt::white, 1.2, Qt::DashLine));
    p.drawLine(QPointF(0, -len / 2 + 20), QPointF(0, len / 2 - 20));
    p.setPen(Qt::white);
    p.setFont(font(7, true));
    p.drawText(QRectF(-12, len / 2 - 18, 24, 14), Qt::AlignCenter, QStringLiteral("01"));
    p.drawText(QRectF(-12, -len / 2 + 4, 24, 14), Qt::AlignCenter, QStringLiteral("19"));
    // Parallel taxiway, links and apron.
    p.setPen(QPen(QColor(0xd4, 0xa0, 0x17), 6));
    p.drawLine(QPointF(45, -len / 2 + 20), QPointF(45, len / 2 - 20));
    // The four links are spread evenly between the ends of the taxiway, from the runway's edge at
    // x = 12 to x = 45. With len = 400 the step is 360 / 3 = 120, so y is -180, -60, 60 and 180.
    for (int i = 0; i < 4; ++i) {
        const double y = -len / 2 + 20 + i * (len - 40) / 3;
        p.drawLine(QPointF(12, y), QPointF(45, y));
    }
    p.fillRect(QRectF(60, -len / 6, 70, len / 3), QColor(0xc8, 0xc8, 0xc8));
    p.setPen(Ink);
    p.setFont(font(7));
    p.drawText(QRectF(60, -len / 6, 70, len / 3), Qt::AlignCenter, QStringLiteral("APRON"));
    // Ends the rotation, so the rose and the text line below are drawn upright while the runway
    // stays tilted against north.
    p.restore();
    drawCompassRose(p, area.topRight() + QPointF(-50, 50), 38);
    p.setFont(font(8));
    p.setPen(Ink);
    // Minutes are padded to two digits and the longitude's degrees to three: draws of 0, 7, 0 and
    // 5 give "ARP 5807N 01305E". The elevation lies between 40 and 639 feet.
    p.drawText(area.adjusted(8, 0, 0, -4), Qt::AlignBottom | Qt::AlignLeft,
               QStringLiteral("ARP %1%2N %3%4E   ELEV %5 FT")
                   .arg(58 + random.bounded(6)).arg(random.bounded(60), 2, 10, QLatin1Char('0'))
                   .arg(13 + random.bounded(8), 3, 10, QLatin1Char('0')).arg(random.bounded(60), 2, 10, QLatin1Char('0'))
                   .arg(40 + random.bounded(600)));
}

void drawApproach(QPainter &p, const QRectF &area, QRandomGenerator &random)
{
    // Plan view above, profile view below.
    const QRectF plan = area.adjusted(0, 0, 0, -area.height() * 0.38);
    // The plan takes 62 percent of the height, and the profile what remains below a gap of 10. In
    // an area 500 high that is 310 for the plan and 180 for the profile.
    const QRectF profile(area.left(), plan.bottom() + 10, area.width(), area.bottom() - plan.bottom() - 10);
    p.setPen(QPen(Accent, 0.8));
    p.drawRect(plan);
    p.drawRect(profile);
    const QPointF threshold(plan.left() + plan.width() * 0.2, plan.center().y());
    p.setPen(QPen(Ink, 1.6));
    p.drawLine(threshold, QPointF(plan.right() - 20, plan.center().y()));
    p.setPen(QPen(Ink, 0.8, Qt::DashLine));
    // Arc angles are in sixteenths of a degree and run counter-clockwise from three o'clock.
    // Starting at -90 and spanning 180 draws the right half of the ellipse, whose outermost point
    // is where the centre line ends.
    p.drawArc(QRectF(plan.right() - 120, plan.center().y() - 60, 100, 120), -90 * 16, 180 * 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink, 1));
    // The fixes stand on the centre line at 38, 56 and 74 percent of the plan's width, counted
    // from its left edge, with FAP nearest the threshold.
    for (int i = 0; i < 3; ++i) {
        const QPointF fix(threshold.x() + (i + 1) * plan.width() * 0.18, plan.center().y());
        QPolygonF triangle{fix + QPointF(0, -6), fix + QPointF(5, 4), fix + QPointF(-5, 4)};
        p.drawPolygon(triangle);
        p.setFont(font(7));
        p.drawText(fix + QPointF(-14, -10), QStringList{"FAP", "IF", "IAF"}[i]);
    }
    drawCompassRose(p, plan.topLeft() + QPointF(50, 50), 34);
    // Profile: the glide path from the final approach point down to the threshold.
    const QPointF touchdown(profile.left() + 40, profile.bottom() - 20);
    const QPointF fap(profile.right() - 60, profile.top() + 30);
    p.setPen(QPen(Ink, 1.6));
    p.drawLine(QPointF(profile.left() + 10, touchdown.y()), QPointF(profile.right() - 10, touchdown.y()));
    p.setPen(QPen(Accent, 1.6));
    p.drawLine(fap, touchdown);
    p.drawLine(fap, QPointF(profile.right() - 10, fap.y()));
    p.setPen(Ink);
    p.setFont(font(7.5));
    // The altitude is 2000, 2500 or 3000 feet.
    p.drawText(fap + QPointF(-40, -6), QStringLiteral("%1 FT").arg(2000 + 500 * random.bounded(3)));
    p.drawText(QPointF((fap.x() + touchdown.x()) / 2, (fap.y() + touchdown.y()) / 2 - 8), QStringLiteral("GP 3.0°"));
    p.drawText(QRectF(profile.left() + 8, profile.top() + 4, 300, 14), Qt::AlignLeft,
               QStringLiteral("OCA (H) CAT A-D  %1 (200)").arg(240 + random.bounded(300)));
}

void drawArea(QPainter &p, const QRectF &area, QRandomGenerator &random)
{
    p.setPen(QPen(Accent, 0.8));
    p.drawRect(area);
    QList<QPointF> points;
    // Factors from 0.1 to just under 0.9 keep the points at least a tenth of the width and height
    // away from the border.
    for (int i = 0; i < 9; ++i)
        points.append(QPointF(area.left() + area.width() * (0.1 + 0.8 * random.generateDouble()),
                              area.top() + area.height() * (0.1 + 0.8 * random.generateDouble())));
    // The lines are drawn before the points, so that the white circles cover the line ends. The
    // modulo keeps the index in the list: i = 3 joins point 2 to point 15 % 9 = 6.
    p.setPen(QPen(QColor(0x30, 0x60, 0x90), 1.2));
    for (int i = 1; i < points.size(); ++i)
        p.drawLine(points[i - 1], points[(i * 5) % points.size()]);
    p.setFont(font(7));
    for (int i = 0; i < points.size(); ++i) {
        p.setBrush(Qt::white);
        p.drawEllipse(points[i], 4, 4);
        p.drawText(points[i] + QPointF(6, -4),
                   QStringLiteral("%1%2%3%4%5").arg(QChar(u'A' + random.bounded(26))).arg(QChar(u'A' + random.bounded(26)))
                       .arg(QChar(u'A' + random.bounded(26))).arg(QChar(u'A' + random.bounded(26)))
                       .arg(QChar(u'A' + random.bounded(26))));
    }
    drawCompassRose(p, area.bottomRight() + QPointF(-60, -60), 45);
}

// Draws one entry per row of 20 units, with a pale rule under it. Given entries are used as they
// are and stop when the list runs out; without any, the page is filled with numbered sentences.
void drawList(QPainter &p, const QRectF &area, const PdfRecipe &recipe, QRandomGenerator &random, int pageNumber)
{
    p.setPen(Ink);
    const QStringList given = recipe.paragraphs;
    const double lineHeight = 20;
    const int perPage = int(area.height() / lineHeight);
    for (int i = 0; i < perPage; ++i) {
        const int n = (pageNumber - 1) * perPage + i;
        QString entry;
        if (!given.isEmpty()) {
            if (n >= given.size())
                break;
            entry = given[n];
        } else {
            // The number is padded to three characters, and the sentence is cut to 70 because a
            // row holds a single line without wrapping.
            entry = QStringLiteral("%1  %2").arg(n + 1, 3).arg(QString::fromLatin1(
                                                                  Sentences[random.bounded(int(std::size(Sentences)))])
                                                                  .left(70));
        }
        p.setFont(font(8.5));
        p.drawText(QRectF(area.left(), area.top() + i * lineHeight, area.width(), lineHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, entry);
        p.setPen(QPen(Pale, 0.5));
        p.drawLine(QPointF(area.left(), area.top() + (i + 1) * lineHeight),
                   QPointF(area.right(), area.top() + (i + 1) * lineHeight));
        p.setPen(Ink);
    }
}

} // namespace

// A line of links under the title: the document's other pages, then the
// recipe's "see also" entries. Returns the height used.
double drawLinks(QPainter &p, const QRectF &area, const PdfRecipe &recipe, QList<AddedLink> &links)
{
    // The underlined font serves both for drawing and for the metrics, so the clickable rectangles
    // match the text as drawn.
    QFont linkFont = font(8.5);
    linkFont.setUnderline(true);
    const QFontMetricsF metrics(linkFont);
    const double lineHeight = metrics.height() + 4;
    double y = area.top();
    // Draws a bold label on the current line and returns the x where the next text starts. y is
    // captured by reference and is the line's top, while drawText wants the baseline, hence the
    // ascent.
    const auto label = [&](const QString &text, double x) {
        p.setFont(font(8.5, true));
        p.setPen(Ink);
        p.drawText(QPointF(x, y + metrics.ascent()), text);
        return x + QFontMetricsF(font(8.5, true)).horizontalAdvance(text) + 6;
    };
    // Draws one link, records its rectangle and returns the x after it. The rectangle is a unit
    // wider than the text on both sides and is still in painter units; write converts it and fills
    // in the page it lies on.
    const auto link = [&](const QString &text, double x, AddedLink added) {
        p.setFont(linkFont);
        p.setPen(Accent);
        p.drawText(QPointF(x, y + metrics.ascent()), text);
        added.rect = QRectF(x - 1, y, metrics.horizontalAdvance(text) + 2, metrics.height());
        links.append(added);
        return x + metrics.horizontalAdvance(text) + 10;
    };
    if (recipe.pages > 1) {
        double x = label(QStringLiteral("Pages:"), area.left());
        // Page numbers stop at 30, however long the document is. Target pages count from 0, so the
        // link "2" gets target 1.
        for (int page = 2; page <= std::min(recipe.pages, 30); ++page) {
            AddedLink added;
            added.targetPage = page - 1;
            x = link(QString::number(page), x, added);
        }
        y += lineHeight;
    }
    for (const PdfRecipe::SeeAlso &entry : recipe.seeAlso) {
        const double x = label(QStringLiteral("See also:"), area.left());
        AddedLink added;
        added.file = entry.file;
        added.url = entry.url;
        link(entry.text, x, added);
        y += lineHeight;
    }
    // The extra 6 separates the links from the content. With neither further pages nor entries the
    // result is 0 and the content does not move down.
    return y > area.top() ? y - area.top() + 6 : 0;
}

// Draws one page; pageNumber counts from 1. The seed is made from the title and the page number,
// so changing a title also changes the invented content. Nothing here starts a new page or checks
// that the content fits: that is left to write and to the helpers.
void PdfGenerator::drawPage(QPainter &p, const QRectF &page, const PdfRecipe &recipe, int pageNumber,
                            QList<AddedLink> &links) const
{
    // Each page draws from its own seed, so pages do not depend on each other.
    QRandomGenerator random(quint32(qHash(recipe.title) ^ (quint32(pageNumber) * 2654435761u)));
    QRectF body = frame(p, page, recipe, pageNumber);
    if (pageNumber == 1) {
        // The font has to be set before the title is measured, as boundingRect uses the painter's
        // current one. A long title wraps, and its measured height decides where the links and the
        // content begin.
        p.setFont(font(recipe.kind == PdfRecipe::Kind::Chart ? 12 : 15, true));
        p.setPen(Accent);
        const QRectF heading = p.boundingRect(body, Qt::TextWordWrap, recipe.title);
        p.drawText(QRectF(body.left(), body.top(), body.width(), heading.height()), Qt::TextWordWrap, recipe.title);
        body.setTop(body.top() + heading.height() + 12);
        body.setTop(body.top() + drawLinks(p, body, recipe, links));
    }
    switch (recipe.kind) {
    case PdfRecipe::Kind::Chart:
        // Approach and area charts are drawn anew on every page, with that page's own random
        // values. A chart name that matches none of the three draws the aerodrome.
        if (pageNumber == 1 || recipe.chart != QLatin1String("aerodrome")) {
            if (recipe.chart == QLatin1String("approach"))
                drawApproach(p, body, random);
            else if (recipe.chart == QLatin1String("area"))
                drawArea(p, body, random);
            else
                drawAerodrome(p, body, random);
        } else {
            // Later pages of an aerodrome chart: the notes and frequency table.
            const double used = drawParagraphs(p, body, paragraphsFor(recipe, random, 2));
            // The paragraphs have to come first: their height places the table, and they take
            // their values from the generator before it does.
            drawTable(p, body.adjusted(0, used + 8, 0, 0), random);
        }
        break;
    case PdfRecipe::Kind::List:
        drawList(p, body, recipe, random, pageNumber);
        break;
    case PdfRecipe::Kind::Text: {
        // Invented text has a table on even pages and makes room for it with two paragraphs
        // instead of five. Given paragraphs never get a table.
        const bool withTable = recipe.paragraphs.isEmpty() && pageNumber % 2 == 0;
        const QStringList text = recipe.paragraphs.isEmpty() ? paragraphsFor(recipe, random, withTable ? 2 : 5)
                                                             : recipe.paragraphs;
        const double used = drawParagraphs(p, body, text);
        if (withTable)
            drawTable(p, body.adjusted(0, used + 8, 0, 0), random);
        break;
    }
    }
}

// Works in two passes: the pages are painted into the file, then the file is read back, extended
// in memory and written again. On failure it returns false and, if error is not null, puts the
// reason there.
bool PdfGenerator::write(const PdfRecipe &recipe, const QString &path, QString *error) const
{
    QFile file(path);
    // Truncating empties an existing file at once, before anything has been drawn.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // Takes page numbers from 1. Mixed leaves the switch and goes by parity: page 1 is portrait,
    // page 2 landscape.
    const auto orientationOf = [&](int page) {
        switch (recipe.orientation) {
        case PdfRecipe::Orientation::Portrait:
            return QPageLayout::Portrait;
        case PdfRecipe::Orientation::Landscape:
            return QPageLayout::Landscape;
        case PdfRecipe::Orientation::Mixed:
            break;
        }
        return page % 2 == 0 ? QPageLayout::Landscape : QPageLayout::Portrait;
    };
    QList<AddedLink> links;
    QList<AddedOutlineEntry> outline;
    QList<QSizeF> pageSizes;
    {
        // Writer and painter live in this inner block, so both are gone before the file is
        // checked, closed and opened again. The painter is declared second and is therefore
        // destroyed first, while its writer still exists.
        QPdfWriter writer(&file);
        writer.setResolution(Dpi);
        writer.setTitle(recipe.title);
        writer.setCreator(QStringLiteral("skyrell-disc"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientationOf(1), QMarginsF(15, 12, 15, 12),
                                         QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("cannot draw into %1").arg(path);
            return false;
        }
        for (int page = 1; page <= recipe.pages; ++page) {
            // begin has already opened the first page. The orientation must be set before newPage,
            // because it takes effect with the page started next.
            if (page > 1) {
                writer.setPageOrientation(orientationOf(page));
                writer.newPage();
            }
            // The paintable area inside the margins. Its size changes with the orientation, so
            // viewport and window are set again for each page; giving both the same size keeps one
            // painter unit to one pixel. Its x and y are the margins, which drawPage does not see.
            const QRect paint = writer.pageLayout().paintRectPixels(Dpi);
            painter.setViewport(0, 0, paint.width(), paint.height());
            painter.setWindow(0, 0, paint.width(), paint.height());
            QList<AddedLink> pageLinks;
            drawPage(painter, QRectF(0, 0, paint.width(), paint.height()), recipe, page, pageLinks);
            // From the painter's pixels inside the margins to points of the whole page.
            constexpr qreal toPoints = 72.0 / Dpi;
            // The margins have to be added before scaling. A link at x = 0 lies behind the 15 mm
            // margin, about 57 pixels, and so ends up about 43 points from the page's edge.
            for (AddedLink &link : pageLinks) {
                link.page = page - 1;
                link.rect = QRectF((link.rect.x() + paint.x()) * toPoints, (link.rect.y() + paint.y()) * toPoints,
                                   link.rect.width() * toPoints, link.rect.height() * toPoints);
                links.append(link);
            }
            // The full sheet with its margins, one entry per page, so that an entry's index is the
            // page number the links and the outline use.
            pageSizes.append(writer.pageLayout().fullRect(QPageLayout::Point).size());
        }
        // Completes the PDF, so the error check further down also covers the last bytes written.
        painter.end();
    }
    // A single page gets no outline. Three pages give the title for page index 0, then "Page 2"
    // for index 1 and "Page 3" for index 2.
    if (recipe.pages > 1) {
        outline.append({recipe.title, 0, 0});
        for (int page = 2; page <= recipe.pages; ++page)
            outline.append({QStringLiteral("Page %1").arg(page), page - 1, 1});
    }
    // The drawing calls return no result for failed writes, so the file's own error state is asked
    // before closing.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    if (links.isEmpty() && outline.isEmpty())
        return true;
    // QPdfWriter writes neither links nor an outline: they are added to the finished file.
    if (!file.open(QIODevice::ReadWrite)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray pdf = file.readAll();
    QString why;
    // Works on the copy in memory. If it fails, the file on disk is still the PDF as painted,
    // without links or outline, though the result is false.
    if (!appendLinksAndOutline(pdf, pageSizes, links, outline, &why)) {
        if (error)
            *error = QStringLiteral("cannot add links to %1: %2").arg(path, why);
        return false;
    }
    // Reading has left the position at the end, so it goes back to the start to overwrite. The
    // file is not shortened, which relies on the new content being at least as long as the old. A
    // partial write counts as a failure.
    if (!file.seek(0) || file.write(pdf) != pdf.size()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace skyrell
