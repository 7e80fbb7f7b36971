#pragma once

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>
#include <QStringList>

// Writes a small PDF whose pages carry the given lines of text, so tests know
// exactly what a document says.
inline QString writeTestPdf(const QString &path, const QList<QStringList> &pages,
                            const QPageSize &size = QPageSize(QPageSize::A4))
{
    QPdfWriter writer(path);
    writer.setPageSize(size);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        int y = 60;
        for (const QString &line : pages.at(page)) {
            painter.drawText(50, y, line);
            y += 24;
        }
    }
    return path;
}

// A link annotation for writeLinkedPdf: `rect` in points, top-left origin, on
// page `page`; `action` is the PDF text of its action or destination, where
// "{page N}" stands for a reference to page N (from 0).
struct TestLink {
    int page = 0;
    QRectF rect;
    QString action;
};

// An outline entry for writeLinkedPdf: a top-level bookmark to the top of a page (from 0).
struct TestBookmark {
    QString title;
    int page = 0;
};

// Writes an A4 document with lines of Helvetica text and link annotations,
// byte by byte, since the PDF writer of Qt writes no links. A `footer`, at the
// foot of every page, comes first in the pages' text, as some producers write it.
// `outline` lists the document's bookmarks, one level deep.
inline QString writeLinkedPdf(const QString &path, const QList<QStringList> &pages, const QList<TestLink> &links,
                              const QString &footer = {}, const QList<TestBookmark> &outline = {})
{
    const int pageCount = int(pages.size());
    // Objects: 1 catalogue, 2 page tree, 3 font, then per page: page, contents; then the links.
    const auto pageObject = [](int page) { return 4 + 2 * page; };
    const int firstLink = 4 + 2 * pageCount;
    const auto reference = [&](QString text) {
        for (int page = 0; page < pageCount; ++page)
            text.replace(QStringLiteral("{page %1}").arg(page), QStringLiteral("%1 0 R").arg(pageObject(page)));
        return text;
    };
    QList<QByteArray> objects;
    QStringList kids;
    for (int page = 0; page < pageCount; ++page)
        kids << QStringLiteral("%1 0 R").arg(pageObject(page));
    const int outlineRoot = firstLink + int(links.size());
    if (outline.isEmpty())
        objects << "<< /Type /Catalog /Pages 2 0 R >>";
    else
        objects << "<< /Type /Catalog /Pages 2 0 R /Outlines " + QByteArray::number(outlineRoot) + " 0 R >>";
    objects << QStringLiteral("<< /Type /Pages /Kids [%1] /Count %2 >>").arg(kids.join(u' ')).arg(pageCount).toLatin1();
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (int page = 0; page < pageCount; ++page) {
        QStringList annotations;
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (links[i].page == page)
                annotations << QStringLiteral("%1 0 R").arg(firstLink + i);
        }
        objects << QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
                                  ">> >> /Contents %1 0 R /Annots [%2] >>")
                       .arg(pageObject(page) + 1)
                       .arg(annotations.join(u' '))
                       .toLatin1();
        QByteArray content;
        if (!footer.isEmpty())
            content += "BT /F1 9 Tf 50 30 Td (" + footer.toLatin1() + ") Tj ET\n";
        content += "BT /F1 14 Tf 16 TL 50 782 Td\n";
        for (const QString &line : pages[page])
            content += "(" + line.toLatin1() + ") Tj T*\n";
        content += "ET\n";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    }
    for (const TestLink &link : links) {
        const QRectF r = link.rect;
        objects << QStringLiteral("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [%1 %2 %3 %4] %5 >>")
                       .arg(r.left())
                       .arg(842 - r.bottom())
                       .arg(r.right())
                       .arg(842 - r.top())
                       .arg(reference(link.action))
                       .toLatin1();
    }
    if (!outline.isEmpty()) {
        const int count = int(outline.size());
        objects << QStringLiteral("<< /Type /Outlines /First %1 0 R /Last %2 0 R /Count %3 >>")
                       .arg(outlineRoot + 1)
                       .arg(outlineRoot + count)
                       .arg(count)
                       .toLatin1();
        for (int i = 0; i < count; ++i) {
            QString entry = QStringLiteral("<< /Title (%1) /Parent %2 0 R /Dest [%3 0 R /XYZ 0 842 0]")
                                .arg(outline[i].title)
                                .arg(outlineRoot)
                                .arg(pageObject(outline[i].page));
            if (i > 0)
                entry += QStringLiteral(" /Prev %1 0 R").arg(outlineRoot + i);
            if (i + 1 < count)
                entry += QStringLiteral(" /Next %1 0 R").arg(outlineRoot + i + 2);
            objects << (entry + QStringLiteral(" >>")).toLatin1();
        }
    }
    QByteArray file = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
            + QByteArray::number(xref) + "\n%%EOF\n";
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(file);
    return path;
}
