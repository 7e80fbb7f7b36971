#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

namespace testsupport {

// Writes a PDF whose pages hold the given lines of text, one page per entry.
// `barred` pages (from 0) also carry a black bar: a drawing with no text.
inline bool writeTextPdf(const QString &path, const QStringList &pages, const QList<int> &barred = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QRectF(40, 40, 500, 700), Qt::TextWordWrap, pages[i]);
        if (barred.contains(int(i)))
            painter.fillRect(QRectF(100, 300, 300, 20), Qt::black);
    }
    return painter.end();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace testsupport
