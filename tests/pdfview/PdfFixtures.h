#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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
